#pragma once
// One connection to a Firebird database: the narrow entrance to the Firebird client
// library for the whole system. The client library (libfbclient.so.2) is loaded with
// dlopen on the first connect; handles, status vectors and parameter buffers never leave
// this layer. Callers see texts and exceptions (TFbError.h).
//
// A database name without a host ("/data/sales.fdb") is opened by the embedded engine;
// "host:/path" or "host/port:/path" goes through a server.
//
// Texts are UTF-8 both ways: statements, parameters, names and values. The attachment asks
// Firebird for UTF8 (lc_ctype), so Firebird converts every text of a column with a
// character set. Texts it cannot convert, those of a column or a whole database without
// one (NONE), are decoded here with the code page named for them (CodePage); without a
// code page, a byte that is not UTF-8 is shown as \xHH. A database without a character
// set whose code page is named is attached in that code page, so that its texts compare
// with what is typed, and every text is converted here (TFbTextCodec).
//
// While connected, one read-only read-committed transaction is open; every statement of
// the connection runs in it, so nothing done through this class can change the database,
// and statements run again see what others have committed since.
//
// Threads: a statement may be prepared, run and fetched on a worker thread while the
// connection object lives on another; the client library serialises calls on one
// attachment, so a call from the other thread waits until the worker's current call
// returns. Cancel and Abort are the calls meant to be made while another thread is inside
// a call. Connection values, Connect and Disconnect belong to the owning thread and must
// not be used while a worker still holds a statement of the connection.
//
// Time limits: a connect is given up after ConnectTimeout seconds when the server does not
// answer (a server only; the embedded engine needs none). While connected, a watchdog
// thread gives the server ResponseTimeout seconds to answer each request; when it does
// not (a frozen process, a dead network path), the connection is cut on the client's side
// (fb_cancel_abort), the waiting call fails with a message that says so, and the
// connection counts as lost: nothing more can be done with it but Disconnect, which then
// does not wait on the server. A statement the user runs (TFbStatement::SetOpenEnded) may
// run as long as it is not cancelled; its response time counts from the Cancel.
#include "TSecret.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

struct TFbClientApi;
class TFbCallScope;
class TFbStatement;
class TFbTextCodec;

class TFbConnection {
public:
  TFbConnection();
  // Disconnects; the password is wiped from memory.
  ~TFbConnection();
  TFbConnection(const TFbConnection &) = delete;
  TFbConnection &operator=(const TFbConnection &) = delete;

  // Connection values. Assigning one disconnects a connected connection first.
  const std::string &DatabaseName() const { return FDatabaseName; }
  void SetDatabaseName(const std::string &value);
  const std::string &UserName() const { return FUserName; }
  void SetUserName(const std::string &value);
  // The password can be set and compared but never read back. It is kept in a locked
  // buffer of its own (TSecret.h), wiped when replaced and when the connection goes.
  void SetPassword(std::string_view value);
  bool PasswordEquals(std::string_view value) const { return FPassword.Equals(value); }
  bool HoldsPassword() const { return !FPassword.Empty(); }

  // The code page of texts without a character set: a Firebird character set name
  // (WIN1252, ISO8859_1, ...; stored in Firebird's spelling), "" for none. Throws
  // std::invalid_argument with a text for the user, and keeps the old value, for a name
  // whose code page is not known (TFbTextCodec).
  const std::string &CodePage() const { return FCodePage; }
  void SetCodePage(const std::string &value);

  // Seconds; 0 for no limit. Changed while disconnected, they hold from the next Connect.
  static constexpr int DefaultConnectTimeout = 15;
  static constexpr int DefaultResponseTimeout = 30;
  int ConnectTimeout() const { return FConnectTimeout; }
  int ResponseTimeout() const;
  void SetTimeouts(int connectSeconds, int responseSeconds);

  // Called by Connect, on the owning thread, while the attach runs on a thread of its own;
  // returns when attached() answers true, or earlier to give the attempt up (a Cancel
  // button, a signal): Connect then throws TFbError with the text ConnectCancelledText.
  // Without it Connect waits for the attach. An attempt given up that still succeeds later
  // detaches again on its own thread.
  std::function<bool(const std::function<bool()> &attached)> WhileConnecting;
  static const char *const ConnectCancelledText;

  // Cuts the connection on the client's side at once, from any thread: a running call
  // fails with AbortedText, later calls fail, and the connection counts as lost. Nothing
  // when disconnected. Never throws.
  void Abort() noexcept;
  static const char *const AbortedText;
  // The server stopped answering (ResponseTimeout), the connection was aborted, or a call
  // failed with a network error. Cleared by Disconnect.
  bool Lost() const;

  // The client library to load; libfbclient.so.2 unless changed (while disconnected).
  const std::string &ClientLibrary() const { return FClientLibrary; }
  void SetClientLibrary(const std::string &value);

