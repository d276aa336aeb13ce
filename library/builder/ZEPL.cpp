#include "ZEPL.h"

#include "BuilderColumnsPage.h"
#include "BuilderConditionPage.h"
#include "BuilderDataModulePage.h"
#include "BuilderDiagramMenu.h"
#include "BuilderFindings.h"
#include "BuilderIcons.h"
#include "BuilderJoinEdit.h"
#include "BuilderJoinsPage.h"
#include "BuilderOrderPage.h"
#include "BuilderSqlPage.h"
#include "BuilderTablesPage.h"
#include "DCCanvas.h"
#include "DMQuerys.h"
#include "DMRelations.h"
#include "FrmHelp.h"
#include "FrmJoinChoice.h"
#include "FrmLinkOptions.h"
#include "QuerysFiles.h"
#include "TFbError.h"
#include "TGuard.h"
#include "gDesignDocument.h"
#include "gQueryMarks.h"
#include "gRepresentations.h"
#include "gStyles.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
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
// Zoom by Ctrl + the mouse wheel: steps and bounds in percent.
constexpr int ZoomStep = 10;
constexpr int MinZoom = 10;
constexpr int MaxZoom = 400;
// How often a change waits for a dialog of its action to close (milliseconds).
constexpr int ModalPollTime = 100;
// How long the status line shows a text (milliseconds).
constexpr int StatusTime = 10000;

const char *const SameSourceAndTarget = "Source and Target have to be different";
const char *const LineMissedBox = "No join drawn: end the line on the box of another relation";
const char *const JoinWithoutFields = " You have entered a Join with no fields ? Could not join !";
const char *const NothingToUndo = "There is nothing to undo";
const char *const NothingToRedo = "There is nothing to redo";
const char *const DiscardQuestion = "Discard this query?";

// OK's question when Firebird refuses the statement: its message between the two lines.
const char *const RefusedStatementHead = "Firebird refuses this statement:";
const char *const RefusedStatementQuestion = "Return it anyway?";
const char *const CloseRefused = "The last OK could not generate the statement, so the window "
                                 "stays open: correct the query and press OK, or press Abort "
                                 "to discard it.";

// The editors of the window, whose edit Escape cancels: text boxes and editable combo
// boxes that take input. A cell editor of a grid and the SQL editor handle Escape
// themselves.
bool IsEditor(const QWidget *widget) {
  if (const auto *box = qobject_cast<const QComboBox *>(widget))
    return box->isEditable();
  if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
    return !edit->isReadOnly();
  if (const auto *text = qobject_cast<const QPlainTextEdit *>(widget))
    return !text->isReadOnly();
  if (const auto *text = qobject_cast<const QTextEdit *>(widget))
    return !text->isReadOnly();
  return false;
}

QString EditorText(const QWidget *editor) {
  if (const auto *box = qobject_cast<const QComboBox *>(editor))
    return box->currentText();
  if (const auto *edit = qobject_cast<const QLineEdit *>(editor))
    return edit->text();
  if (const auto *text = qobject_cast<const QPlainTextEdit *>(editor))
    return text->toPlainText();
  if (const auto *text = qobject_cast<const QTextEdit *>(editor))
    return text->toPlainText();
  return {};
}

void SetEditorText(QWidget *editor, const QString &text) {
  if (auto *box = qobject_cast<QComboBox *>(editor))
    box->setEditText(text);
  else if (auto *edit = qobject_cast<QLineEdit *>(editor))
    edit->setText(text);
  else if (auto *plain = qobject_cast<QPlainTextEdit *>(editor))
    plain->setPlainText(text);
  else if (auto *rich = qobject_cast<QTextEdit *>(editor))
    rich->setPlainText(text);
}

QToolButton *SpeedButton(QWidget *parent, const char *name, const QIcon &icon, const char *hint) {
  QToolButton *button = NamedToolButton(parent, name, icon);
  button->setIconSize(QSize(20, 20));
  button->setFixedSize(25, 25);
  button->setToolTip(QString::fromLatin1(hint));
  return button;
}

QPushButton *BitBtn(QWidget *parent, const char *name, const char *caption, const QIcon &icon) {
  QPushButton *button = NamedButton(parent, name, caption, icon);
  button->setMinimumWidth(75);
  return button;
}

// The path of a design's index file: "/work/orders.qrb".
std::string DesignIndexPath(const std::string &baseName) {
  return baseName + QuerysDesign::IndexExtension;
}

// The file name of a design's index, without its folder: "orders.qrb".
std::string DesignIndexName(const std::string &baseName) {
  return std::filesystem::path(baseName + QuerysDesign::IndexExtension).filename().string();
}

std::vector<std::string> FieldNamesOf(const TDCObject *object) {
  std::vector<std::string> names;
  if (const auto *vertex = dynamic_cast<const TDCVertex *>(object))
    GetFieldNames(*vertex, names);
  return names;
}

// The relation a table box shows (its fields item's title); "" for other objects.
std::string TableNameOf(const TDCObject *object) {
  if (const auto *vertex = dynamic_cast<const TDCVertex *>(object))
    if (const TDCListDataItem *item = vertex->Style().FindListItem(FieldsItemName))
      return item->Title;
  return {};
}

} // namespace

const char *const TZEPBuilderFrm::GroupAllQuestion =
    "The query has aggregates, and not every dimension column is grouped. "
    "Group by all dimensions?";
const char *const TZEPBuilderFrm::SettingsOrganization = "ZEPL";
const char *const TZEPBuilderFrm::SettingsApplication = "Query Builder";
const char *const TZEPBuilderFrm::JoinOnPlaceSetting = "Diagram/JoinRelatedWhenPlaced";
const char *const TZEPBuilderFrm::UndoStepsSetting = "Diagram/UndoSteps";
const char *const TZEPBuilderFrm::GeometrySetting = "Window/Geometry";
const char *const TZEPBuilderFrm::SplitterSetting = "Window/Splitter";

