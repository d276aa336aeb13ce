/*
 * Collects the query's changes into undo steps and drives the undo and redo buttons. Named actions
 * come in through Take; changes of the watched tables reach QueueUnnamedStep, which waits for the
 * event loop and then records a step with an empty name. Restore raises FRestoring while the
 * history works, so the table changes it causes do not come back as new steps. Start supplies the
 * two buttons that ShowState writes to, and only then connects the history's OnChange to it.
 */
#include "BuilderHistoryControl.h"

#include "BuilderContext.h"
#include "DCCanvas.h"
#include "DMQuerys.h"
#include "TGuard.h"
#include "TMemTable.h"
#include "gQueryMarks.h"

#include <QApplication>
#include <QTimer>
#include <QToolButton>

namespace {

const char *const NothingToUndo = "There is nothing to undo";
const char *const NothingToRedo = "There is nothing to redo";

} // namespace

TBuilderHistoryControl::TBuilderHistoryControl(const TBuilderContext &context,
                                               TQuerysDiagram &diagram)
    : FContext(context), FHistory(context.Querys(), diagram) {}

TBuilderHistoryControl::~TBuilderHistoryControl() {
  // The history's handler and the table subscriptions both capture this, so they are detached
  // before the members go.
  FHistory.OnChange = nullptr;
  StopWatching();
}

void TBuilderHistoryControl::WatchTables(std::function<bool()> quiet,
                                         std::function<void(TMemChange)> changed) {
  TQuerysDM &querys = FContext.Querys();
  for (TMemTable *table :
       {&querys.VirtualTables, &querys.VirtualUsedFields, &querys.VirtualJoins,
        &querys.VirtualJoinFields, &querys.VirtualGroupedFields, &querys.VirtualWhere,
        &querys.VirtualHaving, &querys.VirtualOrderedFields, &querys.VirtualColumns})
    FSubscriptions.emplace_back(
        table, table->Subscribe([this, quiet, changed](TMemTable &t, TMemChange change) {
          // A refresh that selected the same rows changed nothing.
          if (quiet() || (change == TMemChange::Data && Unchanged(t)))
            return;
          // Other kinds of change still reach changed, but queue no step.
          if (change == TMemChange::Data || change == TMemChange::State)
            QueueUnnamedStep();
          changed(change);
        }));
}

void TBuilderHistoryControl::StopWatching() {
  for (const auto &[table, subscription] : FSubscriptions)
    table->Unsubscribe(subscription);
  FSubscriptions.clear();
}

void TBuilderHistoryControl::Start(QToolButton &undo, QToolButton &redo) {
  FUndoBtn = &undo;
  FRedoBtn = &redo;
  FHistory.OnChange = [this] { ShowState(); };
  FHistory.Start();
}

void TBuilderHistoryControl::Take(const std::string &name) {
  if (FHeld)
    return;
  FHistory.Record(name);
}

void TBuilderHistoryControl::QueueUnnamedStep() {
  if (FRestoring || FUnnamedStepQueued)
    return;
  // Further changes before the timer fires share this step: three rows stored in one go lead to a
  // single Record.
  FUnnamedStepQueued = true;
  QWidget *window = FContext.DialogParent();
  QTimer::singleShot(0, window, [this, window] {
    // Lowered before the modal check, so a step given up there does not keep the next table change
    // from queueing one.
    FUnnamedStepQueued = false;
    // Inside a dialog or message box of an action the action is not over yet: the
    // action names its own step when it ends.
    const QWidget *modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal != window)
      return;
    Guarded(FContext.Messenger(), [this] { FHistory.Record(std::string()); });
  });
}

void TBuilderHistoryControl::Restore(bool undo) {
  if (BeforeRestore)
    BeforeRestore();
  FRestoring = true;
  bool restored = false;
  try {
    restored = undo ? FHistory.Undo() : FHistory.Redo();
  } catch (...) {
    // Left raised after a failure, the flag would keep later table changes from becoming steps.
    // AfterRestore is not run on this path.
    FRestoring = false;
    throw;
  }
  FRestoring = false;
  if (AfterRestore)
    AfterRestore();
  if (!restored)
    FContext.ShowStatus(undo ? NothingToUndo : NothingToRedo);
}

void TBuilderHistoryControl::ShowState() {
  const auto show = [](QToolButton *button, bool enabled, const char *verb,
                       const std::string &step) {
    button->setEnabled(enabled);
    // A step with an empty name shows the verb alone, "Undo" or "Redo".
    button->setToolTip(QString::fromStdString(step.empty() ? verb : verb + (" " + step)));
  };
  show(FUndoBtn, FHistory.CanUndo(), "Undo", FHistory.UndoName());
  show(FRedoBtn, FHistory.CanRedo(), "Redo", FHistory.RedoName());
}

std::string MovementStepName(const TBuilderContext &context, const TDCObject *moved) {
  const TQuerysDM &querys = context.Querys();
  const auto *handle = dynamic_cast<const TDCHandle *>(moved);
  // The range test relies on the resize handles lying together in the enum, from hkTopLeft to
  // hkBottomRight.
  if (handle != nullptr && handle->HandleKind >= hkTopLeft && handle->HandleKind <= hkBottomRight)
    if (const auto *vertex = dynamic_cast<const TDCCustomVertex *>(handle->Owner()))
      return "resize " + RelationTextOfVertex(querys, vertex->Id);
  int boxes = 0;
  for (const TDCCustomVertex *vertex : context.Diagram().Vertices())
    boxes += vertex->Selected ? 1 : 0;
  // The moved box need not be selected: with none or one selected it gives the name, with two
  // selected the step is "move 2 boxes" whichever was dragged.
  if (const auto *vertex = dynamic_cast<const TDCCustomVertex *>(moved);
      vertex != nullptr && boxes <= 1)
    return "move " + RelationTextOfVertex(querys, vertex->Id);
  if (boxes > 1)
    return "move " + std::to_string(boxes) + " boxes";
  return "move join line";
}
