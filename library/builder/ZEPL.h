#pragma once
// TZEPBuilderFrm: the modal window in which one query is built. The library's run
// creates one window per run, makes it the current builder window of the query model,
// connects the catalog, shows it modally and destroys it afterwards.
//
// Everything the user builds lives in the query model; the window owns only its
// controls, its diagram, the actors and the state of one run (the join being drawn, the
// close permission, the result text). It is the model's messenger (handing every
// message on to the messenger it was given) and its diagram.
//
// The pages live in their own units (BuilderTablesPage.h, BuilderColumnsPage.h,
// BuilderJoinsPage.h, BuilderConditionPage.h, BuilderOrderPage.h, BuilderSqlPage.h);
// the hidden "Data Module" page in BuilderDataModulePage.h. They work on the window's
// builder context (BuilderContext.h), never on the window. The window wires its diagram's
// events: drops go to the Tables page, lines drawn in add-link mode become joins here.
//
// Every handler connected to a control runs inside the guard (TGuard.h): a component
// error is shown and ends only that action. The handler methods themselves let errors
// pass, so that the run and the tests see them. Tests find the controls by their object
// names, which are the names of the system's own controls.
//
// The window keeps the undo history of its run (QuerysHistory.h): every action of the
// user that changes the query is a step, named by the page or gesture that took it; a
// table change that no named action claims (a grid cell stored) becomes a step of its own
// once the window is back in its own event loop. A new window starts an empty history.
#include "BuilderContext.h"
#include "BuilderDesignCommands.h"
#include "BuilderErrorTexts.h"
#include "BuilderWidgets.h"
#include "DCActors.h"
#include "QuerysHistory.h"
#include "QuerysUI.h"

#include "BuilderDiagramPicture.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QButtonGroup;
class QLabel;
class QPushButton;
class QScrollArea;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QToolButton;
class TColumnsPage;
class TConditionPage;
class TDataModulePage;
class TFindingMarks;
class TDCCustomEdge;
class TDCCustomVertex;
class TDCObject;
class TJoinsPage;
struct TQueryJoinCondition;
using TJoinCondition = TQueryJoinCondition;
class TMemTable;
class TOrderPage;
class TQuerysDM;
class TRelationsDM;
class TSqlPage;
class TTablesPage;
enum class TDCMode : std::uint8_t;