TZEPBuilderFrm::TZEPBuilderFrm(TQuerysDM &querys, TRelationsDM &relations, TDCStyleLibrary &styles,
                               TMessenger &messenger, QWidget *parent)
    : QDialog(parent), FQuerys(querys), FRelations(relations), FUserMessenger(querys, messenger),
      FMessenger(FUserMessenger), FDiagramBox(new TDCDiagramBox(this)),
      FContext(querys, relations, styles, FMessenger, *FDiagramBox, *this, *this),
      FHistory(querys, *this) {
  setObjectName(QStringLiteral("ZEPBuilderFrm"));
  setWindowTitle(QStringLiteral("Visual Query Builder"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  setModal(true);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  BuildToolBar();
  layout->addWidget(FSpeedPanel);
  FPageControl1 = new QTabWidget(this);
  FPageControl1->setObjectName(QStringLiteral("PageControl1"));
  layout->addWidget(FPageControl1, 1);
  BuildDesignerPage();
  FDataModuleDesigner = new TDataModulePage(FContext, FPageControl1);
  FPageControl1->addTab(FDataModuleDesigner, QStringLiteral("Data Module"));
  BuildButtonStrip();
  resize(std::max(DesignedWidth, sizeHint().width()),
         std::max(DesignedHeight, minimumSizeHint().height()));
  FormCreate();
  ConnectHandlers();
  ConnectPageKeys();
  connect(qApp, &QApplication::focusChanged, this,
          [this](QWidget *, QWidget *now) { EditorFocused(now); });
  FHistory.OnChange = [this] { ShowHistory(); };
  FQuerys.OnOptionsChanged = [this] {
    FJoinsPage->ShowOptions();
    FColumnsPage->ShowOptions();
  };
  const int steps =
      QSettings(QString::fromLatin1(SettingsOrganization), QString::fromLatin1(SettingsApplication))
          .value(QString::fromLatin1(UndoStepsSetting),
                 static_cast<int>(TQuerysHistory::DefaultLimit))
          .toInt();
  FHistory.SetLimit(static_cast<std::size_t>(std::max(1, steps)));
  FHistory.Start();
}

TZEPBuilderFrm::~TZEPBuilderFrm() {
  // The pages and controls go first, while the model and the diagram they reach are
  // still whole: left to QWidget, they would be destroyed after this window's members.
  FDiagramBox->OnDragOver = nullptr;
  FDiagramBox->OnDragDrop = nullptr;
  FDiagramBox->AfterAddObject = nullptr;
  FHistory.OnChange = nullptr;
  FQuerys.OnOptionsChanged = nullptr;
  for (const auto &[table, subscription] : FHistorySubscriptions)
    table->Unsubscribe(subscription);
  FDiagramBox->OnGetLineIcon = nullptr;
  qDeleteAll(findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
  if (FQuerys.Messenger() == this)
    FQuerys.SetMessenger(nullptr);
  if (FQuerys.Diagram() == this)
    FQuerys.SetDiagram(nullptr);
}

void TZEPBuilderFrm::BuildToolBar() {
  FSpeedPanel = new QWidget(this);
  FSpeedPanel->setObjectName(QStringLiteral("SpeedPanel"));
  FSpeedPanel->setFixedHeight(32);
  auto *bar = new QHBoxLayout(FSpeedPanel);
  bar->setContentsMargins(4, 3, 4, 3);
  bar->setSpacing(2);
  FEditDGBtn = SpeedButton(FSpeedPanel, "EditDGBtn", BuilderIcons::EditMode(), "Edit the diagram");
  FAddLnkBtn = SpeedButton(FSpeedPanel, "AddLnkBtn", BuilderIcons::AddLink(), "Draw a join");
  FSpeedButton1 = SpeedButton(FSpeedPanel, "SpeedButton1", BuilderIcons::Zoom(), "Zoom");
  FModeButtons = new QButtonGroup(this);
  FModeButtons->setObjectName(QStringLiteral("ModeButtons"));
  FModeButtons->setExclusive(true);
  for (QToolButton *button : {FEditDGBtn, FAddLnkBtn, FSpeedButton1}) {
    button->setCheckable(true);
    FModeButtons->addButton(button);
    bar->addWidget(button);
  }
  FZoomLabel = new QLabel(QStringLiteral("100%"), FSpeedPanel);
  FZoomLabel->setObjectName(QStringLiteral("ZoomLabel"));
  FZoomLabel->setToolTip(
      QStringLiteral("Zoom: Ctrl + mouse wheel; Ctrl+0 for 100%; Ctrl+9 to fit the diagram"));
  bar->addSpacing(6);
  bar->addWidget(FZoomLabel);
  FZoomToFitBtn = SpeedButton(FSpeedPanel, "ZoomToFitBtn", BuilderIcons::ZoomToFit(),
                              "Zoom to fit the diagram (Ctrl+9)");
  bar->addWidget(FZoomToFitBtn);
  bar->addSpacing(24);
  FSpeedButton2 =
      SpeedButton(FSpeedPanel, "SpeedButton2", style()->standardIcon(QStyle::SP_DialogOpenButton),
                  "Open design (Ctrl+O)");
  FSpeedButton3 =
      SpeedButton(FSpeedPanel, "SpeedButton3", style()->standardIcon(QStyle::SP_DialogSaveButton),
                  "Save design (Ctrl+S)");
  FSaveAsBtn = SpeedButton(FSpeedPanel, "SaveAsBtn", BuilderIcons::SaveAs(),
                           "Save design as... (Ctrl+Shift+S)");
  bar->addWidget(FSpeedButton2);
  bar->addWidget(FSpeedButton3);
  bar->addWidget(FSaveAsBtn);
  bar->addSpacing(24);
  FExportDiagramBtn = SpeedButton(FSpeedPanel, "ExportDiagramBtn", BuilderIcons::ExportPicture(),
                                  "Export diagram...");
  FPrintDiagramBtn =
      SpeedButton(FSpeedPanel, "PrintDiagramBtn", BuilderIcons::PrintPicture(), "Print diagram...");
  bar->addWidget(FExportDiagramBtn);
  bar->addWidget(FPrintDiagramBtn);
  bar->addSpacing(24);
  FJoinOnPlaceBtn = SpeedButton(FSpeedPanel, "JoinOnPlaceBtn", BuilderIcons::JoinOnPlace(),
                                "Join related relations when placed");
  FJoinOnPlaceBtn->setCheckable(true);
  FJoinOnPlaceBtn->setChecked(
      QSettings(QString::fromLatin1(SettingsOrganization), QString::fromLatin1(SettingsApplication))
          .value(QString::fromLatin1(JoinOnPlaceSetting), false)
          .toBool());
  bar->addWidget(FJoinOnPlaceBtn);
  bar->addSpacing(24);
  FUndoBtn =
      SpeedButton(FSpeedPanel, "UndoBtn", style()->standardIcon(QStyle::SP_ArrowBack), "Undo");
  FRedoBtn =
      SpeedButton(FSpeedPanel, "RedoBtn", style()->standardIcon(QStyle::SP_ArrowForward), "Redo");
  bar->addWidget(FUndoBtn);
  bar->addWidget(FRedoBtn);
  bar->addStretch();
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
  FFindingMarks = new TFindingMarks(*FDiagramBox, FQuerys);
  FDiagramScrl->setWidget(FDiagramBox);
  FDiagramSize = FDiagramBox->size();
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
  FSqlPageControl->addTab(FTablesPage, QStringLiteral("Tables"));
  FSqlPageControl->addTab(FColumnsPage, QStringLiteral("Columns"));
  FSqlPageControl->addTab(FJoinsPage, QStringLiteral("Joins"));
  FSqlPageControl->addTab(FWherePage, QStringLiteral("Where"));
  FSqlPageControl->addTab(FGroupByPage, QStringLiteral("GroupBy"));
  FSqlPageControl->addTab(FHavingPage, QStringLiteral("Having"));
  FSqlPageControl->addTab(FOrderByPage, QStringLiteral("Order By"));
  FSqlPageControl->addTab(FSqlPage, QStringLiteral("Sql"));

  // Both parts grow with the window, each keeping its share of the height (eventFilter);
  // once the user has moved the splitter, each keeps its part of the height as moved.
  splitter->setStretchFactor(0, DiagramShare);
  splitter->setStretchFactor(1, PagesShare);
  splitter->installEventFilter(this);
  connect(splitter, &QSplitter::splitterMoved, this, [this] { FSplitterMoved = true; });
  FPageControl1->addTab(FQuerysDesigner, QStringLiteral("QuerysDesigner"));
}

void TZEPBuilderFrm::ShareDesignerHeight() {
  const int height = FDesignerSplitter->height() - FDesignerSplitter->handleWidth();
  const int pages = std::max(height * PagesShare / (DiagramShare + PagesShare),
                             FSqlPageControl->minimumSizeHint().height());
  FDesignerSplitter->setSizes({height - pages, pages});
}

void TZEPBuilderFrm::BuildButtonStrip() {
  auto *strip = new QHBoxLayout;
  strip->setContentsMargins(8, 6, 8, 6);
  FBitBtn1 = BitBtn(this, "BitBtn1", "OK", BuilderIcons::Ok());
  FBitBtn2 = BitBtn(this, "BitBtn2", "Abort", BuilderIcons::Abort());
  FBitBtn3 = BitBtn(this, "BitBtn3", "Help", BuilderIcons::Help());
  strip->addWidget(BuildStatusLine(), 1);
  strip->addWidget(FBitBtn1);
  strip->addWidget(FBitBtn2);
  strip->addWidget(FBitBtn3);
  static_cast<QVBoxLayout *>(layout())->addLayout(strip);
}

QWidget *TZEPBuilderFrm::BuildStatusLine() {
  FStatusLine = new QStatusBar(this);
  FStatusLine->setObjectName(QStringLiteral("StatusLine"));
  FStatusLine->setSizeGripEnabled(false);
  // A normal widget of the status line: a message covers it while it is shown.
  FCharsetNote = new QLabel(FStatusLine);
  FCharsetNote->setObjectName(QStringLiteral("CharsetNote"));
  FCharsetNote->hide();
  FStatusLine->addWidget(FCharsetNote, 1);
  return FStatusLine;
}

void TZEPBuilderFrm::ShowStatus(const std::string &text) {
  FStatusLine->showMessage(QString::fromStdString(text), StatusTime);
}

void TZEPBuilderFrm::ConnectPageKeys() {
  // The window's keys, so that they reach the pages from every control of the window:
  // a grid or an edit of a page, the diagram. SqlPageControl's own Ctrl+Tab would need
  // the focus inside it, and PageControl1's would show its hidden page.
  const std::pair<QKeyCombination, int> keys[] = {{Qt::CTRL | Qt::Key_Tab, 1},
                                                  {Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, -1}};
  for (const auto &[key, step] : keys) {
    auto *shortcut = new QShortcut(QKeySequence(key), this);
    shortcut->setObjectName(step > 0 ? QStringLiteral("NextPageShortcut")
                                     : QStringLiteral("PriorPageShortcut"));
    connect(shortcut, &QShortcut::activated, this, [this, step = step] { StepPage(step); });
  }
}

void TZEPBuilderFrm::StepPage(int step) {
  const int count = FSqlPageControl->count();
  if (count == 0)
    return;
  const QWidget *focused = QApplication::focusWidget();
  const bool onPages = focused == nullptr || FSqlPageControl->isAncestorOf(focused);
  FSqlPageControl->setCurrentIndex((FSqlPageControl->currentIndex() + step % count + count) %
                                   count);
  if (!onPages)
    return;
  // The focus goes with the pages: to the first control of the page shown that takes
  // it, else to the tabs.
  QWidget *page = FSqlPageControl->currentWidget();
  for (QWidget *next = page->nextInFocusChain(); next != page; next = next->nextInFocusChain())
    if (page->isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus) != 0 &&
        next->isVisibleTo(page) && next->isEnabled()) {
      next->setFocus(Qt::TabFocusReason);
      return;
    }
  FSqlPageControl->tabBar()->setFocus(Qt::TabFocusReason);
}

void TZEPBuilderFrm::ConnectHandlers() {
  TMessenger &messenger = FMessenger;
  ConnectGuarded(messenger, FSqlPageControl, &QTabWidget::currentChanged, this,
                 &TZEPBuilderFrm::SqlPageControlChange);
  ConnectGuarded(messenger, FBitBtn1, &QPushButton::clicked, this, &TZEPBuilderFrm::BitBtn1Click);
  ConnectGuarded(messenger, FBitBtn2, &QPushButton::clicked, this, &TZEPBuilderFrm::BitBtn2Click);
  // Help and F1: the help page of the page shown.
  const auto help = [this] {
    TFrmHelp::ShowHelp(*this, HelpPageOfPage(FSqlPageControl->currentWidget()->objectName()));
  };
  connect(FBitBtn3, &QPushButton::clicked, this, help);
  auto *helpKey = new QShortcut(QKeySequence(Qt::Key_F1), this);
  helpKey->setObjectName(QStringLiteral("HelpShortcut"));
  connect(helpKey, &QShortcut::activated, this, help);
  ConnectGuarded(messenger, FEditDGBtn, &QToolButton::clicked, this,
                 &TZEPBuilderFrm::EditDGBtnClick);
  ConnectGuarded(messenger, FAddLnkBtn, &QToolButton::clicked, this,
                 &TZEPBuilderFrm::AddLnkBtnClick);
  ConnectGuarded(messenger, FJoinOnPlaceBtn, &QToolButton::toggled, this,
                 &TZEPBuilderFrm::JoinOnPlaceBtnClick);
  ConnectGuarded(messenger, FSpeedButton1, &QToolButton::clicked, this,
                 &TZEPBuilderFrm::SpeedButton1Click);
  ConnectGuarded(messenger, FSpeedButton3, &QToolButton::clicked, this,
                 &TZEPBuilderFrm::SpeedButton3Click);
  ConnectGuarded(messenger, FSpeedButton2, &QToolButton::clicked, this,
                 &TZEPBuilderFrm::SpeedButton2Click);
  ConnectGuarded(messenger, FSaveAsBtn, &QToolButton::clicked, this,
                 &TZEPBuilderFrm::SaveAsBtnClick);
  ConnectGuarded(messenger, FExportDiagramBtn, &QToolButton::clicked, this,
                 &TZEPBuilderFrm::ExportDiagramBtnClick);
  ConnectGuarded(messenger, FPrintDiagramBtn, &QToolButton::clicked, this,
                 &TZEPBuilderFrm::PrintDiagramBtnClick);
  // The keys are the window's, not the design buttons': a button with a shortcut of its
  // own beside these would act twice on one press.
  auto *saveKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
  saveKey->setObjectName(QStringLiteral("SaveDesignShortcut"));
  ConnectGuarded(messenger, saveKey, &QShortcut::activated, this,
                 &TZEPBuilderFrm::SpeedButton3Click);
  auto *saveAsKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), this);
  saveAsKey->setObjectName(QStringLiteral("SaveAsDesignShortcut"));
  ConnectGuarded(messenger, saveAsKey, &QShortcut::activated, this,
                 &TZEPBuilderFrm::SaveAsBtnClick);
  auto *loadKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), this);
  loadKey->setObjectName(QStringLiteral("LoadDesignShortcut"));
  ConnectGuarded(messenger, loadKey, &QShortcut::activated, this,
                 &TZEPBuilderFrm::SpeedButton2Click);
  ConnectGuarded(messenger, FUndoBtn, &QToolButton::clicked, this, &TZEPBuilderFrm::UndoBtnClick);
  ConnectGuarded(messenger, FRedoBtn, &QToolButton::clicked, this, &TZEPBuilderFrm::RedoBtnClick);
  const std::pair<QKeySequence, void (TZEPBuilderFrm::*)()> historyKeys[] = {
      {QKeySequence(Qt::CTRL | Qt::Key_Z), &TZEPBuilderFrm::UndoBtnClick},
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), &TZEPBuilderFrm::RedoBtnClick},
      {QKeySequence(Qt::CTRL | Qt::Key_Y), &TZEPBuilderFrm::RedoBtnClick}};
  for (const auto &[keys, handler] : historyKeys) {
    auto *shortcut = new QShortcut(keys, this);
    shortcut->setObjectName(handler == &TZEPBuilderFrm::UndoBtnClick
                                ? QStringLiteral("UndoShortcut")
                                : QStringLiteral("RedoShortcut"));
    ConnectGuarded(messenger, shortcut, &QShortcut::activated, this, handler);
  }
  FEditActor.OnAfterMovement = [this](TDCActor *) { TakeStep(MovementStepName()); };
  for (TMemTable *table :
       {&FQuerys.VirtualTables, &FQuerys.VirtualUsedFields, &FQuerys.VirtualJoins,
        &FQuerys.VirtualJoinFields, &FQuerys.VirtualGroupedFields, &FQuerys.VirtualWhere,
        &FQuerys.VirtualHaving, &FQuerys.VirtualOrderedFields, &FQuerys.VirtualColumns})
    FHistorySubscriptions.emplace_back(
        table, table->Subscribe([this](TMemTable &t, TMemChange change) {
          // A refresh that selected the same rows changed nothing.
          if (FSqlPage->Generating() || (change == TMemChange::Data && Unchanged(t)))
            return;
          if (change == TMemChange::Data || change == TMemChange::State)
            QueueUnnamedStep();
          QueueRegeneration();
          // Another current row changes no finding; the layer repaints the whole diagram
          // under it.
          if (change != TMemChange::Scroll)
            FFindingMarks->update();
        }));

  // The diagram: relations are dropped from the Tables page's grid; lines drawn in
  // add-link mode become joins. The canvas runs these inside its own guard (OnError).
  TTablesPage *tables = FTablesPage;
  FDiagramBox->OnDragOver = [tables](QObject *source, TDCPoint point) {
    return tables->DiagramBoxDragOver(source, point);
  };
  FDiagramBox->OnDragDrop = [tables](QObject *source, TDCPoint point) {
    tables->DiagramBoxDragDrop(source, point);
  };
  // Primary-key fields show the key icon, taken from the catalog as the boxes are drawn.
  FDiagramBox->OnGetLineIcon = KeyLineIcons(FRelations);
  FDiagramBox->AfterAddObject = [this](TDCObject *object, TDCMode mode) {
    DiagramBoxAfterAddObject(object, mode);
    return true;
  };
  // Every zoom, also the zoom actor's, is shown, and the box grows with it so that the
  // whole diagram stays reachable.
  FDiagramBox->OnScaleChange = [this](TDCScaleChange, std::int32_t &newScale) {
    const int scale = std::max<std::int32_t>(newScale, 1);
    FZoomLabel->setText(QStringLiteral("%1%").arg(scale));
    const int grown = std::max(scale, 100);
    FDiagramBox->resize(FDiagramSize.width() * grown / 100, FDiagramSize.height() * grown / 100);
  };
  FDiagramBox->installEventFilter(this);
  auto *actualSize = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_0), this);
  actualSize->setObjectName(QStringLiteral("ActualSizeShortcut"));
  connect(actualSize, &QShortcut::activated, this, [this] {
    ZoomAt(100, FDiagramBox->mapFrom(FDiagramScrl->viewport(),
                                     FDiagramScrl->viewport()->rect().center()));
    ScrollToDiagram();
  });
  auto *fit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_9), this);
  fit->setObjectName(QStringLiteral("ZoomToFitShortcut"));
  ConnectGuarded(messenger, fit, &QShortcut::activated, this, &TZEPBuilderFrm::ZoomToFitBtnClick);
  ConnectGuarded(messenger, FZoomToFitBtn, &QToolButton::clicked, this,
                 &TZEPBuilderFrm::ZoomToFitBtnClick);
  // Delete on the diagram removes the selected joins and relations through the model.
  FEditActor.OnKeyUp = [this, tables](TDCActor *, int &key, TDCShiftState) {
    if (key == Qt::Key_Delete) {
      tables->DeleteSelectedObjects();
      TakeStep("delete selection");
    }
  };
  // A double click on a field line of a box adds that field as a column, as Add Column
  // does (once only); on a join's line it opens the join's link options.
  FEditActor.OnDblClick = [this, tables](TDCActor *) {
    if (const std::optional<std::string> column = tables->ColumnAt(FDiagramBox->MousePos()))
      FColumnsPage->AddColumn(*column);
    else
      DiagramLineDoubleClick(FContext, FDiagramBox->MousePos());
  };
  // The context menus of lines and boxes.
  FDiagramBox->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FDiagramBox, &QWidget::customContextMenuRequested, this, [this](const QPoint &pixel) {
    Guarded(FMessenger, [&] {
      const double k = 100.0 / std::max<std::int32_t>(FDiagramBox->Scale(), 1);
      const TDCPoint point{qRound(pixel.x() * k), qRound(pixel.y() * k)};
      if (std::unique_ptr<QMenu> menu = DiagramMenuAt(FContext, point, this))
        menu->exec(FDiagramBox->mapToGlobal(pixel));
    });
  });
  FAddEdgeActor.OnCreateEdge = [this](TDCDiagramBox *, TDCCustomVertex *source,
                                      TDCCustomVertex *target, TDCPoint startP, TDCPoint endP) {
    return AddEdgeActorCreateEdge(source, target, startP, endP);
  };
  FAddEdgeActor.OnMissTarget = [this](TDCDiagramBox *, TDCPoint) { ShowStatus(LineMissedBox); };
}