  // Attaches with the current values and starts the connection's transaction. Does
  // nothing when already connected. On failure throws TFbError with Firebird's message
  // (or TFbLibraryError when the client library is missing) and stays disconnected.
  void Connect();
  // Ends the transaction and detaches. Never throws; the connection is disconnected
  // afterwards even when the server is gone. Runs BeforeDisconnect first when connected.
  void Disconnect() noexcept;
  bool Connected() const { return FDatabase != 0; }
  // The SQL dialect of the attached database (1 or 3), read when it is attached; 0 while
  // disconnected. A dialect-1 database has no quoted names.
  int Dialect() const { return Connected() ? FDialect : 0; }
  // While connected: the attachment's character set (UTF8, or the code page of a database
  // without a character set) and the database's default character set (NONE when it has
  // none); "" while disconnected.
  const std::string &CharacterSet() const { return FCharacterSet; }
  const std::string &DatabaseCharacterSet() const { return FDatabaseCharacterSet; }
  // What the user should know about the character sets while connected, "" when nothing:
  // the database has none (NoCharacterSetText when no code page is named either), or its
  // default differs from the attachment's.
  std::string CharacterSetWarning() const;
  static const char *const NoCharacterSetText;
  // The same in a few words, for a status line: "The database has no character set
  // (NONE)", with ": texts read as WIN1252" when a code page is named, or "Character sets
  // differ: connection UTF8, database WIN1252".
  std::string CharacterSetNote() const;

  // Prepares sql in the connection's transaction and drops it again, without running it.
  // Throws TFbError with Firebird's message when Firebird refuses the statement. Named
  // parameters (":NAME") are accepted as in TFbStatement.
  void PrepareOnly(const std::string &sql);

  // What Describe finds out about a statement without running it.
  struct TDescription {
    std::vector<std::string> Columns; // output column names (aliases), in order
    std::string Plan; // Firebird's plan, lines joined by line feeds; "" when it has none
  };
  // Prepares sql like PrepareOnly and reports its output columns and the plan Firebird
  // chose. Throws TFbError with Firebird's message (and the place it names, see
  // TFbError::Line) when Firebird refuses the statement.
  TDescription Describe(const std::string &sql);

  // Asks Firebird to stop the statement call (TFbStatement::Execute, Fetch, FetchCells)
  // that another thread is running on this connection; that call then throws TFbError
  // with Cancelled() true. Callable from any thread. Returns false and does nothing while
  // no statement call runs, so that a late Cancel never stops a later statement. Never
  // throws.
  bool Cancel() noexcept;

  // Called just before a connected connection disconnects, for whatever sits on top of it
  // (open result sets) to close first. Must not throw.
  std::function<void()> BeforeDisconnect;

private:
  friend class TFbStatement;
  friend class TFbCallScope;

  // Attaches in characterSet and starts the transaction; Detach ends both, without
  // BeforeDisconnect.
  void Attach(const std::string &characterSet);
  void Detach() noexcept;
  // The codec that makes UTF-8 of a fetched text of that character set id, null when
  // Firebird delivered it as UTF-8 already (or as OCTETS, bytes that are no text).
  const TFbTextCodec *TextDecoder(int characterSetId) const;
  // The codec for statements and parameter values, null while they go as UTF-8.
  const TFbTextCodec *WireCodec() const { return FWireCodec.get(); }

  std::string FDatabaseName;
  std::string FUserName;
  TSecret FPassword;
  std::string FClientLibrary = "libfbclient.so.2";
  std::string FCodePage;
  std::string FCharacterSet;
  std::string FDatabaseCharacterSet;
  std::unique_ptr<TFbTextCodec> FWireCodec; // set while attached in a code page
  std::unique_ptr<TFbTextCodec> FNoneTexts; // for NONE texts on a UTF8 attachment
  const TFbClientApi *FApi = nullptr;
  std::uint32_t FDatabase = 0;
  std::uint32_t FTransaction = 0;
  int FDialect = 0;
  // Counts attachments, so that a statement can tell that its attachment is gone.
  std::uint64_t FGeneration = 0;
  // Statement calls running now, and whether a cancel was sent during them.
  mutable std::mutex FCallMutex;
  int FRunningCalls = 0;
  bool FCancelSent = false;

  // The watchdog (TFbCallScope.h): every call to the server running now, and the thread that
  // cuts the connection when one of them is not answered in time. Under FCallMutex.
  void StartWatchdog();
  void StopWatchdog() noexcept;
  void Watch();
  void CutLocked(const std::string &reason) noexcept;
  // Wakes the watchdog when a call's deadline falls before the time it sleeps until; a
  // call that ends moves no deadline earlier, so it wakes nothing (the watchdog, waking at
  // its time, looks again). Under FCallMutex.
  void WakeWatchdogFor(std::chrono::steady_clock::time_point deadline);
  int FConnectTimeout = DefaultConnectTimeout;
  int FResponseTimeout = DefaultResponseTimeout;
  std::list<TFbCallScope *> FScopes;
  std::thread FWatchdog;
  std::condition_variable FWatchWake;
  bool FWatchStop = false;
  std::chrono::steady_clock::time_point FWatchUntil = std::chrono::steady_clock::time_point::max();
  bool FLost = false;
  std::string FLostReason;
};
