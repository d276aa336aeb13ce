#include "BuilderSqlPagePreview.h"

#include "TFbConnection.h"
#include "TFbError.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include <algorithm>
#include <chrono>
#include <exception>
#include <iterator>
#include <utility>

namespace {

// Firebird's text for a statement stopped by a cancel; also shown when the cancel came
// before the statement was executed.
const char *const CancelledText = "operation was cancelled";

// Thrown inside the row callback to end the fetch once a cancel was asked for.
struct TStopFetch {};

// Thrown when Firebird refused to execute with the parameter values; the outcome is set.
struct TParamsRefused {};

const char *const ParamValuesRefusedText =
    "Firebird refused the parameter values: check them and run Preview again";

// The worker hands rows over in blocks: the first FirstBlockRows as soon as they are
// there, then at most BlockRows at a time, or what has come within BlockWait.
constexpr std::size_t FirstBlockRows = 100;
constexpr std::size_t BlockRows = 4096;
constexpr auto BlockWait = std::chrono::milliseconds(50);

} // namespace

TPreviewRun::TPreviewRun(TFbConnection &connection, std::string sql, std::size_t limit,
                         std::function<void()> notify,
                         std::vector<std::optional<std::string>> params)
    : FConnection(connection), FNotify(std::move(notify)) {
  FWorker = std::thread([this, sql = std::move(sql), limit, params = std::move(params)]() mutable {
    Work(std::move(sql), limit, std::move(params));
  });
}

TPreviewRun::~TPreviewRun() {
  Stop();
}

void TPreviewRun::Work(std::string sql, std::size_t limit,
                       std::vector<std::optional<std::string>> params) {
  TPreviewOutcome outcome;
  const auto cancelRequested = [this] {
    std::lock_guard lock(FMutex);
    return FCancelRequested;
  };
  // Rows go to the page in blocks: the first rows at once, then a block whenever it is
  // full or has waited long enough, so that neither the lock nor the page's model is
  // paid for row by row. Rows fetched before a failure or a cancel are delivered too.
  std::vector<std::vector<TFbCell>> block;
  auto lastHanded = std::chrono::steady_clock::now();
  const auto deliver = [&](bool stopWhenCancelled) {
    {
      std::lock_guard lock(FMutex);
      if (stopWhenCancelled && FCancelRequested)
        throw TStopFetch();
      outcome.Fetched.Rows += block.size();
      if (FRows.empty())
        FRows.swap(block);
      else
        std::move(block.begin(), block.end(), std::back_inserter(FRows));
    }
    block.clear();
    lastHanded = std::chrono::steady_clock::now();
  };
  try {
    TFbStatement statement(FConnection, sql);
    statement.SetOpenEnded(true);
    {
      std::lock_guard lock(FMutex);
      for (std::size_t i = 0; i < statement.ColumnCount(); ++i)
        FCaptions.push_back(statement.Column(i).Name);
    }
    Notify();
    if (cancelRequested())
      throw TStopFetch();
    for (std::size_t i = 0; i < params.size() && i < statement.ParamCount(); ++i)
      statement.SetParam(i, params[i]);
    try {
      statement.Execute();
    } catch (const TFbError &error) {
      // Firebird converts the values to the parameters' types as it executes: a value it
      // cannot convert fails here, and the message says where to look.
      if (params.empty() || error.Cancelled())
        throw;
      outcome.Failed = true;
      outcome.Message = std::string(error.what()) + "\n" + ParamValuesRefusedText;
      throw TParamsRefused();
    }
    std::size_t fetched = 0;
    const auto hand = [&] {
      deliver(true);
      Notify();
    };
    const TFbFetchResult result = statement.FetchCells(limit, [&](std::vector<TFbCell> &&row) {
      block.push_back(std::move(row));
      ++fetched;
      if (fetched == FirstBlockRows || block.size() >= BlockRows ||
          (fetched % 64 == 0 && std::chrono::steady_clock::now() - lastHanded >= BlockWait))
        hand();
    });
    deliver(false);
    outcome.Fetched.MoreAvailable = result.MoreAvailable;
  } catch (const TFbError &error) {
    outcome.Failed = true;
    outcome.Cancelled = error.Cancelled();
    outcome.Message = error.what();
    outcome.Line = error.Line();
    outcome.Column = error.Column();
  } catch (const TParamsRefused &) {
  } catch (const TStopFetch &) {
    outcome.Failed = true;
    outcome.Cancelled = true;
    outcome.Message = CancelledText;
  } catch (const std::exception &error) {
    outcome.Failed = true;
    outcome.Message = error.what();
  } catch (...) {
    outcome.Failed = true;
    outcome.Message = "Unknown error";
  }
  deliver(false);
  {
    std::lock_guard lock(FMutex);
    if (outcome.Failed) // rows delivered before the failure
      outcome.Fetched.MoreAvailable = false;
    FOutcome = std::move(outcome);
    FFinished = true;
    FNotified = false;
  }
  FEnded.notify_all();
  Notify();
}

