#pragma once
// Internal to the catalog layer: marks a call of the client library that goes to the
// server as running on its connection. The connection's watchdog gives every call a
// response time (TFbConnection::ResponseTimeout); a call the server does not answer in that
// time has its connection cut (fb_cancel_abort), which ends the call with an error.
//
// A statement call (execute, fetch) is also what TFbConnection::Cancel stops. When the last
// running statement call ends after a cancel was sent, the attachment's cancel request is
// withdrawn: a request that arrived as the call was finishing must not stop the next one.
// An open-ended statement call (a statement the user runs) may run as long as it is not
// cancelled; the response time counts from the cancel. While one runs, the other calls on
// the connection wait for it in the client library, so their time does not count until it
// has ended.
#include <ibase.h>

#include <chrono>
#include <list>

class TFbConnection;

class TFbCallScope {
public:
  enum class TKind { Request, Statement, OpenEndedStatement };

  explicit TFbCallScope(TFbConnection &connection, TKind kind = TKind::Statement);
  ~TFbCallScope();
  TFbCallScope(const TFbCallScope &) = delete;
  TFbCallScope &operator=(const TFbCallScope &) = delete;

  // Throws TFbError when status holds an error: Firebird's message, or, when the call was
  // cut because the server did not answer in time (or the connection was aborted), the
  // reason of the cut. A network error marks the connection as lost.
  void Check(const ISC_STATUS *status) const;
  // As Check, but throws only for a cut call; Firebird's own error is left to the caller.
  void CheckCut(const ISC_STATUS *status) const;

private:
  friend class TFbConnection;
  using TClock = std::chrono::steady_clock;

  TFbConnection &FConnection;
  TKind FKind;
  // From when the call's response time counts (for an open-ended call: the cancel).
  TClock::time_point FSince;
  bool FCounting;
  // Set by the watchdog when it cut the connection while this call ran.
  bool FCut = false;
  std::list<TFbCallScope *>::iterator FEntry;
};
