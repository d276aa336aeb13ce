#pragma once
// TZEPBuilderFrm: the modal window in which one query is built. The library's run
// creates one window per run, makes it the current builder window, hands it the
// connection values, opens the catalog, shows it modally and destroys it afterwards.
//
// Everything the user builds lives in the query model; the window owns only its
// controls, the diagram and the available columns list. It is the model's messenger
// (handing every message on to the current messenger, TMessenger.h) and its diagram.
//
// Every handler connected to a control runs inside the guard (TGuard.h): a component
// error is shown and ends only that action. The handler methods themselves let errors
// pass, so that the run and the tests see them.
//
// The pages live in their own units (BuilderTablesPage.h, BuilderColumnsPage.h,
// BuilderJoinsPage.h, BuilderConditionPage.h, BuilderOrderPage.h, BuilderSqlPage.h);
// the hidden "Data Module" page in BuilderDataModulePage.h. The window makes the diagram
// and its actors before the pages, so that a page may bind the diagram's events (drag
// and drop, AfterAddObject, the add-edge actor's OnCreateEdge) when it is made.
#include "DCActors.h"
#include "QuerysUI.h"

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

class QButtonGroup;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QToolButton;
class TColumnsPage;
class TConditionPage;
class TDataModulePage;
class TJoinsPage;
class TMemTable;
class TOrderPage;
class TQuerysDM;
class TRelationsDM;
class TSqlPage;
class TTablesPage;
class TZEPBuilderFrm;

// How the window's modal run ended: OK, the close box (or Escape), Abort.
enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3 };

// --- Library-wide state of the builder window, from load to unload ---
// The number in the next table alias ("r" + number); 0 whenever a window is created.
extern int TableAliasCounter;
// The join number whose edge is being added to the diagram.
extern int PendingJoinNumber;
// What the close query answers. True at load and never reset by a new window: only OK
// and Abort set it.
extern bool BuilderClosePermission;
// The SQL text of the last OK; cleared when the library is unloaded.
extern std::string BuilderResultText;
// The window through which the query model reaches the user and the diagram; null while
// no window is current.
extern TZEPBuilderFrm *CurrentBuilderFrm;

class TZEPBuilderFrm : public QDialog, public TQuerysMessenger, public TQuerysDiagram {
  Q_OBJECT
public:
  // The window works on these modules, which must outlive it. It opens nothing: the run
  // connects the catalog (OpenCatalog) and opens the model tables.
  TZEPBuilderFrm(TQuerysDM &querys, TRelationsDM &relations, QWidget *parent = nullptr);
  // Destroys its pages and controls while it is still whole, then stops being the
  // current builder window, if it is.
  ~TZEPBuilderFrm() override;

  TQuerysDM &Querys() const { return QuerysRef; }
  TRelationsDM &Relations() const { return RelationsRef; }

  // Makes this the current builder window: the model's messages and diagram requests
  // come here from now on.
  void MakeCurrent();

  // --- Preparing and ending a run ---
  // Each compares its value with the catalog connection's and, when it differs,
  // disconnects and assigns it.
  void ApplyDatabaseName(const std::string &databaseName);
  void ApplyUserName(const std::string &userName);
  void ApplyPassword(const std::string &password);
  // Connects the catalog and opens its two queries. The connection's error passes.
  void OpenCatalog();
  // Closes the catalog queries and disconnects. Never throws.
  void CloseCatalog() noexcept;

  // --- Handlers ---
  // The page shown by SqlPageControl changed: lift the view restrictions, then set the
  // page's own (dimensions for GroupBy and Order By, aggregates for Having), rebuild the
  // Where page's expression lists, or generate the statement into the Sql page's editor.
  void SqlPageControlChange();
  // OK: generate, keep the text as the result, and close with OK when it is not empty.
  void BitBtn1Click();
  // Abort: allow closing and close with Abort.
  void BitBtn2Click();
  // The close query of every way of closing: allowed exactly when the close permission
  // is true.
  bool FormCloseQuery() const;
  // The mode buttons: edit, add link, zoom.
  void EditDGBtnClick();
  void AddLnkBtnClick();
  void SpeedButton1Click();
  // Save and load a design (BuilderDesignCommands.h): the hidden SpeedButton3 and
  // SpeedButton2, also reached by Ctrl+S and Ctrl+O.
  void SpeedButton3Click();
  void SpeedButton2Click();
  // Makes actor the diagram's actor and shows its mode button down (none for an actor
  // without a button).
  void SetDiagramActor(TDCActor &actor);