void TPreviewRun::Notify() {
  {
    std::lock_guard lock(FMutex);
    // One waiting notification serves every row that arrives before it is served; the
    // end is always told.
    if (FNotified && !FFinished)
      return;
    FNotified = true;
  }
  // The callback runs with the mutex released; FMutex is not recursive, so a callback that reached
  // TakeRows while it was held would deadlock.
  if (FNotify)
    FNotify();
}

std::vector<std::string> TPreviewRun::Captions() const {
  std::lock_guard lock(FMutex);
  return FCaptions;
}

std::vector<std::vector<TFbCell>> TPreviewRun::TakeRows() {
  std::lock_guard lock(FMutex);
  // Cleared under the same lock that takes the rows, so a row arriving just afterwards finds the
  // flag down and notifies again. Cleared later, that row could wait unannounced.
  FNotified = false;
  return std::exchange(FRows, {});
}

bool TPreviewRun::Finished() const {
  std::lock_guard lock(FMutex);
  return FFinished;
}

TPreviewOutcome TPreviewRun::Outcome() const {
  std::lock_guard lock(FMutex);
  return FOutcome;
}

void TPreviewRun::RequestCancel() {
  {
    std::lock_guard lock(FMutex);
    if (FFinished)
      return;
    FCancelRequested = true;
  }
  FConnection.Cancel();
}

void TPreviewRun::Stop() {
  // After the first Stop has joined the thread it is no longer joinable, so the destructor can
  // follow an explicit Stop.
  if (!FWorker.joinable())
    return;
  std::unique_lock lock(FMutex);
  // The cancel is repeated about every 20 ms until the worker ends, since a single one may be
  // dropped. The mutex is free during the call and the wait, because the worker needs it to set
  // FFinished.
  while (!FFinished) {
    FCancelRequested = true;
    lock.unlock();
    FConnection.Cancel();
    lock.lock();
    FEnded.wait_for(lock, std::chrono::milliseconds(20), [this] { return FFinished; });
  }
  lock.unlock();
  FWorker.join();
}

QString PreviewCellText(const TFbCell &cell) {
  switch (cell.Kind) {
  case TFbCellKind::Null:
    return QStringLiteral("null");
  case TFbCellKind::Blob:
    if (!cell.TextBlob)
      return QStringLiteral("(blob, %1 bytes)").arg(cell.BlobSize);
    break;
  default:
    break;
  }
  return QString::fromUtf8(cell.Text);
}

TPreviewGridModel::TPreviewGridModel(QObject *parent) : QAbstractTableModel(parent) {}

void TPreviewGridModel::Reset(const std::vector<std::string> &captions) {
  beginResetModel();
  FRows.clear();
  FCaptions.clear();
  for (const std::string &caption : captions)
    FCaptions.push_back(QString::fromUtf8(caption));
  endResetModel();
}

void TPreviewGridModel::AppendRows(std::vector<std::vector<TFbCell>> &&rows) {
  if (rows.empty())
    return;
  const int first = static_cast<int>(FRows.size());
  // Qt takes the last row inclusively: with 200 rows present and 50 arriving, the range is 200 to
  // 249. An empty batch would give a last row before the first, hence the early return.
  beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
  for (std::vector<TFbCell> &row : rows)
    FRows.push_back(std::move(row));
  endInsertRows();
}

const TFbCell &TPreviewGridModel::Cell(int row, int column) const {
  return FRows.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column));
}

int TPreviewGridModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TPreviewGridModel::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : static_cast<int>(FCaptions.size());
}

QVariant TPreviewGridModel::data(const QModelIndex &index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
    return {};
  const std::vector<TFbCell> &row = FRows[static_cast<std::size_t>(index.row())];
  // A row with fewer cells than there are captions shows blanks in the remaining columns.
  if (static_cast<std::size_t>(index.column()) >= row.size())
    return {};
  const TFbCell &cell = row[static_cast<std::size_t>(index.column())];
  switch (role) {
  case Qt::DisplayRole:
    return PreviewCellText(cell);
  case Qt::ToolTipRole:
    if (cell.Kind == TFbCellKind::Blob)
      return QStringLiteral("(blob, %1 bytes)").arg(cell.BlobSize);
    return {};
  case Qt::ForegroundRole:
    if (cell.Kind == TFbCellKind::Null)
      return QBrush(QColor(Qt::gray));
    return {};
  case Qt::FontRole:
    if (cell.Kind == TFbCellKind::Null) {
      QFont font;
      font.setItalic(true);
      return font;
    }
    return {};
  case Qt::TextAlignmentRole:
    switch (cell.Kind) {
    case TFbCellKind::Integer:
    case TFbCellKind::Decimal:
    case TFbCellKind::Float:
      return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    default:
      return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    }
  default:
    return {};
  }
}

QVariant TPreviewGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole)
    return {};
  if (orientation == Qt::Horizontal)
    return section >= 0 && static_cast<std::size_t>(section) < FCaptions.size()
               ? QVariant(FCaptions[static_cast<std::size_t>(section)])
               : QVariant();
  return section + 1;
}