void TZEPBuilderFrm::FormCreate() {
  FPageControl1->setTabVisible(FPageControl1->indexOf(FDataModuleDesigner), false);
  FPageControl1->setCurrentWidget(FQuerysDesigner);
  FSqlPageControl->setCurrentWidget(FJoinsPage);
  FQuerys.AliasCounter = 0;
  SetDiagramActor(FEditActor);
}

void TZEPBuilderFrm::showEvent(QShowEvent *event) {
  if (!FPlaced) {
    FPlaced = true;
    // Where the last window was left, in its size and state; else placed afresh.
    QSettings settings(QString::fromLatin1(SettingsOrganization),
                       QString::fromLatin1(SettingsApplication));
    const QByteArray geometry = settings.value(QString::fromLatin1(GeometrySetting)).toByteArray();
    if (geometry.isEmpty() || !restoreGeometry(geometry)) {
      const QWidget *over =
          parentWidget() != nullptr ? parentWidget()->window() : QApplication::activeWindow();
      PlaceWindow(*this, over != this ? over : nullptr);
    }
    const QByteArray split = settings.value(QString::fromLatin1(SplitterSetting)).toByteArray();
    if (!split.isEmpty() && FDesignerSplitter->restoreState(split))
      FSplitterMoved = true;
    // A query begins with its relations; a host's statement that could not be taken
    // stays on the Sql page with its reason.
    if (!HasQuery() && !FSqlPage->Edited())
      FSqlPageControl->setCurrentWidget(FTablesPage);
  }
  // The catalog is connected before the window is shown; its note stays for the run, the
  // whole warning in its tip.
  const TFbConnection &connection = FRelations.MasterConnection;
  FCharsetNote->setText(QString::fromStdString(connection.CharacterSetNote()));
  FCharsetNote->setToolTip(QString::fromStdString(connection.CharacterSetWarning()));
  FCharsetNote->setVisible(!FCharsetNote->text().isEmpty());
  QDialog::showEvent(event);
}