  // --- Operations the pages share ---
  static std::string ColumnBaseText(const std::string &entry);
  void RowMoveUp(TMemTable &table, const std::string &positionField);
  void RowMoveDown(TMemTable &table, const std::string &positionField);

  // The available columns list: entries "alias.FIELD (RELATION)", in list order.
  std::vector<std::string> AvailableColumnsList() const;
  void AddAvailableColumn(const std::string &entry);
  // Removes the first entry equal to entry; false when there is none.
  bool RemoveAvailableColumn(const std::string &entry);
  void SetAvailableColumns(const std::vector<std::string> &entries);

  // --- The query model's messenger: hands on to the current messenger ---
  void ShowMessage(const std::string &text) override;
  bool AskYesNo(const std::string &text) override;

  // --- The query model's diagram ---
  bool DeleteObjectById(std::int32_t id) override;
  void Redraw() override;
  void SaveDiagram(const std::string &fileName) override;
  void LoadDiagram(const std::string &fileName) override;
  TQuerysDiagramContent ReadDiagramFile(const std::string &fileName) override;

  // --- The diagram's actors ---
  TDCEditActor EditActor;
  TDCAddVertexActor AddVertexActor; // never made the actor
  TDCAddEdgeActor AddEdgeActor;
  TDCZoomActor ZoomActor;
  // The actor of the data-module page's diagram.
  TDCEditActor DCEditActor;

  // --- Controls; each carries its member's name as object name ---
  QWidget *SpeedPanel = nullptr;
  QToolButton *EditDGBtn = nullptr;
  QToolButton *AddLnkBtn = nullptr;
  QToolButton *SpeedButton1 = nullptr;
  QToolButton *SpeedButton2 = nullptr; // load a design; hidden
  QToolButton *SpeedButton3 = nullptr; // save a design; hidden
  QButtonGroup *ModeButtons = nullptr;
  QTabWidget *PageControl1 = nullptr;
  QWidget *QuerysDesigner = nullptr;
  TDataModulePage *DataModuleDesigner = nullptr;
  QScrollArea *DiagramScrl = nullptr;
  TDCDiagramBox *DiagramBox = nullptr;
  QTabWidget *SqlPageControl = nullptr;
  TTablesPage *TablesPage = nullptr;
  TColumnsPage *ColumnsPage = nullptr;
  TJoinsPage *JoinsPage = nullptr;
  TConditionPage *WherePage = nullptr;
  TOrderPage *GroupByPage = nullptr;
  TConditionPage *HavingPage = nullptr;
  TOrderPage *OrderByPage = nullptr;
  TSqlPage *SqlPage = nullptr;
  QPushButton *BitBtn1 = nullptr; // OK
  QPushButton *BitBtn2 = nullptr; // Abort
  QPushButton *BitBtn3 = nullptr; // Help; no help file exists, so it does nothing

protected:
  // The close box and Escape: closes with mrCancel when the close query allows it.
  void reject() override;

private:
  void BuildToolBar();
  void BuildDesignerPage();
  void BuildButtonStrip();
  void ConnectHandlers();
  void FormCreate();
  // Ends the modal run with modalResult when the close query allows it.
  void TryClose(int modalResult);

  TQuerysDM &QuerysRef;
  TRelationsDM &RelationsRef;
};

// The settings of the builder's diagram canvases: 2000 by 2000 pixels in the button-shadow
// colour, scale 100, no grid (step 50, no snapping), no hints (pause 1000), outlines while
// dragging, automatic data update, files with diagram and styles. Errors raised while the
// canvas handles input are shown as the window's handlers show theirs.
void SetUpDiagramBox(TDCDiagramBox &box);
