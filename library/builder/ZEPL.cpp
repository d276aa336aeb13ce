/*
 * Builds the query builder's window, a modal dialog with the diagram above a set of SQL pages, and
 * routes the user's actions to helper objects that do the work. The constructor lays out the
 * controls, FormCreate picks the first page, and then ConnectHandlers connects the signals. Design
 * commands run inside Guarded with FMessenger. A change of the watched tables reaches
 * QueueRegeneration, which later reruns SqlPageControlChange if the Sql page is shown. OK, Abort
 * and Cancel end in done, which saves the window's place. The destructor cuts the links that the
 * constructor and MakeCurrent put into the model.
 */
#include "ZEPL.h"

#include "BuilderColumnsPage.h"
#include "BuilderConditionPage.h"
#include "BuilderDataModulePage.h"
#include "BuilderDiagramView.h"
#include "BuilderEditorEscape.h"
#include "BuilderFindings.h"
#include "BuilderJoinsPage.h"
#include "BuilderOrderPage.h"
#include "BuilderSqlPage.h"
#include "BuilderTablesPage.h"
#include "BuilderToolBar.h"
#include "BuilderWindowPlace.h"
#include "DMQuerys.h"
#include "DMRelations.h"
#include "FrmHelp.h"
#include "PrintableText.h"
#include "TGuard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSettings>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

// Designed size of the window. A window wider than that is made when its pages need it
// to show every control and grid column whole in the platform's font.
constexpr int DesignedWidth = 669;
constexpr int DesignedHeight = 597;
// The diagram and the pages under it share the height three to two; the diagram keeps
// at least this much (a box's title and a few of its fields).
constexpr int DiagramShare = 3;
constexpr int PagesShare = 2;
constexpr int DiagramMinimumHeight = 120;
// How often a change waits for a dialog of its action to close (milliseconds).
constexpr int ModalPollTime = 100;
// How long the status line shows a text (milliseconds).
constexpr int StatusTime = 10000;

// The user's settings of the builder.
QSettings BuilderSettings() {
  // QSettings cannot be copied, so it must be built in the return statement itself, where C++17
  // creates it directly for the caller; returning a named local variable would not compile.
  return QSettings(QString::fromLatin1(TZEPBuilderFrm::SettingsOrganization),
                   QString::fromLatin1(TZEPBuilderFrm::SettingsApplication));
}

// A key of window named name whose action runs inside the guard.
template <class TAction>
void GuardedKey(TMessenger &messenger, QWidget *window, const QKeySequence &key, const char *name,
                TAction action) {
  auto *shortcut = new QShortcut(key, window);
  shortcut->setObjectName(QString::fromLatin1(name));
  QObject::connect(shortcut, &QShortcut::activated, window,
                   [&messenger, action] { Guarded(messenger, action); });
}

} // namespace

const char *const TZEPBuilderFrm::SettingsOrganization = "ZEPL";
const char *const TZEPBuilderFrm::SettingsApplication = "Query Builder";
const char *const TZEPBuilderFrm::JoinOnPlaceSetting = "Diagram/JoinRelatedWhenPlaced";
const char *const TZEPBuilderFrm::UndoStepsSetting = "Diagram/UndoSteps";
const char *const TZEPBuilderFrm::GeometrySetting = "Window/Geometry";
const char *const TZEPBuilderFrm::SplitterSetting = "Window/Splitter";