void TZEPBuilderFrm::MakeCurrent() {
  FQuerys.SetMessenger(this);
  FQuerys.SetDiagram(this);
}

void TZEPBuilderFrm::SetDesignFileDialogs(TDesignFileDialog saveDialog,
                                          TDesignFileDialog openDialog) {
  FSaveDialog = std::move(saveDialog);
  FOpenDialog = std::move(openDialog);
}

void TZEPBuilderFrm::SetPictureDialogs(TPictureFileDialog exportDialog, TPrintDialog printDialog) {
  FExportDialog = std::move(exportDialog);
  FPrintDialog = std::move(printDialog);
}

// --- Page change, OK, Abort, closing ---

void TZEPBuilderFrm::SqlPageControlChange() {
  const QWidget *shown = FSqlPageControl->currentWidget();
  if (shown == nullptr)
    return;
  // Leaving the Sql page with an edited statement: apply, discard or stay.
  if (FShownPage == FSqlPage && shown != FSqlPage && FSqlPage->Edited() &&
      !FSqlPage->SettleEdits()) {
    FSqlPageControl->setCurrentWidget(FSqlPage);
    return;
  }
  FShownPage = shown;
  FQuerys.ShowAllJoins();
  FQuerys.ShowAllUsedFields();
  if (shown == FWherePage) {
    std::vector<std::string> baseTexts;
    for (const std::string &entry : FQuerys.AvailableColumns())
      baseTexts.push_back(FQuerys.EntryColumnText(entry));
    FWherePage->SetExpressionLists(baseTexts);
  } else if (shown == FGroupByPage) {
    FQuerys.ShowDimensions();
  } else if (shown == FOrderByPage) {
    // Every column can order the rows: "top customers by revenue" orders by an aggregate.
  } else if (shown == FHavingPage) {
    FQuerys.ShowAggregations();
  } else if (shown == FSqlPage) {
    FSqlPage->Regenerate();
  }
  if (FQuerys.VirtualUsedFields.Active())
    FQuerys.VirtualUsedFields.Refresh();
}

