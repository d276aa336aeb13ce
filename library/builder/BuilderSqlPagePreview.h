#pragma once
// The Sql page's preview: a statement run on a worker thread of its own through the
// window's connection, its rows handed to the page as they arrive, and the read-only
// grid model that shows them.
//
// The worker prepares its own statement, executes it in the connection's read-only
// transaction and fetches at most the row limit; the statement is made and destroyed on
// the worker. The page takes the rows (TakeRows) whenever it is told that some arrived.
// Stop cancels the running statement through the connection and waits for the worker to
// end; it is what closing the page or the window does.
#include "TFbStatement.h"

#include <QAbstractTableModel>
#include <QString>

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class TFbConnection;

// How a preview ended.
struct TPreviewOutcome {
  bool Failed = false;
  bool Cancelled = false;
  std::string Message; // Firebird's message when it failed
  int Line = 0;        // the place its message names (a refused statement), else 0
  int Column = 0;
  TFbFetchResult Fetched; // rows delivered and whether more were available
};

class TPreviewRun {
public:
  // Starts the worker at once. notify is called on the worker whenever something new is
  // waiting (captions, rows, the end); it must only post to the window thread. params
  // holds one value per parameter marker of sql in marker order (nullopt binds NULL); a
  // marker without one stays NULL.
  TPreviewRun(TFbConnection &connection, std::string sql, std::size_t limit,
              std::function<void()> notify, std::vector<std::optional<std::string>> params = {});
  // Stops the worker (Stop) first.
  ~TPreviewRun();
  TPreviewRun(const TPreviewRun &) = delete;
  TPreviewRun &operator=(const TPreviewRun &) = delete;

  // The output column names once the statement is prepared; empty before.
  std::vector<std::string> Captions() const;
  // The rows that arrived since the last call.
  std::vector<std::vector<TFbCell>> TakeRows();
  // True when the worker has ended; Outcome is final then.
  bool Finished() const;
  TPreviewOutcome Outcome() const;

  // Asks the running statement to stop; answers at once. The request holds until the
  // worker ends: a cancel that Firebird drops (it came between two calls) is sent again
  // by calling this again, and a statement not yet executed is never executed.
  void RequestCancel();
  // Cancels and waits until the worker has ended. Returns at once when it has.
  void Stop();

private:
  void Work(std::string sql, std::size_t limit, std::vector<std::optional<std::string>> params);
  void Notify();

  TFbConnection &FConnection;
  std::function<void()> FNotify;
  mutable std::mutex FMutex;
  std::condition_variable FEnded;
  std::vector<std::string> FCaptions;
  std::vector<std::vector<TFbCell>> FRows;
  bool FNotified = false; // a notification is waiting to be served
  bool FCancelRequested = false;
  bool FFinished = false;
  TPreviewOutcome FOutcome;
  std::thread FWorker;
};

// The text a preview grid shows for a value: NULL as "null", a binary blob as
// "(blob, N bytes)", a text blob as its first characters, everything else as its text.
QString PreviewCellText(const TFbCell &cell);

// The preview's rows as a read-only table: captions from the statement's output names,
// values as PreviewCellText gives them, NULL greyed, numbers to the right.
class TPreviewGridModel : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit TPreviewGridModel(QObject *parent = nullptr);

  // Drops all rows and sets the captions.
  void Reset(const std::vector<std::string> &captions);
  void AppendRows(std::vector<std::vector<TFbCell>> &&rows);
  const TFbCell &Cell(int row, int column) const;

  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

private:
  std::vector<QString> FCaptions;
  std::vector<std::vector<TFbCell>> FRows;
};
