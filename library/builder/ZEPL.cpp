#include "ZEPL.h"

#include "BuilderColumnsPage.h"
#include "BuilderConditionPage.h"
#include "BuilderDataModulePage.h"
#include "BuilderDesignCommands.h"
#include "BuilderIcons.h"
#include "BuilderJoinsPage.h"
#include "BuilderOrderPage.h"
#include "BuilderRowMoves.h"
#include "BuilderSqlPage.h"
#include "BuilderTablesPage.h"
#include "DMQuerys.h"
#include "DMRelations.h"
#include "TGuard.h"
#include "TMessenger.h"
#include "gStyles.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

int TableAliasCounter = 0;
int PendingJoinNumber = 0;
bool BuilderClosePermission = true;
std::string BuilderResultText;
TZEPBuilderFrm *CurrentBuilderFrm = nullptr;

namespace {

// Designed size of the window and height of the pages under the diagram.
constexpr int DesignedWidth = 669;
constexpr int DesignedHeight = 597;
constexpr int SqlPageHeight = 195;
constexpr int DiagramSide = 2000;

QToolButton *SpeedButton(QWidget *parent, const char *name, const QIcon &icon, const char *hint) {
  auto *button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setIcon(icon);
  button->setIconSize(QSize(20, 20));
  button->setFixedSize(25, 25);
  button->setAutoRaise(true);
  button->setToolTip(QString::fromLatin1(hint));
  return button;
}

QPushButton *BitBtn(QWidget *parent, const char *name, const char *caption, const QIcon &icon) {
  auto *button = new QPushButton(icon, QString::fromLatin1(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  button->setMinimumWidth(75);
  return button;
}

} // namespace

TZEPBuilderFrm::TZEPBuilderFrm(TQuerysDM &querys, TRelationsDM &relations, QWidget *parent)
    : QDialog(parent), QuerysRef(querys), RelationsRef(relations) {
  setObjectName(QStringLiteral("ZEPBuilderFrm"));
  setWindowTitle(QStringLiteral("Visual Query Builder"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  setModal(true);
  resize(DesignedWidth, DesignedHeight);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  BuildToolBar();
  layout->addWidget(SpeedPanel);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  layout->addWidget(PageControl1, 1);
  BuildDesignerPage();
  DataModuleDesigner = new TDataModulePage(*this, PageControl1);
  PageControl1->addTab(DataModuleDesigner, QStringLiteral("Data Module"));
  BuildButtonStrip();
  FormCreate();
  ConnectHandlers();
}

TZEPBuilderFrm::~TZEPBuilderFrm() {
  // The pages and controls go first, while the window they reach is still whole: left to
  // QWidget, they would be destroyed after this window's own members.
  qDeleteAll(findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
  if (CurrentBuilderFrm != this)
    return;
  CurrentBuilderFrm = nullptr;
  if (QuerysRef.Messenger() == this)
    QuerysRef.SetMessenger(nullptr);
  if (QuerysRef.Diagram() == this)
    QuerysRef.SetDiagram(nullptr);
}

void TZEPBuilderFrm::BuildToolBar() {
  SpeedPanel = new QWidget(this);
  SpeedPanel->setObjectName(QStringLiteral("SpeedPanel"));
  SpeedPanel->setFixedHeight(32);
  auto *bar = new QHBoxLayout(SpeedPanel);
  bar->setContentsMargins(4, 3, 4, 3);
  bar->setSpacing(2);
  EditDGBtn = SpeedButton(SpeedPanel, "EditDGBtn", BuilderIcons::EditMode(), "Edit the diagram");
  AddLnkBtn = SpeedButton(SpeedPanel, "AddLnkBtn", BuilderIcons::AddLink(), "Draw a join");
  SpeedButton1 = SpeedButton(SpeedPanel, "SpeedButton1", BuilderIcons::Zoom(), "Zoom");
  ModeButtons = new QButtonGroup(this);
  ModeButtons->setObjectName(QStringLiteral("ModeButtons"));
  ModeButtons->setExclusive(true);
  for (QToolButton *button : {EditDGBtn, AddLnkBtn, SpeedButton1}) {
    button->setCheckable(true);
    ModeButtons->addButton(button);
    bar->addWidget(button);
  }
  bar->addSpacing(24);
  SpeedButton2 = SpeedButton(SpeedPanel, "SpeedButton2", BuilderIcons::LoadDesign(), "Load");
  SpeedButton3 = SpeedButton(SpeedPanel, "SpeedButton3", BuilderIcons::SaveDesign(), "Save");
  for (QToolButton *button : {SpeedButton2, SpeedButton3}) {
    bar->addWidget(button);
    button->hide();
  }
  bar->addStretch();
}

void TZEPBuilderFrm::BuildDesignerPage() {
  QuerysDesigner = new QWidget(PageControl1);
  QuerysDesigner->setObjectName(QStringLiteral("QuerysDesigner"));
  auto *layout = new QVBoxLayout(QuerysDesigner);
  layout->setContentsMargins(0, 0, 0, 0);
  auto *splitter = new QSplitter(Qt::Vertical, QuerysDesigner);
  splitter->setChildrenCollapsible(false);
  layout->addWidget(splitter);

  DiagramScrl = new QScrollArea(splitter);
  DiagramScrl->setObjectName(QStringLiteral("DiagramScrl"));
  DiagramBox = new TDCDiagramBox;
  DiagramBox->setObjectName(QStringLiteral("DiagramBox"));
  SetUpDiagramBox(*DiagramBox);
  DiagramScrl->setWidget(DiagramBox);
  ZoomActor.ZoomInkrement = 1;
  ZoomActor.MinZoom = -100;
  ZoomActor.MaxZoom = 100;

  SqlPageControl = new QTabWidget(splitter);
  SqlPageControl->setObjectName(QStringLiteral("SqlPageControl"));
  TablesPage = new TTablesPage(*this, SqlPageControl);
  ColumnsPage = new TColumnsPage(*this, SqlPageControl);
  JoinsPage = new TJoinsPage(*this, SqlPageControl);
  WherePage = new TConditionPage(*this, TConditionKind::Where, SqlPageControl);
  GroupByPage = new TOrderPage(*this, TOrderKind::GroupBy, SqlPageControl);
  HavingPage = new TConditionPage(*this, TConditionKind::Having, SqlPageControl);
  OrderByPage = new TOrderPage(*this, TOrderKind::OrderBy, SqlPageControl);
  SqlPage = new TSqlPage(*this, SqlPageControl);
  SqlPageControl->addTab(TablesPage, QStringLiteral("Tables"));
  SqlPageControl->addTab(ColumnsPage, QStringLiteral("Columns"));
  SqlPageControl->addTab(JoinsPage, QStringLiteral("Joins"));
  SqlPageControl->addTab(WherePage, QStringLiteral("Where"));
  SqlPageControl->addTab(GroupByPage, QStringLiteral("GroupBy"));
  SqlPageControl->addTab(HavingPage, QStringLiteral("Having"));
  SqlPageControl->addTab(OrderByPage, QStringLiteral("Order By"));
  SqlPageControl->addTab(SqlPage, QStringLiteral("Sql"));

  splitter->setStretchFactor(0, 1);
  splitter->setStretchFactor(1, 0);
  splitter->setSizes({DesignedHeight - SqlPageHeight, SqlPageHeight});
  PageControl1->addTab(QuerysDesigner, QStringLiteral("QuerysDesigner"));
}

void TZEPBuilderFrm::BuildButtonStrip() {
  auto *strip = new QHBoxLayout;
  strip->setContentsMargins(8, 6, 8, 6);
  BitBtn1 = BitBtn(this, "BitBtn1", "OK", BuilderIcons::Ok());
  BitBtn2 = BitBtn(this, "BitBtn2", "Abort", BuilderIcons::Abort());
  BitBtn3 = BitBtn(this, "BitBtn3", "Help", BuilderIcons::Help());
  strip->addStretch();
  strip->addWidget(BitBtn1);
  strip->addWidget(BitBtn2);
  strip->addWidget(BitBtn3);
  static_cast<QVBoxLayout *>(layout())->addLayout(strip);
}

void TZEPBuilderFrm::ConnectHandlers() {
  const auto guarded = [this](void (TZEPBuilderFrm::*handler)()) {
    return [this, handler] { Guarded([&] { (this->*handler)(); }); };
  };
  connect(SqlPageControl, &QTabWidget::currentChanged, this,
          guarded(&TZEPBuilderFrm::SqlPageControlChange));
  connect(BitBtn1, &QPushButton::clicked, this, guarded(&TZEPBuilderFrm::BitBtn1Click));
  connect(BitBtn2, &QPushButton::clicked, this, guarded(&TZEPBuilderFrm::BitBtn2Click));
  connect(EditDGBtn, &QToolButton::clicked, this, guarded(&TZEPBuilderFrm::EditDGBtnClick));
  connect(AddLnkBtn, &QToolButton::clicked, this, guarded(&TZEPBuilderFrm::AddLnkBtnClick));
  connect(SpeedButton1, &QToolButton::clicked, this, guarded(&TZEPBuilderFrm::SpeedButton1Click));
  ConnectDesignCommands(*this);
}

void TZEPBuilderFrm::FormCreate() {
  PageControl1->setTabVisible(PageControl1->indexOf(DataModuleDesigner), false);
  PageControl1->setCurrentWidget(QuerysDesigner);
  SqlPageControl->setCurrentWidget(JoinsPage);
  TableAliasCounter = 0;
  SetDiagramActor(EditActor);
  DataModuleDesigner->DCDiagramBox->SetActor(&DCEditActor);
}

void TZEPBuilderFrm::MakeCurrent() {
  CurrentBuilderFrm = this;
  QuerysRef.SetMessenger(this);
  QuerysRef.SetDiagram(this);
}

// --- Connection ---

void TZEPBuilderFrm::ApplyDatabaseName(const std::string &databaseName) {
  RelationsRef.ApplyDatabaseName(databaseName);
}

void TZEPBuilderFrm::ApplyUserName(const std::string &userName) {
  RelationsRef.ApplyUserName(userName);
}

void TZEPBuilderFrm::ApplyPassword(const std::string &password) {
  RelationsRef.ApplyPassword(password);
}

void TZEPBuilderFrm::OpenCatalog() {
  RelationsRef.OpenCatalog();
}

void TZEPBuilderFrm::CloseCatalog() noexcept {
  RelationsRef.CloseCatalog();
}

// --- Page change, OK, Abort, closing ---

void TZEPBuilderFrm::SqlPageControlChange() {
  const QWidget *shown = SqlPageControl->currentWidget();
  if (shown == nullptr)
    return;
  QuerysRef.ShowAllJoins();
  QuerysRef.ShowAllUsedFields();
  if (shown == WherePage) {
    std::vector<std::string> baseTexts;
    for (const std::string &entry : AvailableColumnsList())
      baseTexts.push_back(ColumnBaseText(entry));
    WherePage->SetExpressionLists(baseTexts);
  } else if (shown == GroupByPage || shown == OrderByPage) {
    QuerysRef.ShowDimensions();
  } else if (shown == HavingPage) {
    QuerysRef.ShowAggregations();
  } else if (shown == SqlPage) {
    // Never leave an old statement standing when the generation fails.
    SqlPage->SetSql(std::string());
    SqlPage->SetSql(QuerysRef.BuildSQL());
  }
  if (QuerysRef.VirtualUsedFields.Active())
    QuerysRef.VirtualUsedFields.Refresh();
}

void TZEPBuilderFrm::BitBtn1Click() {
  BuilderResultText = QuerysRef.BuildSQL();
  BuilderClosePermission = !BuilderResultText.empty();
  TryClose(mrOk);
}

void TZEPBuilderFrm::BitBtn2Click() {
  BuilderClosePermission = true;
  TryClose(mrAbort);
}

bool TZEPBuilderFrm::FormCloseQuery() const {
  return BuilderClosePermission;
}

void TZEPBuilderFrm::TryClose(int modalResult) {
  if (FormCloseQuery())
    done(modalResult);
}

void TZEPBuilderFrm::reject() {
  TryClose(mrCancel);
}

// --- Diagram mode ---

void SetUpDiagramBox(TDCDiagramBox &box) {
  box.resize(DiagramSide, DiagramSide);
  box.SetColor(clBtnShadow);
  box.SetScale(100);
  box.SetShowGrid(false);
  box.SetGridStep(50);
  box.SetSnapToGrid(false);
  box.SetShowDiagramHint(false);
  box.SetDiagramHintPause(1000);
  box.SetImmediateRedraw(false);
  box.SetDataUpdate(duAutomatic);
  box.SetSaveOptions(soDiagram | soStyles);
  box.OnError = [](const std::exception &error) { ShowComponentError(error.what()); };
}

void TZEPBuilderFrm::SetDiagramActor(TDCActor &actor) {
  DiagramBox->SetActor(&actor);
  if (&actor == &EditActor)
    EditDGBtn->setChecked(true);
  else if (&actor == &AddEdgeActor)
    AddLnkBtn->setChecked(true);
  else if (&actor == &ZoomActor)
    SpeedButton1->setChecked(true);
}

void TZEPBuilderFrm::EditDGBtnClick() {
  SetDiagramActor(EditActor);
}

void TZEPBuilderFrm::AddLnkBtnClick() {
  SetDiagramActor(AddEdgeActor);
}

void TZEPBuilderFrm::SpeedButton1Click() {
  SetDiagramActor(ZoomActor);
}

// --- Shared operations ---

std::string TZEPBuilderFrm::ColumnBaseText(const std::string &entry) {
  return ::ColumnBaseText(entry);
}

void TZEPBuilderFrm::RowMoveUp(TMemTable &table, const std::string &positionField) {
  ::RowMoveUp(table, positionField);
}

void TZEPBuilderFrm::RowMoveDown(TMemTable &table, const std::string &positionField) {
  ::RowMoveDown(table, positionField);
}

std::vector<std::string> TZEPBuilderFrm::AvailableColumnsList() const {
  std::vector<std::string> entries;
  QListWidget *list = ColumnsPage->AvailableColumns;
  for (int i = 0; i < list->count(); ++i)
    entries.push_back(list->item(i)->text().toStdString());
  return entries;
}

void TZEPBuilderFrm::AddAvailableColumn(const std::string &entry) {
  ColumnsPage->AvailableColumns->addItem(QString::fromStdString(entry));
}

bool TZEPBuilderFrm::RemoveAvailableColumn(const std::string &entry) {
  QListWidget *list = ColumnsPage->AvailableColumns;
  const QString text = QString::fromStdString(entry);
  for (int i = 0; i < list->count(); ++i) {
    if (list->item(i)->text() == text) {
      delete list->takeItem(i);
      return true;
    }
  }
  return false;
}

void TZEPBuilderFrm::SetAvailableColumns(const std::vector<std::string> &entries) {
  QListWidget *list = ColumnsPage->AvailableColumns;
  list->clear();
  for (const std::string &entry : entries)
    list->addItem(QString::fromStdString(entry));
}

// --- The model's messenger and diagram ---

void TZEPBuilderFrm::ShowMessage(const std::string &text) {
  Messenger().ShowMessage(text);
}

bool TZEPBuilderFrm::AskYesNo(const std::string &text) {
  return Messenger().AskYesNo(text);
}

bool TZEPBuilderFrm::DeleteObjectById(std::int32_t id) {
  TDCObject *found = DiagramBox->FindObject(id);
  return found != nullptr && DiagramBox->DeleteObject(found);
}

void TZEPBuilderFrm::Redraw() {
  DiagramBox->Redraw();
}

namespace {

TDCStyleLibrary &BuilderStyles() {
  if (StyleLibrary == nullptr)
    throw std::runtime_error("The style library of the query builder is not loaded");
  return *StyleLibrary;
}

} // namespace

void TZEPBuilderFrm::SaveDiagram(const std::string &fileName) {
  DiagramBox->SaveToFile(fileName, BuilderStyles());
}

void TZEPBuilderFrm::LoadDiagram(const std::string &fileName) {
  LoadDesignDiagram(*this, fileName, BuilderStyles());
}

TQuerysDiagramContent TZEPBuilderFrm::ReadDiagramFile(const std::string &fileName) {
  return ReadDesignDiagram(fileName);
}