void TZEPBuilderFrm::BitBtn1Click() {
  // OK returns only what the design holds: an edited statement is applied or discarded
  // first, or the window stays.
  if (!FSqlPage->SettleEdits())
    return;
  // Instead of the bare refusal, the missing grouping is offered.
  if (FQuerys.LacksGrouping() && FMessenger.AskYesNo(GroupAllQuestion) &&
      FQuerys.GroupByAllDimensions() > 0)
    TakeStep("group by all dimensions");
  FResultText = FQuerys.BuildSQL();
  if (!FResultText.empty()) {
    const TQueryValue query = FQuerys.Query();
    const std::vector<TQueryWarning> warnings = WarnQuery(query);
    // Without columns and joins the cross-select question has been asked already.
    const bool asked = query.Columns.empty() && query.Joins.empty();
    for (const TQueryWarning &warning : warnings)
      if (warning.Kind == TQueryWarning::TKind::Unjoined && !asked &&
          !FMessenger.AskYesNo(warning.Text + ": return it anyway?")) {
        FResultText.clear();
        break;
      }
  }
  // A host that must have a statement gets one Firebird accepts, unless the user said
  // otherwise: it is prepared (not run) on the window's connection, as Check does.
  if (!FResultText.empty() && FRelations.MasterConnection.Connected()) {
    FSqlPage->StopPreview();
    try {
      FRelations.MasterConnection.PrepareOnly(FResultText);
    } catch (const TFbError &error) {
      if (!FMessenger.AskYesNo(std::string(RefusedStatementHead) + "\n\n" + error.what() + "\n\n" +
                               RefusedStatementQuestion))
        FResultText.clear();
    }
  }
  FClosePermission = !FResultText.empty();
  TryClose(mrOk);
}

void TZEPBuilderFrm::BitBtn2Click() {
  FClosePermission = true;
  TryClose(mrAbort);
}

bool TZEPBuilderFrm::FormCloseQuery() const {
  return FClosePermission;
}

void TZEPBuilderFrm::done(int result) {
  QSettings settings(QString::fromLatin1(SettingsOrganization),
                     QString::fromLatin1(SettingsApplication));
  if (FPlaced)
    settings.setValue(QString::fromLatin1(GeometrySetting), saveGeometry());
  if (FSplitterMoved)
    settings.setValue(QString::fromLatin1(SplitterSetting), FDesignerSplitter->saveState());
  QDialog::done(result);
}

void TZEPBuilderFrm::TryClose(int modalResult) {
  if (FormCloseQuery())
    done(modalResult);
}

bool TZEPBuilderFrm::HasQuery() const {
  return FQuerys.VirtualTables.Active() && FQuerys.VirtualTables.RecordCount() > 0;
}

void TZEPBuilderFrm::reject() {
  Guarded(FMessenger, [this] {
    if (!FSqlPage->SettleEdits())
      return;
    if (!FormCloseQuery()) {
      FMessenger.ShowMessage(CloseRefused);
      return;
    }
    if (HasQuery() && !FMessenger.AskYesNo(DiscardQuestion))
      return;
    done(mrCancel);
  });
}

void TZEPBuilderFrm::EditorFocused(QWidget *now) {
  if (now != nullptr && IsEditor(now) && isAncestorOf(now)) {
    FFocusedEditor = now;
    FFocusedEditorText = EditorText(now);
  }
}