class TZEPBuilderFrm : public QDialog,
                       public TQuerysMessenger,
                       public TQuerysDiagram,
                       private TBuilderWindowServices {
  Q_OBJECT
public:
  // The window works on these, which must outlive it: the query model, the catalog, the
  // builder's style library and the messenger through which it talks to the user. It
  // opens nothing: the run connects the catalog and opens the model tables. A new window
  // starts the model's alias counter at 0.
  TZEPBuilderFrm(TQuerysDM &querys, TRelationsDM &relations, TDCStyleLibrary &styles,
                 TMessenger &messenger, QWidget *parent = nullptr);
  // Destroys its pages and controls while it is still whole, then stops being the model's
  // window, if it is.
  ~TZEPBuilderFrm() override;

  TQuerysDM &Querys() const { return FQuerys; }
  TRelationsDM &Relations() const { return FRelations; }
  const TBuilderContext &Context() const { return FContext; }

  // Makes this the query model's window: its messages and diagram requests come here
  // from now on.
  void MakeCurrent();

  // The SQL text of the last OK; empty before.
  const std::string &ResultText() const { return FResultText; }
  // Opens with the host's statement taken into the design (ImportStatement). A statement
  // that cannot be taken leaves the design empty: the Sql page shows the text as typed,
  // with the reason and its place. Needs the connected catalog and the open model.
  void StartWithStatement(const std::string &sql);
  // The name of the join whose edge was drawn last (0 before any).
  int PendingJoinNumber() const { return FPendingJoinNumber; }
  // The file dialogs of the design commands; empty functions stand for the standard ones.
  void SetDesignFileDialogs(TDesignFileDialog saveDialog, TDesignFileDialog openDialog);
  // The dialogs of "Export diagram..." and "Print diagram..."; empty functions stand for the
  // standard ones.
  void SetPictureDialogs(TPictureFileDialog exportDialog, TPrintDialog printDialog);

  // --- Handlers ---
  // The page shown by SqlPageControl changed: lift the view restrictions, then set the
  // page's own (dimensions for GroupBy and Order By, aggregates for Having), rebuild the
  // Where page's expression lists, or generate the statement into the Sql page's editor.
  void SqlPageControlChange();
  // OK: generate, keep the text as the result, and close with OK when it is not empty.
  // When aggregates stand beside dimension columns that are not grouped, the user is
  // first offered to group by all dimensions (GroupAllQuestion).
  void BitBtn1Click();
  // Abort: allow closing and close with Abort.
  void BitBtn2Click();
  // The close query of every way of closing: allowed exactly when the close permission
  // is true. It is true in a new window; only OK and Abort change it.
  bool FormCloseQuery() const;
  // Whether the query has anything to lose: a relation on the diagram.
  bool HasQuery() const;
  // The mode buttons: edit, add link, zoom.
  void EditDGBtnClick();
  void AddLnkBtnClick();
  void SpeedButton1Click();
  // Zoom to fit (ZoomToFitBtn, Ctrl+9): the zoom at which the whole diagram fits the
  // view, at most 100 %, and the view scrolled to it. Ctrl+0 shows 100 % and also scrolls
  // to the diagram (ScrollToDiagram).
  void ZoomToFitBtnClick();
  // Save a design (SpeedButton3, also Ctrl+S): the query with its available columns and
  // diagram under the chosen file's base name (DesignBaseName); the status line then says
  // "Saved orders.qrb" (the index file's name). A cancelled dialog changes nothing and
  // says nothing.
  void SpeedButton3Click();
  // Save As (SaveAsBtn, Ctrl+Shift+S): always asks for the name. Replacing a design other
  // than the one opened or last saved asks "The design orders.qrb exists already. Replace
  // it?" first. Save (SpeedButton3, Ctrl+S) saves over the design opened or last saved in
  // this window without a dialog, and is Save As while there is none.
  void SaveAsBtnClick();
  // The base name of the design opened or last saved; empty before.
  const std::string &DesignBase() const { return FDesignBase; }
  // Load a design (SpeedButton2, also Ctrl+O) beside what the window shows; the status
  // line then says "Opened orders.qrb". A design whose diagram fails to load leaves the
  // window as after loading an empty design; any other failure changes nothing. A failure
  // names the design and the file at fault, not the query's tables.
  void SpeedButton2Click();
  // "Export diagram..." (ExportDiagramBtn) and "Print diagram..." (PrintDiagramBtn): the
  // diagram as the canvas shows it, at its zoom.
  void ExportDiagramBtnClick();
  void PrintDiagramBtnClick();
  // A line drawn from source to target in add-link mode: makes a join through the link
  // options dialog and answers its edge, or none when the join was refused or cancelled.
  // A line drawn from a field line of one box to a field line of the other opens the
  // dialog with that pair entered (FIELD = FIELD, AND); from or to anything else of a box
  // it opens with the pairs of the relations' foreign key, if any.
  std::unique_ptr<TDCCustomEdge> AddEdgeActorCreateEdge(TDCCustomVertex *source,
                                                        TDCCustomVertex *target, TDCPoint startP,
                                                        TDCPoint endP);
  // "Join related relations when placed" (JoinOnPlaceBtn) was switched: remembered in the
  // user's settings (JoinOnPlaceSetting) for every window from now on. Off by default.
  void JoinOnPlaceBtnClick(bool checked);
  // Where the switch is remembered: QSettings(organization, application), key.
  static const char *const GroupAllQuestion;
  static const char *const SettingsOrganization;
  static const char *const SettingsApplication;
  static const char *const JoinOnPlaceSetting;
  // The number of undo steps a window keeps (TQuerysHistory::DefaultLimit when unset; at
  // least 1), read when the window is made.
  static const char *const UndoStepsSetting;
  // The window's place, size and state (maximized or not) and the diagram's share of its
  // height as the splitter was moved, saved when a window closes and taken by the next.
  static const char *const GeometrySetting;
  static const char *const SplitterSetting;
  // Every object added to the diagram: a join edge just drawn is recorded as its join's
  // ASSOCEDGE; then the diagram returns to edit mode.
  void DiagramBoxAfterAddObject(TDCObject *object, TDCMode mode);
  // Makes actor the diagram's actor and shows its mode button down (none for an actor
  // without a button).
  void SetDiagramActor(TDCActor &actor);
  // Undo (UndoBtn, Ctrl+Z) and redo (RedoBtn, Ctrl+Shift+Z, Ctrl+Y): an edit left open in
  // the Where or Having editors is dropped with them, pending table edits are stored or
  // dropped (TQuerysHistory), then the state is restored and the shown page refreshed.
  void UndoBtnClick();
  void RedoBtnClick();
  // The run's undo history; its Limit is the number of steps kept.
  TQuerysHistory &History() { return FHistory; }

  // --- The diagram's actors ---
  TDCEditActor &EditActor() { return FEditActor; }
  TDCAddEdgeActor &AddEdgeActor() { return FAddEdgeActor; }
  TDCZoomActor &ZoomActor() { return FZoomActor; }

  // --- The query model's messenger: hands on to the window's messenger ---
  void ShowMessage(const std::string &text) override;
  bool AskYesNo(const std::string &text) override;

  // --- The query model's diagram ---
  bool DeleteObjectById(std::int32_t id) override;
  bool HasObject(std::int32_t id) const override;
  void Redraw() override;
  std::string SaveDiagram() override;
  std::unique_ptr<TQuerysDiagramFile> ReadDiagramFile(const std::string &fileName) override;
  void LoadDiagram(TQuerysDiagramFile &file) override;
  std::string DiagramBytes() override;
  void RestoreDiagram(const std::string &bytes) override;

  // Steps of the undo history taken by the window's own gestures (StepTaken).
  void TakeStep(const std::string &name);

protected:
  // The close box and Escape outside an editor: closes with mrCancel when the close query
  // allows it (else says why) and, while the query has a relation, the user confirms
  // "Discard this query?". Abort discards without asking.
  void reject() override;
  // Escape inside an editor of the window cancels that edit only: the editor gets back
  // the text it held when it took the focus, and the window stays open.
  void keyPressEvent(QKeyEvent *event) override;
  // Ctrl + the mouse wheel over the diagram zooms it (ZoomAt). A new height of the
  // splitter under the diagram is shared out (ShareDesignerHeight) until the user moves it.
  bool eventFilter(QObject *watched, QEvent *event) override;
  // The first show gives the window the place, size and state the last one closed with
  // (GeometrySetting, SplitterSetting); without them it places the window (PlaceWindow)
  // over its parent, else over the application's active window (the host's), else in the
  // middle of the screen. A window whose diagram is empty then shows the Tables page.
  // Every close remembers them (done).
  void showEvent(QShowEvent *event) override;
  void done(int result) override;

private:
  // --- Services to the pages ---
  void ReturnToEditMode() override;
  void ShowSqlPage() override;
  // With JoinOnPlaceBtn down: joins the placed relation by every foreign key between it
  // and a box on the diagram (either way, also a second box of the same relation), each
  // as a line drawn from the key's holder and confirmed with the key's pairs would
  // (MakeJoin). Where two of them would reach one group of joined boxes (one pair joined
  // twice, or a ring closed), the user chooses which to make (TJoinChoiceFrm).
  void RelationPlaced(TDCCustomVertex &vertex) override;
  // Begins a join of source and target, lets enterConditions enter its conditions and
  // store it (answering false when the user cancelled), and answers its edge; the join
  // is removed again when it was cancelled or has no condition.
  std::unique_ptr<TDCCustomEdge> MakeJoin(TDCCustomVertex *source, TDCCustomVertex *target,
                                          TDCPoint startP, TDCPoint endP,
                                          const std::function<bool()> &enterConditions);
  // The condition of a line drawn from the field line at startP of source to the one at
  // endP of target; none unless both ends lie on field lines.
  std::vector<TJoinCondition> DrawnConditions(TDCCustomVertex *source, TDCPoint startP,
                                              TDCCustomVertex *target, TDCPoint endP) const;
  void StepTaken(const std::string &name) override;
  void ShowStatus(const std::string &text) override;

  // The name of the step of a drag on the diagram that has ended.
  std::string MovementStepName() const;
  // A table change outside any named action: a step once the window's own loop runs again.
  void QueueUnnamedStep();
  // What the query names that the connected database does not hold: "relation X, field
  // Y.Z", by the relations of the query and the fields its columns and joins use; empty
  // when nothing is missing or no catalog is open.
  std::string MissingFromCatalog();
  // Saves the design under base and remembers it as the window's design.
  void SaveDesign(const std::string &base);
  // While the Sql page shows, a change of the query generates its statement again once the
  // window's own loop runs (after the action that changed it).
  void QueueRegeneration();

  void RestoreStep(bool undo);
  void ShowHistory();

  void BuildToolBar();
  void BuildDesignerPage();
  // Gives the diagram and the pages their shares of the splitter's height (the pages at
  // least their smallest height).
  void ShareDesignerHeight();
  void BuildButtonStrip();
  // The status line at the left of the button strip.
  QWidget *BuildStatusLine();
  // Ctrl+Tab and Ctrl+Shift+Tab: the next and the previous page of SqlPageControl.
  void ConnectPageKeys();
  // Shows the page step places on (wrapping around); a focus on the pages moves to the
  // page shown.
  void StepPage(int step);
  void ConnectHandlers();
  void FormCreate();
  // Ends the modal run with modalResult when the close query allows it.
  void TryClose(int modalResult);
  // Sets the diagram's zoom to scale percent (within 10 to 400), keeping the diagram
  // point under pixel (of the diagram box) where it is in the view.
  // A zoom asked beyond the bounds the diagram is shown at already is refused in the
  // status line.
  void ZoomAt(int scale, QPoint pixel);
  // Scrolls the view so that the diagram's objects begin at its top left corner.
  void ScrollToDiagram();
  // Remembers the text of an editor of this window that just took the focus.
  void EditorFocused(QWidget *now);

  TQuerysDM &FQuerys;
  TRelationsDM &FRelations;
  bool FPlaced = false;
  // The messenger given, showing component errors in the window's words; every message
  // of the window, its pages and dialogs goes through it.
  TUserTextMessenger FUserMessenger;
  TMessenger &FMessenger;
  TDCEditActor FEditActor;
  TDCAddEdgeActor FAddEdgeActor;
  TDCZoomActor FZoomActor;
  TDesignFileDialog FSaveDialog;
  TDesignFileDialog FOpenDialog;
  TPictureFileDialog FExportDialog;
  TPrintDialog FPrintDialog;
  // The join whose edge is being added to the diagram.
  int FPendingJoinNumber = 0;
  bool FClosePermission = true;
  std::string FResultText;
  std::string FDesignBase;
  // The name of the step of the join being drawn ("join r0 and r1").
  std::string FPendingJoinStep;
  bool FRestoring = false;
  // While the joins of a placed relation are made: they belong to the placing's step.
  bool FStepsHeld = false;
  bool FUnnamedStepQueued = false;
  bool FRegenerationQueued = false;
  std::vector<std::pair<TMemTable *, int>> FHistorySubscriptions;
  // The editor that has the focus and its text when it took it (for Escape).
  QPointer<QWidget> FFocusedEditor;
  QString FFocusedEditorText;

  // --- Controls; each carries its member's name (without the F) as object name ---
  QWidget *FSpeedPanel = nullptr;
  QToolButton *FEditDGBtn = nullptr;
  QToolButton *FAddLnkBtn = nullptr;
  QToolButton *FSpeedButton1 = nullptr;
  QToolButton *FSpeedButton2 = nullptr; // load a design
  QToolButton *FSpeedButton3 = nullptr; // save a design
  QToolButton *FSaveAsBtn = nullptr;    // save a design under a name asked for
  QToolButton *FUndoBtn = nullptr;
  QToolButton *FRedoBtn = nullptr;
  QToolButton *FExportDiagramBtn = nullptr;
  QToolButton *FPrintDiagramBtn = nullptr;
  QToolButton *FJoinOnPlaceBtn = nullptr; // "Join related relations when placed", a switch
  QButtonGroup *FModeButtons = nullptr;
  QLabel *FZoomLabel = nullptr; // the diagram's zoom in percent
  QToolButton *FZoomToFitBtn = nullptr;
  QSize FDiagramSize; // the diagram box's size at 100 %
  QTabWidget *FPageControl1 = nullptr;
  QWidget *FQuerysDesigner = nullptr;
  TDataModulePage *FDataModuleDesigner = nullptr;
  TFindingMarks *FFindingMarks = nullptr; // over DiagramBox
  QSplitter *FDesignerSplitter = nullptr; // the diagram above, SqlPageControl below
  bool FSplitterMoved = false;            // by the user
  QScrollArea *FDiagramScrl = nullptr;
  TDCDiagramBox *FDiagramBox = nullptr;
  QTabWidget *FSqlPageControl = nullptr;
  TTablesPage *FTablesPage = nullptr;
  TColumnsPage *FColumnsPage = nullptr;
  TJoinsPage *FJoinsPage = nullptr;
  TConditionPage *FWherePage = nullptr;
  TOrderPage *FGroupByPage = nullptr;
  TConditionPage *FHavingPage = nullptr;
  TOrderPage *FOrderByPage = nullptr;
  TSqlPage *FSqlPage = nullptr;
  // The page shown before the last page change: leaving the Sql page with edits asks.
  const QWidget *FShownPage = nullptr;
  QPushButton *FBitBtn1 = nullptr; // OK
  QPushButton *FBitBtn2 = nullptr; // Abort
  QPushButton *FBitBtn3 = nullptr; // Help: the builder's help at this dialog's page (F1 too)
  QStatusBar *FStatusLine = nullptr;
  // What the connection says about its character sets (CharsetNote), shown in the status
  // line whenever no message is.
  QLabel *FCharsetNote = nullptr;

  // Made with the diagram box, before the pages.
  TBuilderContext FContext;
  TQuerysHistory FHistory;
};