// The diagram box is made in the initialiser list because the context takes a reference to it, and
// the adapter and the control helpers in turn take the context. C++ initialises members in the
// order the class declares them, so that order has to follow this chain.
TZEPBuilderFrm::TZEPBuilderFrm(TQuerysDM &querys, TRelationsDM &relations, TDCStyleLibrary &styles,
                               TMessenger &messenger, QWidget *parent)
    : QDialog(parent), FQuerys(querys), FRelations(relations), FUserMessenger(querys, messenger),
      FMessenger(FUserMessenger), FDiagramBox(new TDCDiagramBox(this)),
      FContext(querys, relations, styles, FMessenger, *FDiagramBox, *this, *this),
      FAdapter(FContext), FHistoryControl(FContext, FAdapter), FJoinDrawing(FContext),
      FDesignCommands(FContext, [this] { FHistoryControl.Restore(true); }),
      FCloseControl(FContext) {
  setObjectName(QStringLiteral("ZEPBuilderFrm"));
  setWindowTitle(QStringLiteral("Visual Query Builder"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  setModal(true);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FBar = BuildBuilderToolBar(*this);
  // Both toggles get their stored state before ConnectHandlers connects them, so loading a setting
  // does not write it back. Without a stored value, joining on placing starts off and field types
  // start shown.
  FBar.JoinOnPlaceBtn->setChecked(
      BuilderSettings().value(QString::fromLatin1(JoinOnPlaceSetting), false).toBool());
  FBar.TypesBtn->setChecked(
      BuilderSettings().value(QString::fromLatin1(TDiagramView::FieldTypesSetting), true).toBool());
  layout->addWidget(FBar.SpeedPanel);
  FPageControl1 = new QTabWidget(this);
  FPageControl1->setObjectName(QStringLiteral("PageControl1"));
  layout->addWidget(FPageControl1, 1);
  BuildDesignerPage();
  FDataModuleDesigner = new TDataModulePage(FContext, FPageControl1);
  FPageControl1->addTab(FDataModuleDesigner, QStringLiteral("Data Module"));
  FStrip = BuildButtonStrip(*this);
  layout->addLayout(FStrip.Strip);
  // Each designed size is a floor: a layout hint of 700 gives width 700, one of 600 gives 669. The
  // hints are measured from the layout's contents, so this comes after the pages and the button
  // strip are in it.
  resize(std::max(DesignedWidth, sizeHint().width()),
         std::max(DesignedHeight, minimumSizeHint().height()));
  // FormCreate switches the page while the page signal is still unconnected; the other way round,
  // SqlPageControlChange would run here, before the rest of the constructor is done.
  FormCreate();
  ConnectHandlers();
  FEditorEscape = new TEditorEscape(*this);
  FQuerys.OnOptionsChanged = [this] {
    FJoinsPage->ShowOptions();
    FColumnsPage->ShowOptions();
  };
  FHistoryControl.BeforeRestore = [this] {
    // What the Where and Having editors hold is not yet a row: it goes with them.
    for (TConditionPage *page : {FWherePage, FHavingPage})
      page->CancelClick();
  };
  FHistoryControl.AfterRestore = [this] { SqlPageControlChange(); };
  const int steps = BuilderSettings()
                        .value(QString::fromLatin1(UndoStepsSetting),
                               static_cast<int>(TQuerysHistory::DefaultLimit))
                        .toInt();
  // A stored 0, a negative number or a text that is no number (toInt gives 0) becomes 1. Without
  // this floor, -1 would turn into a huge limit when cast to the unsigned type.
  FHistoryControl.History().SetLimit(static_cast<std::size_t>(std::max(1, steps)));
  FHistoryControl.Start(*FBar.UndoBtn, *FBar.RedoBtn);
}

TZEPBuilderFrm::~TZEPBuilderFrm() {
  // The pages and controls go first, while the model and the diagram they reach are
  // still whole: left to QWidget, they would be destroyed after this window's members.
  FDiagramBox->OnDragOver = nullptr;
  // The callbacks are cut before the pages are deleted, so that nothing set off by the deletion
  // reaches a control already gone.
  FDiagramBox->OnDragDrop = nullptr;
  FDiagramBox->AfterAddObject = nullptr;
  FHistoryControl.History().OnChange = nullptr;
  FQuerys.OnOptionsChanged = nullptr;
  FHistoryControl.StopWatching();
  FDiagramBox->OnGetLineIcon = nullptr;
  FDiagramBox->OnGetLineNote = nullptr;
  // Only direct children are collected: each deletes its own children, and a deeper search would
  // list those as well and delete them twice.
  qDeleteAll(findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
  // Another window may have made itself current since then, so a link is removed only while it
  // still points to this window's adapter.
  if (FQuerys.Messenger() == &FAdapter)
    FQuerys.SetMessenger(nullptr);
  if (FQuerys.Diagram() == &FAdapter)
    FQuerys.SetDiagram(nullptr);
}

void TZEPBuilderFrm::BuildDesignerPage() {
  FQuerysDesigner = new QWidget(FPageControl1);
  FQuerysDesigner->setObjectName(QStringLiteral("QuerysDesigner"));
  auto *layout = new QVBoxLayout(FQuerysDesigner);
  layout->setContentsMargins(0, 0, 0, 0);
  FDesignerSplitter = GripSplitter(Qt::Vertical, FQuerysDesigner, "DesignerSplitter");
  QSplitter *splitter = FDesignerSplitter;
  layout->addWidget(splitter);

  FDiagramScrl = new QScrollArea(splitter);
  FDiagramScrl->setObjectName(QStringLiteral("DiagramScrl"));
  FDiagramScrl->setMinimumHeight(DiagramMinimumHeight);
  FDiagramBox->setObjectName(QStringLiteral("DiagramBox"));
  SetUpDiagramBox(*FDiagramBox, FMessenger);
  FFindingMarks = new TFindingMarks(*FDiagramBox, FQuerys, FRelations);
  FDiagramScrl->setWidget(FDiagramBox);
  FDiagramView = new TDiagramView(FContext, *FDiagramScrl, *FBar.ZoomLabel, *FBar.ZoomToFitBtn);
  FZoomActor.ZoomInkrement = 1;
  FZoomActor.MinZoom = -100;
  FZoomActor.MaxZoom = 100;

  FSqlPageControl = new QTabWidget(splitter);
  FSqlPageControl->setObjectName(QStringLiteral("SqlPageControl"));
  FTablesPage = new TTablesPage(FContext, FSqlPageControl);
  FColumnsPage = new TColumnsPage(FContext, FSqlPageControl);
  FJoinsPage = new TJoinsPage(FContext, FSqlPageControl);
  FWherePage = new TConditionPage(FContext, TConditionKind::Where, FSqlPageControl);
  FGroupByPage = new TOrderPage(FContext, TOrderKind::GroupBy, FSqlPageControl);
  FHavingPage = new TConditionPage(FContext, TConditionKind::Having, FSqlPageControl);
  FOrderByPage = new TOrderPage(FContext, TOrderKind::OrderBy, FSqlPageControl);
  FSqlPage = new TSqlPage(FContext, FSqlPageControl);
  // The close control was made before the pages existed, so it gets the Sql page here.
  FCloseControl.SetSqlPage(*FSqlPage);
  FSqlPageControl->addTab(FTablesPage, QStringLiteral("Tables"));
  FSqlPageControl->addTab(FColumnsPage, QStringLiteral("Columns"));
  FSqlPageControl->addTab(FJoinsPage, QStringLiteral("Joins"));
  FSqlPageControl->addTab(FWherePage, QStringLiteral("Where"));
  FSqlPageControl->addTab(FGroupByPage, QStringLiteral("GroupBy"));
  FSqlPageControl->addTab(FHavingPage, QStringLiteral("Having"));
  FSqlPageControl->addTab(FOrderByPage, QStringLiteral("Order By"));
  FSqlPageControl->addTab(FSqlPage, QStringLiteral("Sql"));

  FPlace = new TWindowPlace(
      *this, *splitter, DiagramShare, PagesShare,
      {QString::fromLatin1(SettingsOrganization), QString::fromLatin1(SettingsApplication),
       QString::fromLatin1(GeometrySetting), QString::fromLatin1(SplitterSetting)});
  FPageControl1->addTab(FQuerysDesigner, QStringLiteral("QuerysDesigner"));
}

void TZEPBuilderFrm::ShowStatus(const std::string &text) {
  // One line: a name's line break or escape sequence is shown as what it is.
  FStrip.StatusLine->showMessage(QString::fromStdString(PrintableText(text)), StatusTime);
}

void TZEPBuilderFrm::ConnectHandlers() {
  TMessenger &messenger = FMessenger;
  ConnectGuarded(messenger, FSqlPageControl, &QTabWidget::currentChanged, this,
                 &TZEPBuilderFrm::SqlPageControlChange);
  ConnectGuarded(messenger, FStrip.BitBtn1, &QPushButton::clicked, this,
                 &TZEPBuilderFrm::BitBtn1Click);
  ConnectGuarded(messenger, FStrip.BitBtn2, &QPushButton::clicked, this,
                 &TZEPBuilderFrm::BitBtn2Click);
  // Help and F1: the help page of the page shown.
  const auto help = [this] {
    // The page's object name is the key to its help page, so renaming a page object also affects
    // what Help opens.
    TFrmHelp::ShowHelp(*this, HelpPageOfPage(FSqlPageControl->currentWidget()->objectName()));
  };
  connect(FStrip.BitBtn3, &QPushButton::clicked, this, help);
  auto *helpKey = new QShortcut(QKeySequence(Qt::Key_F1), this);
  helpKey->setObjectName(QStringLiteral("HelpShortcut"));
  connect(helpKey, &QShortcut::activated, this, help);
  ConnectTabKeys(*this, *FSqlPageControl);
  ConnectGuarded(messenger, FBar.JoinOnPlaceBtn, &QToolButton::toggled, this,
                 &TZEPBuilderFrm::JoinOnPlaceBtnClick);
  // The button's state was set before its signal was connected, so the diagram has to be told the
  // starting value once by hand.
  FDiagramView->ShowFieldTypes(FBar.TypesBtn->isChecked());
  connect(FBar.TypesBtn, &QToolButton::toggled, this, [this](bool shown) {
    BuilderSettings().setValue(QString::fromLatin1(TDiagramView::FieldTypesSetting), shown);
    FDiagramView->ShowFieldTypes(shown);
  });
  // The toolbar's buttons; the design keys are the window's, not the design buttons': a
  // button with a shortcut of its own beside these would act twice on one press.
  const auto save = [this] { SpeedButton3Click(); };
  const auto saveAs = [this] { SaveAsBtnClick(); };
  const auto load = [this] { SpeedButton2Click(); };
  const auto undo = [this] { UndoBtnClick(); };
  const auto redo = [this] { RedoBtnClick(); };
  const std::pair<QToolButton *, std::function<void()>> buttons[] = {
      {FBar.EditDGBtn, [this] { SetDiagramActor(FEditActor); }},
      {FBar.AddLnkBtn, [this] { SetDiagramActor(FAddEdgeActor); }},
      {FBar.SpeedButton1, [this] { SetDiagramActor(FZoomActor); }},
      {FBar.SpeedButton3, save},
      {FBar.SpeedButton2, load},
      {FBar.SaveAsBtn, saveAs},
      {FBar.ExportDiagramBtn, [this] { ExportDiagramPicture(FContext, FExportDialog); }},
      {FBar.PrintDiagramBtn, [this] { PrintDiagramPicture(FContext, FPrintDialog); }},
      {FBar.UndoBtn, undo},
      {FBar.RedoBtn, redo}};
  // The array ends with this method, so each connection copies its action. The messenger is
  // captured through a reference to FMessenger and stays valid after the local name is gone.
  for (const auto &[button, action] : buttons)
    connect(button, &QToolButton::clicked, this,
            [&messenger, action = action] { Guarded(messenger, action); });
  GuardedKey(messenger, this, QKeySequence(Qt::CTRL | Qt::Key_S), "SaveDesignShortcut", save);
  GuardedKey(messenger, this, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
             "SaveAsDesignShortcut", saveAs);
  GuardedKey(messenger, this, QKeySequence(Qt::CTRL | Qt::Key_O), "LoadDesignShortcut", load);
  GuardedKey(messenger, this, QKeySequence(Qt::CTRL | Qt::Key_Z), "UndoShortcut", undo);
  GuardedKey(messenger, this, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), "RedoShortcut", redo);
  GuardedKey(messenger, this, QKeySequence(Qt::CTRL | Qt::Key_Y), "RedoShortcut", redo);
  FDiagramView->ConnectGestures(FEditActor, FAddEdgeActor, *FTablesPage, *FColumnsPage,
                                FJoinDrawing);
  FHistoryControl.WatchTables([this] { return FSqlPage->Generating(); },
                              [this](TMemChange change) {
                                QueueRegeneration();
                                // Another current row changes no finding; the layer
                                // repaints only where its marks changed.
                                if (change != TMemChange::Scroll)
                                  FFindingMarks->Refresh();
                              });
}

void TZEPBuilderFrm::FormCreate() {
  FPageControl1->setTabVisible(FPageControl1->indexOf(FDataModuleDesigner), false);
  FPageControl1->setCurrentWidget(FQuerysDesigner);
  FSqlPageControl->setCurrentWidget(FJoinsPage);
  FQuerys.AliasCounter = 0;
  SetDiagramActor(FEditActor);
}

void TZEPBuilderFrm::showEvent(QShowEvent *event) {
  // A window gets a show event each time it is shown again, so the flag limits placing and the
  // choice of the first page to the first one.
  if (!FPlaced) {
    FPlaced = true;
    // Where the last window was left, in its size and state; else placed afresh.
    FPlace->Restore();
    // A query begins with its relations; a host's statement that could not be taken
    // stays on the Sql page with its reason.
    if (!HasQuery() && !FSqlPage->Edited())
      FSqlPageControl->setCurrentWidget(FTablesPage);
  }
  // The catalog is connected before the window is shown; its note stays for the run, the
  // whole warning in its tip.
  const TFbConnection &connection = FRelations.MasterConnection;
  FStrip.CharsetNote->setText(QString::fromStdString(connection.CharacterSetNote()));
  FStrip.CharsetNote->setToolTip(QString::fromStdString(connection.CharacterSetWarning()));
  FStrip.CharsetNote->setVisible(!FStrip.CharsetNote->text().isEmpty());
  QDialog::showEvent(event);
}

// The model is given one messenger and one diagram, so the window made current last is the one it
// reaches. A window destroyed later leaves them alone if another has taken over.
void TZEPBuilderFrm::MakeCurrent() {
  FQuerys.SetMessenger(&FAdapter);
  FQuerys.SetDiagram(&FAdapter);
}

void TZEPBuilderFrm::SetDesignFileDialogs(TDesignFileDialog saveDialog,
                                          TDesignFileDialog openDialog) {
  FDesignCommands.SetDialogs(std::move(saveDialog), std::move(openDialog));
}

void TZEPBuilderFrm::SetPictureDialogs(TPictureFileDialog exportDialog, TPrintDialog printDialog) {
  FExportDialog = std::move(exportDialog);
  FPrintDialog = std::move(printDialog);
}

// --- Page change, OK, Abort, closing ---

void TZEPBuilderFrm::SqlPageControlChange() {
  // The tab widget has already switched when its signal arrives, so FShownPage is what remembers
  // the page being left.
  QWidget *shown = FSqlPageControl->currentWidget();
  if (shown == nullptr)
    return;
  // Leaving the Sql page with an edited statement: apply, discard or stay.
  if (FShownPage == FSqlPage && shown != FSqlPage && FSqlPage->Edited() &&
      !FSqlPage->SettleEdits()) {
    // Going back emits the page signal again and enters this method a second time, now with the
    // Sql page as the shown one, so the test above does not hold. That inner call does the
    // refresh, and the outer one just returns.
    FSqlPageControl->setCurrentWidget(FSqlPage);
    return;
  }
  // From here the new page counts as accepted. The method also runs for the page already shown,
  // after a restore or a queued regeneration, and then serves as its refresh.
  FShownPage = shown;
  FQuerys.ShowAllJoins();
  FQuerys.ShowAllUsedFields();
  if (auto *page = dynamic_cast<TShownHook *>(shown))
    page->Shown();
  if (FQuerys.VirtualUsedFields.Active())
    FQuerys.VirtualUsedFields.Refresh();
}

void TZEPBuilderFrm::BitBtn1Click() {
  if (FCloseControl.Ok())
    done(mrOk);
}

void TZEPBuilderFrm::BitBtn2Click() {
  // Unlike OK and Cancel, Abort has no answer that could keep the window open: done follows in any
  // case.
  FCloseControl.Abort();
  done(mrAbort);
}

bool TZEPBuilderFrm::FormCloseQuery() const {
  return FCloseControl.ClosePermission();
}

void TZEPBuilderFrm::done(int result) {
  FPlace->Save();
  QDialog::done(result);
}

bool TZEPBuilderFrm::HasQuery() const {
  return FCloseControl.HasQuery();
}

// Qt calls this for Esc and for the title bar's close button. When Cancel refuses, done is not
// called, the window stays visible and QDialog ignores the close request.
void TZEPBuilderFrm::reject() {
  Guarded(FMessenger, [this] {
    if (FCloseControl.Cancel())
      done(mrCancel);
  });
}

// QDialog turns Esc into reject, which can close the window, so the editor escape gets the key
// first and only a key it does not take goes on.
void TZEPBuilderFrm::keyPressEvent(QKeyEvent *event) {
  if (!FEditorEscape->Cancel(*event))
    QDialog::keyPressEvent(event);
}

// --- Diagram mode ---

void TZEPBuilderFrm::SetDiagramActor(TDCActor &actor) {
  FDiagramBox->SetActor(&actor);
  // setChecked does not emit clicked, and the mode buttons are connected to clicked, so matching
  // the button to the mode does not call this method again.
  if (&actor == &FEditActor)
    FBar.EditDGBtn->setChecked(true);
  else if (&actor == &FAddEdgeActor)
    FBar.AddLnkBtn->setChecked(true);
  else if (&actor == &FZoomActor)
    FBar.SpeedButton1->setChecked(true);
}

void TZEPBuilderFrm::ReturnToEditMode() {
  SetDiagramActor(FEditActor);
}

void TZEPBuilderFrm::ShowSqlPage() {
  FSqlPageControl->setCurrentWidget(FSqlPage);
}

void TZEPBuilderFrm::StartWithStatement(const std::string &sql) {
  Guarded(FMessenger, [&] {
    // The page is shown before the statement is applied, so that one which cannot be taken is
    // already in view with its text. An error thrown in one step skips the steps after it.
    FSqlPage->TypeSql(sql);
    ShowSqlPage();
    FSqlPage->ApplyBtnClick();
  });
}

void TZEPBuilderFrm::JoinOnPlaceBtnClick(bool checked) {
  BuilderSettings().setValue(QString::fromLatin1(JoinOnPlaceSetting), checked);
}

void TZEPBuilderFrm::RelationPlaced(TDCCustomVertex &vertex) {
  if (!FBar.JoinOnPlaceBtn->isChecked())
    return;
  // The joins made belong to the placing's step.
  FHistoryControl.SetHeld(true);
  // The guard releases the history even when joining throws; otherwise it would stay held after
  // this placing.
  const auto release = qScopeGuard([this] { FHistoryControl.SetHeld(false); });
  FJoinDrawing.JoinPlaced(vertex);
}

// --- Design commands ---

void TZEPBuilderFrm::SpeedButton3Click() {
  FDesignCommands.Save();
}

void TZEPBuilderFrm::SaveAsBtnClick() {
  FDesignCommands.SaveAs();
}

void TZEPBuilderFrm::SpeedButton2Click() {
  FDesignCommands.Open();
}

// --- Undo and redo ---

void TZEPBuilderFrm::UndoBtnClick() {
  FHistoryControl.Restore(true);
}

void TZEPBuilderFrm::RedoBtnClick() {
  FHistoryControl.Restore(false);
}

void TZEPBuilderFrm::StepTaken(const std::string &name) {
  FHistoryControl.Take(name);
}

void TZEPBuilderFrm::QueueRegeneration() {
  // The flag makes a burst of changes lead to a single refresh: ten changes before the event loop
  // runs again queue one timer.
  if (FRegenerationQueued || FSqlPageControl->currentWidget() != FSqlPage)
    return;
  FRegenerationQueued = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before the work, so that a change made during the refresh can queue another.
    FRegenerationQueued = false;
    // Inside a dialog of an action the query is still being changed.
    const QWidget *modal = QApplication::activeModalWidget();
    // The window is itself modal and can be the active modal widget, so only a different one means
    // waiting.
    if (modal != nullptr && modal != this) {
      // Raised again so that changes during the wait start no second timer. After 100 ms the
      // method begins anew, so a dialog open for one second is looked for about ten times.
      FRegenerationQueued = true;
      QTimer::singleShot(ModalPollTime, this, [this] {
        FRegenerationQueued = false;
        QueueRegeneration();
      });
      return;
    }
    // The user may have left the Sql page while the timer was pending, and then there is nothing
    // to refresh.
    if (FSqlPageControl->currentWidget() == FSqlPage)
      Guarded(FMessenger, [this] { SqlPageControlChange(); });
  });
}