void TZEPBuilderFrm::keyPressEvent(QKeyEvent *event) {
  QWidget *focused = QApplication::focusWidget();
  if (event->matches(QKeySequence::Cancel) && focused != nullptr && IsEditor(focused) &&
      isAncestorOf(focused)) {
    if (focused == FFocusedEditor && EditorText(focused) != FFocusedEditorText)
      SetEditorText(focused, FFocusedEditorText);
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// --- Diagram mode ---

void TZEPBuilderFrm::SetDiagramActor(TDCActor &actor) {
  FDiagramBox->SetActor(&actor);
  if (&actor == &FEditActor)
    FEditDGBtn->setChecked(true);
  else if (&actor == &FAddEdgeActor)
    FAddLnkBtn->setChecked(true);
  else if (&actor == &FZoomActor)
    FSpeedButton1->setChecked(true);
}

void TZEPBuilderFrm::EditDGBtnClick() {
  SetDiagramActor(FEditActor);
}

void TZEPBuilderFrm::AddLnkBtnClick() {
  SetDiagramActor(FAddEdgeActor);
}

void TZEPBuilderFrm::SpeedButton1Click() {
  SetDiagramActor(FZoomActor);
}

bool TZEPBuilderFrm::eventFilter(QObject *watched, QEvent *event) {
  // Until the user moves the splitter, every new height is shared out again.
  if (watched == FDesignerSplitter && event->type() == QEvent::Resize && !FSplitterMoved &&
      FDesignerSplitter->isVisible())
    ShareDesignerHeight();
  if (watched == FDiagramBox && event->type() == QEvent::ToolTip) {
    const auto *help = static_cast<QHelpEvent *>(event);
    const double k = 100.0 / std::max<std::int32_t>(FDiagramBox->Scale(), 1);
    const TDCPoint point{qRound(help->pos().x() * k), qRound(help->pos().y() * k)};
    std::string tip;
    Guarded(FMessenger, [&] { tip = DiagramToolTipAt(FContext, point); });
    if (tip.empty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), QString::fromStdString(tip), FDiagramBox);
    return true;
  }
  if (watched == FDiagramBox && event->type() == QEvent::Wheel) {
    const auto *wheel = static_cast<QWheelEvent *>(event);
    const int delta = wheel->angleDelta().y();
    if ((wheel->modifiers() & Qt::ControlModifier) != 0 && delta != 0) {
      ZoomAt(FDiagramBox->Scale() + (delta > 0 ? ZoomStep : -ZoomStep),
             wheel->position().toPoint());
      event->accept();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TZEPBuilderFrm::ZoomAt(int scale, QPoint pixel) {
  const int wanted = scale;
  scale = std::clamp(scale, MinZoom, MaxZoom);
  const int old = FDiagramBox->Scale();
  if (scale == old) {
    if (wanted != scale)
      ShowStatus(QStringLiteral("The diagram is shown at its %1 zoom, %2%")
                     .arg(wanted > scale ? QStringLiteral("largest") : QStringLiteral("smallest"))
                     .arg(scale)
                     .toStdString());
    return;
  }
  const QPoint inView = FDiagramBox->mapTo(FDiagramScrl->viewport(), pixel);
  const double unitX = pixel.x() * 100.0 / old;
  const double unitY = pixel.y() * 100.0 / old;
  FDiagramBox->SetScale(scale);
  FDiagramScrl->horizontalScrollBar()->setValue(qRound(unitX * scale / 100.0) - inView.x());
  FDiagramScrl->verticalScrollBar()->setValue(qRound(unitY * scale / 100.0) - inView.y());
}

namespace {

// Room left around the diagram's objects when the view is fitted to them (pixels).
constexpr int FitMargin = 12;

} // namespace

void TZEPBuilderFrm::ScrollToDiagram() {
  if (FDiagramBox->Vertices().empty() && FDiagramBox->Edges().empty())
    return;
  const TDCRect bounds = FDiagramBox->GetDiagramBounds();
  const double k = FDiagramBox->Scale() / 100.0;
  FDiagramScrl->horizontalScrollBar()->setValue(qRound(bounds.Left * k) - FitMargin);
  FDiagramScrl->verticalScrollBar()->setValue(qRound(bounds.Top * k) - FitMargin);
}

void TZEPBuilderFrm::ZoomToFitBtnClick() {
  if (FDiagramBox->Vertices().empty()) {
    ShowStatus("There is no diagram to fit: place a relation first");
    return;
  }
  const TDCRect bounds = FDiagramBox->GetDiagramBounds();
  const QSize view = FDiagramScrl->viewport()->size();
  const int width = std::max(1, bounds.Right - bounds.Left);
  const int height = std::max(1, bounds.Bottom - bounds.Top);
  // Never larger than the diagram's own size: fitting is for seeing all of it.
  const int scale = std::clamp(std::min((view.width() - 2 * FitMargin) * 100 / width,
                                        (view.height() - 2 * FitMargin) * 100 / height),
                               MinZoom, 100);
  if (scale != FDiagramBox->Scale())
    ZoomAt(scale, QPoint(0, 0));
  ScrollToDiagram();
}

void TZEPBuilderFrm::ReturnToEditMode() {
  SetDiagramActor(FEditActor);
}

void TZEPBuilderFrm::ShowSqlPage() {
  FSqlPageControl->setCurrentWidget(FSqlPage);
}

void TZEPBuilderFrm::StartWithStatement(const std::string &sql) {
  Guarded(FMessenger, [&] {
    FSqlPage->TypeSql(sql);
    ShowSqlPage();
    FSqlPage->ApplyBtnClick();
  });
}

// --- Joins drawn on the diagram ---

std::unique_ptr<TDCCustomEdge> TZEPBuilderFrm::AddEdgeActorCreateEdge(TDCCustomVertex *source,
                                                                      TDCCustomVertex *target,
                                                                      TDCPoint startP,
                                                                      TDCPoint endP) {
  if (source == target) {
    FMessenger.ShowMessage(SameSourceAndTarget);
    return nullptr;
  }
  // Two boxes are joined once: a line drawn between boxes joined already opens their join
  // instead of laying a second one over it.
  const std::string first = FQuerys.RelationOfVertex(source->Id);
  const std::string second = FQuerys.RelationOfVertex(target->Id);
  for (const TQueryJoin &join : FQuerys.Query().Joins)
    if ((join.First == first && join.Second == second) ||
        (join.First == second && join.Second == first)) {
      ReturnToEditMode();
      ShowStatus(RelationTextOfVertex(FQuerys, source->Id) + " and " +
                 RelationTextOfVertex(FQuerys, target->Id) + " are joined already");
      EditJoin(FContext, join.Name);
      return nullptr;
    }
  const std::vector<std::string> firstFields = FieldNamesOf(source);
  const std::vector<std::string> secondFields = FieldNamesOf(target);
  const std::vector<TKeyJoin> keys =
      FRelations.Keys.KeyJoins(TableNameOf(source), TableNameOf(target));
  const std::vector<TJoinCondition> drawn = DrawnConditions(source, startP, target, endP);
  std::unique_ptr<TDCCustomEdge> edge = MakeJoin(source, target, startP, endP, [&] {
    return TLinkOptionsFrm::Execute(FQuerys, FMessenger, firstFields, secondFields, this, keys,
                                    drawn, [this](const std::string &text) { ShowStatus(text); });
  });
  return edge;
}

std::vector<TJoinCondition> TZEPBuilderFrm::DrawnConditions(TDCCustomVertex *source,
                                                            TDCPoint startP,
                                                            TDCCustomVertex *target,
                                                            TDCPoint endP) const {
  const double scale = FDiagramBox->ScaleFactor();
  const std::optional<std::string> first = TablePlaceAt(source, startP, scale).Field;
  const std::optional<std::string> second = TablePlaceAt(target, endP, scale).Field;
  if (!first || !second)
    return {};
  return {{*first, *second, QuerysCodes::OperatorEqual, QuerysCodes::LinkAnd}};
}

std::unique_ptr<TDCCustomEdge>
TZEPBuilderFrm::MakeJoin(TDCCustomVertex *source, TDCCustomVertex *target, TDCPoint startP,
                         TDCPoint endP, const std::function<bool()> &enterConditions) {
  // A vertex without its row would make a join that can never be stored.
  const std::string firstName = FQuerys.RelationOfVertex(source->Id);
  const std::string secondName = FQuerys.RelationOfVertex(target->Id);

  const std::string joinName = FQuerys.BeginJoin(firstName, secondName);
  bool accepted = false;
  try {
    accepted = enterConditions();
  } catch (...) {
    if (FQuerys.VirtualJoins.State() == TMemState::Insert)
      FQuerys.VirtualJoins.Cancel();
    throw;
  }

  // The join is stored; it is found by name, wherever the view shows it.
  std::unique_ptr<TDCCustomEdge> edge;
  if (accepted) {
    if (!FQuerys.JoinHasConditions(joinName)) {
      FMessenger.ShowMessage(JoinWithoutFields);
      FQuerys.RemoveJoin(joinName);
    } else {
      // Kept: the joins are numbered as they now stand (a dropped join leaves them as
      // they were).
      FQuerys.NumberPositions(FQuerys.VirtualJoins);
      FPendingJoinNumber = std::stoi(joinName);
      FPendingJoinStep = "join " + firstName + " and " + secondName;
      edge = CreateJoinEdge(source, target, startP, endP, FContext.Styles());
    }
  } else {
    FQuerys.RemoveJoin(joinName);
    ReturnToEditMode();
  }
  FDiagramBox->Redraw();
  return edge;
}

void TZEPBuilderFrm::JoinOnPlaceBtnClick(bool checked) {
  QSettings settings(QString::fromLatin1(SettingsOrganization),
                     QString::fromLatin1(SettingsApplication));
  settings.setValue(QString::fromLatin1(JoinOnPlaceSetting), checked);
}

void TZEPBuilderFrm::RelationPlaced(TDCCustomVertex &vertex) {
  if (!FJoinOnPlaceBtn->isChecked())
    return;
  FStepsHeld = true;
  const auto release = qScopeGuard([this] { FStepsHeld = false; });
  const std::string placed = TableNameOf(&vertex);
  if (placed.empty())
    return;
  // The boxes joined with each other, directly or through others, share a group; two
  // joins of the new box into one group join one pair twice or close a ring.
  std::map<const TDCCustomVertex *, const TDCCustomVertex *> group;
  const std::function<const TDCCustomVertex *(const TDCCustomVertex *)> root =
      [&](const TDCCustomVertex *v) {
        const auto found = group.find(v);
        return found == group.end() || found->second == v ? v : root(found->second);
      };
  for (const TDCCustomEdge *edge : FDiagramBox->Edges())
    if (dynamic_cast<const TJoinEdge *>(edge) != nullptr && edge->Source() && edge->Target())
      group[root(edge->Source())] = root(edge->Target());

  // Every key between the new relation and every box, as a line from the key's holder.
  struct TCandidate {
    TDCCustomVertex *Other;
    TKeyJoin Key;
    bool FromPlaced; // the new relation holds the key
  };
  std::vector<TCandidate> candidates;
  for (TDCCustomVertex *other : FDiagramBox->Vertices()) {
    const std::string relation = TableNameOf(other);
    if (other == &vertex || relation.empty())
      continue;
    for (const TKeyJoin &key : FRelations.Keys.KeyJoins(placed, relation)) {
      if (key.Key->Relation == placed)
        candidates.push_back({other, key, true});
      else
        for (const TKeyJoin &back : FRelations.Keys.KeyJoins(relation, placed))
          if (back.Key == key.Key)
            candidates.push_back({other, back, false});
    }
  }
  // A group reached by one key is joined by it; where a group is reached more than once
  // the user chooses, with every key to a box of its own ticked.
  std::map<const TDCCustomVertex *, int> reaching;
  for (const TCandidate &candidate : candidates)
    ++reaching[root(candidate.Other)];
  std::vector<bool> made(candidates.size(), true);
  std::vector<std::size_t> asked;
  std::vector<TJoinChoice> choices;
  std::set<const TDCCustomVertex *> ticked;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const TCandidate &candidate = candidates[i];
    if (reaching[root(candidate.Other)] < 2)
      continue;
    asked.push_back(i);
    choices.push_back({candidate.Key.Key->Name, candidate.Key.Caption,
                       RelationTextOfVertex(FQuerys, candidate.Other->Id),
                       ticked.insert(candidate.Other).second});
  }
  if (!asked.empty()) {
    const std::optional<std::vector<bool>> chosen =
        TJoinChoiceFrm::Execute(RelationTextOfVertex(FQuerys, vertex.Id), choices, this);
    for (std::size_t i = 0; i < asked.size(); ++i)
      made[asked[i]] = chosen && (*chosen)[i];
  }

  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (!made[i])
      continue;
    const TCandidate &candidate = candidates[i];
    TDCCustomVertex *source = candidate.FromPlaced ? &vertex : candidate.Other;
    TDCCustomVertex *target = candidate.FromPlaced ? candidate.Other : &vertex;
    const TDCRect from = source->Rect();
    const TDCRect to = target->Rect();
    const TDCPoint startP{(from.Left + from.Right) / 2, (from.Top + from.Bottom) / 2};
    const TDCPoint endP{(to.Left + to.Right) / 2, (to.Top + to.Bottom) / 2};
    const TKeyJoin &key = candidate.Key;
    std::unique_ptr<TDCCustomEdge> edge = MakeJoin(source, target, startP, endP, [&] {
      // As the link options dialog opened with the key's pairs and confirmed with OK.
      FQuerys.SetJoinConditions(KeyConditions(key));
      FQuerys.VirtualJoins.Post();
      return true;
    });
    if (edge == nullptr)
      continue;
    // As the add-link actor adds a drawn edge.
    FDiagramBox->AttachEdgeEnd(edge->StartHandle(), startP);
    FDiagramBox->AttachEdgeEnd(edge->EndHandle(), endP);
    FDiagramBox->AddObject(std::move(edge), TDCMode::Interactive);
  }
  FDiagramBox->Redraw();
}

void TZEPBuilderFrm::DiagramBoxAfterAddObject(TDCObject *object, TDCMode mode) {
  // Only a join edge drawn just now belongs to the pending join; objects read from a
  // diagram file come with their own Ids, already recorded in the loaded joins.
  if (dynamic_cast<TJoinEdge *>(object) != nullptr && mode == TDCMode::Interactive) {
    FQuerys.SetJoinEdge(std::to_string(FPendingJoinNumber), object->Id);
    TakeStep(FPendingJoinStep);
  }
  ReturnToEditMode();
}

// --- Design commands ---

void TZEPBuilderFrm::SpeedButton3Click() {
  if (FDesignBase.empty())
    SaveAsBtnClick();
  else
    SaveDesign(FDesignBase);
}

void TZEPBuilderFrm::SaveAsBtnClick() {
  const std::optional<std::string> chosen = ChooseDesignFile(FSaveDialog, true, this);
  if (!chosen)
    return;
  const std::string base = DesignBaseName(*chosen);
  std::error_code ignored;
  if (base != FDesignBase && std::filesystem::exists(DesignIndexPath(base), ignored) &&
      !FMessenger.AskYesNo("The design " + DesignIndexName(base) + " exists already. Replace it?"))
    return;
  SaveDesign(base);
}

void TZEPBuilderFrm::SaveDesign(const std::string &base) {
  try {
    FQuerys.SaveQuery(base);
  } catch (const std::exception &error) {
    throw std::runtime_error("The design " + DesignIndexName(base) +
                             " could not be saved: " + UserErrorText(FQuerys, error.what()));
  }
  FDesignBase = base;
  ShowStatus("Saved " + DesignIndexName(base));
}

void TZEPBuilderFrm::SpeedButton2Click() {
  const std::optional<std::string> chosen = ChooseDesignFile(FOpenDialog, false, this);
  if (!chosen)
    return;
  const std::string base = DesignBaseName(*chosen);
  const std::string step = "load design " + base;
  try {
    FQuerys.DesignFilesRequired = true;
    FQuerys.LoadQuery(base);
  } catch (const std::exception &error) {
    if (dynamic_cast<const EDesignDiagramError *>(&error) != nullptr) {
      // The model holds the design's rows, but the diagram refused the design's objects:
      // no row may stay that names an object which is not there, or another one with its
      // Id. The window is left as after loading an empty design.
      FQuerys.CloseTables();
      FQuerys.OpenTables();
      TakeStep(step);
    }
    throw std::runtime_error("The design " + DesignIndexName(base) +
                             " could not be opened: " + UserErrorText(FQuerys, error.what()));
  }
  TakeStep(step);
  // A design made on another database may name relations and fields this one lacks: the
  // user is told which, and keeps the design only when agreeing.
  const std::string missing = MissingFromCatalog();
  if (!missing.empty() && !FMessenger.AskYesNo("The design " + DesignIndexName(base) +
                                               " names what this database does not hold: " +
                                               missing + ". Open it anyway?")) {
    RestoreStep(true);
    ShowStatus("Not opened " + DesignIndexName(base));
    return;
  }
  FDesignBase = base;
  ShowStatus("Opened " + DesignIndexName(base));
}

std::string TZEPBuilderFrm::MissingFromCatalog() {
  TMemTable &relations = FRelations.Relations;
  if (!relations.Active())
    return {};
  const TQueryValue query = FQuerys.Query();
  // The catalog's current relation is the Tables page's: it is put back afterwards.
  const int current = relations.RecNo();
  const auto restore = qScopeGuard([&] {
    if (current >= 0 && current < relations.ViewCount())
      relations.MoveTo(current);
  });
  // The fields each relation of the query is asked for: of its columns' base fields and
  // of its joins' conditions.
  std::map<std::string, std::set<std::string>> wanted;
  for (const TQueryRelation &relation : query.Relations)
    wanted[relation.Reference()];
  for (const TQueryColumn &column : query.Columns)
    if (const std::size_t dot = column.BaseField.find('.'); dot != std::string::npos)
      if (wanted.count(column.BaseField.substr(0, dot)) != 0) {
        std::string field = column.BaseField.substr(dot + 1);
        if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
          field = field.substr(1, field.size() - 2);
        wanted[column.BaseField.substr(0, dot)].insert(field);
      }
  for (const TQueryJoin &join : query.Joins)
    for (const TQueryJoinCondition &condition : join.Conditions) {
      if (wanted.count(join.First) != 0)
        wanted[join.First].insert(condition.FirstField);
      if (wanted.count(join.Second) != 0)
        wanted[join.Second].insert(condition.SecondField);
    }
  std::vector<std::string> missing;
  for (const TQueryRelation &relation : query.Relations) {
    if (!relations.Locate("RDB$RELATION_NAME", relation.Name)) {
      missing.push_back("relation " + relation.Name);
      continue;
    }
    std::set<std::string> held;
    TMemTable &fields = FRelations.RelationFields;
    if (fields.Active())
      for (fields.First(); !fields.Eof(); fields.Next())
        held.insert(fields.FieldByName("RDB$FIELD_NAME").AsString());
    for (const std::string &field : wanted[relation.Reference()])
      if (held.count(field) == 0)
        missing.push_back("field " + relation.Name + "." + field);
  }
  std::string text;
  for (std::size_t i = 0; i < missing.size(); ++i)
    text += (i == 0 ? "" : ", ") + missing[i];
  return text;
}

void TZEPBuilderFrm::ExportDiagramBtnClick() {
  ExportDiagramPicture(FContext, FExportDialog);
}

void TZEPBuilderFrm::PrintDiagramBtnClick() {
  PrintDiagramPicture(FContext, FPrintDialog);
}

// --- The model's messenger and diagram ---

void TZEPBuilderFrm::ShowMessage(const std::string &text) {
  FMessenger.ShowMessage(text);
}

bool TZEPBuilderFrm::AskYesNo(const std::string &text) {
  return FMessenger.AskYesNo(text);
}

bool TZEPBuilderFrm::DeleteObjectById(std::int32_t id) {
  TDCObject *found = FDiagramBox->FindObject(id);
  return found != nullptr && FDiagramBox->DeleteObject(found);
}

bool TZEPBuilderFrm::HasObject(std::int32_t id) const {
  return FDiagramBox->FindObject(id) != nullptr;
}

void TZEPBuilderFrm::Redraw() {
  FDiagramBox->Redraw();
}

std::string TZEPBuilderFrm::SaveDiagram() {
  return DesignDiagramBytes(FDiagramBox->Diagram(), FContext.Styles());
}

std::unique_ptr<TQuerysDiagramFile> TZEPBuilderFrm::ReadDiagramFile(const std::string &fileName) {
  return ReadDesignDiagramFile(fileName, FContext.Styles());
}

void TZEPBuilderFrm::LoadDiagram(TQuerysDiagramFile &file) {
  LoadDesignDiagram(FContext, AsDesignDiagramFile(file));
}

std::string TZEPBuilderFrm::DiagramBytes() {
  return FDiagramBox->Diagram().SaveToBytes(FContext.Styles());
}

void TZEPBuilderFrm::RestoreDiagram(const std::string &bytes) {
  RestoreDesignDiagram(FContext, bytes);
}

// --- Undo and redo ---

void TZEPBuilderFrm::StepTaken(const std::string &name) {
  TakeStep(name);
}

void TZEPBuilderFrm::TakeStep(const std::string &name) {
  if (FStepsHeld)
    return;
  FHistory.Record(name);
}

std::string TZEPBuilderFrm::MovementStepName() const {
  const TDCObject *moved = FEditActor.CurrentObject;
  const auto *handle = dynamic_cast<const TDCHandle *>(moved);
  if (handle != nullptr && handle->HandleKind >= hkTopLeft && handle->HandleKind <= hkBottomRight)
    if (const auto *vertex = dynamic_cast<const TDCCustomVertex *>(handle->Owner()))
      return "resize " + RelationTextOfVertex(FQuerys, vertex->Id);
  int boxes = 0;
  for (const TDCCustomVertex *vertex : FDiagramBox->Vertices())
    boxes += vertex->Selected ? 1 : 0;
  if (const auto *vertex = dynamic_cast<const TDCCustomVertex *>(moved);
      vertex != nullptr && boxes <= 1)
    return "move " + RelationTextOfVertex(FQuerys, vertex->Id);
  if (boxes > 1)
    return "move " + std::to_string(boxes) + " boxes";
  return "move join line";
}

void TZEPBuilderFrm::QueueUnnamedStep() {
  if (FRestoring || FUnnamedStepQueued)
    return;
  FUnnamedStepQueued = true;
  QTimer::singleShot(0, this, [this] {
    FUnnamedStepQueued = false;
    // Inside a dialog or message box of an action the action is not over yet: the
    // action names its own step when it ends.
    const QWidget *modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal != this)
      return;
    Guarded(FMessenger, [this] { FHistory.Record(std::string()); });
  });
}

void TZEPBuilderFrm::QueueRegeneration() {
  if (FRegenerationQueued || FSqlPageControl->currentWidget() != FSqlPage)
    return;
  FRegenerationQueued = true;
  QTimer::singleShot(0, this, [this] {
    FRegenerationQueued = false;
    // Inside a dialog of an action the query is still being changed.
    const QWidget *modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal != this) {
      FRegenerationQueued = true;
      QTimer::singleShot(ModalPollTime, this, [this] {
        FRegenerationQueued = false;
        QueueRegeneration();
      });
      return;
    }
    if (FSqlPageControl->currentWidget() == FSqlPage)
      Guarded(FMessenger, [this] { SqlPageControlChange(); });
  });
}

void TZEPBuilderFrm::RestoreStep(bool undo) {
  // What the Where and Having editors hold is not yet a row: it goes with them.
  for (TConditionPage *page : {FWherePage, FHavingPage})
    page->CancelClick();
  FRestoring = true;
  bool restored = false;
  try {
    restored = undo ? FHistory.Undo() : FHistory.Redo();
  } catch (...) {
    FRestoring = false;
    throw;
  }
  FRestoring = false;
  SqlPageControlChange();
  if (!restored)
    ShowStatus(undo ? NothingToUndo : NothingToRedo);
}

void TZEPBuilderFrm::UndoBtnClick() {
  RestoreStep(true);
}

void TZEPBuilderFrm::RedoBtnClick() {
  RestoreStep(false);
}

void TZEPBuilderFrm::ShowHistory() {
  const auto show = [](QToolButton *button, bool enabled, const char *verb,
                       const std::string &step) {
    button->setEnabled(enabled);
    button->setToolTip(QString::fromStdString(step.empty() ? verb : verb + (" " + step)));
  };
  show(FUndoBtn, FHistory.CanUndo(), "Undo", FHistory.UndoName());
  show(FRedoBtn, FHistory.CanRedo(), "Redo", FHistory.RedoName());
}
