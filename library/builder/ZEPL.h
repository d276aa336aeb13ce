#pragma once
// TZEPBuilderFrm: the modal window in which one query is built. The library's run
// creates one window per run, makes it the current builder window of the query model,
// connects the catalog, shows it modally and destroys it afterwards.
//
// Everything the user builds lives in the query model; the window owns only its
// controls, its diagram, the actors and the state of one run. Its parts live in units of
// their own: the model's messenger and diagram (BuilderDiagramAdapter.h), the joins drawn
// and placed on the diagram (BuilderJoinDrawing.h), the undo history
// (BuilderHistoryControl.h), the diagram's view with its zoom (BuilderDiagramView.h), the
// design commands (BuilderDesignCommands.h), what OK, Abort and closing return with the
// close permission and the result text (BuilderCloseControl.h) and Escape in an editor
// (BuilderEditorEscape.h).
//
// The pages live in their own units (BuilderTablesPage.h, BuilderColumnsPage.h,
// BuilderJoinsPage.h, BuilderConditionPage.h, BuilderOrderPage.h, BuilderSqlPage.h);
// the hidden "Data Module" page in BuilderDataModulePage.h. They work on the window's
// builder context (BuilderContext.h), never on the window. A page with something to do
// when shown has a shown hook (TShownHook). The window wires its diagram's events: drops
// go to the Tables page, lines drawn in add-link mode become joins (TJoinDrawing).
//
// Every handler connected to a control runs inside the guard (TGuard.h): a component
// error is shown and ends only that action. The handler methods themselves let errors
// pass, so that the run and the tests see them. Tests find the controls by their object
// names, which are the names of the system's own controls.
//
// The window keeps the undo history of its run (TBuilderHistoryControl): every action of
// the user that changes the query is a step. A new window starts an empty history.
#include "BuilderCloseControl.h"
#include "BuilderContext.h"
#include "BuilderDesignCommands.h"
#include "BuilderDiagramAdapter.h"
#include "BuilderDiagramPicture.h"
#include "BuilderErrorTexts.h"
#include "BuilderHistoryControl.h"
#include "BuilderJoinDrawing.h"
#include "BuilderToolBar.h"
#include "BuilderWidgets.h"
#include "DCActors.h"

#include <QDialog>
#include <QString>

#include <cstdint>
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
class TDiagramView;
class TEditorEscape;
class TFindingMarks;
class TJoinsPage;
class TMemTable;
class TOrderPage;
class TQuerysDM;
class TRelationsDM;
class TSqlPage;
class TWindowPlace;
class TTablesPage;

class TZEPBuilderFrm : public QDialog, private TBuilderWindowServices {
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

  // Makes this the query model's window: its messages and diagram requests go to the
  // window's adapter (DiagramAdapter) from now on.
  void MakeCurrent();
  // The model's messenger and diagram while this window is current.
  TBuilderDiagramAdapter &DiagramAdapter() { return FAdapter; }

  // The SQL text of the last OK; empty before.
  const std::string &ResultText() const { return FCloseControl.ResultText(); }
  // Opens with the host's statement taken into the design (ImportStatement). A statement
  // that cannot be taken leaves the design empty: the Sql page shows the text as typed,
  // with the reason and its place. Needs the connected catalog and the open model.
  void StartWithStatement(const std::string &sql);
  // The name of the join whose edge was drawn last (0 before any).
  int PendingJoinNumber() const { return FJoinDrawing.PendingJoinNumber(); }
  // The file dialogs of the design commands; empty functions stand for the standard ones.
  void SetDesignFileDialogs(TDesignFileDialog saveDialog, TDesignFileDialog openDialog);
  // The dialogs of "Export diagram..." and "Print diagram..."; empty functions stand for the
  // standard ones.
  void SetPictureDialogs(TPictureFileDialog exportDialog, TPrintDialog printDialog);

  // --- Handlers ---
  // The page shown by SqlPageControl changed: lift the view restrictions, then let the
  // page shown set its own (its shown hook, TShownHook).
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
  // Save (SpeedButton3, Ctrl+S), Save As (SaveAsBtn, Ctrl+Shift+S) and Open (SpeedButton2,
  // Ctrl+O) a design (TDesignCommands).
  void SpeedButton3Click();
  void SaveAsBtnClick();
  void SpeedButton2Click();
  // The base name of the design opened or last saved; empty before.
  const std::string &DesignBase() const { return FDesignCommands.Base(); }
  // "Join related relations when placed" (JoinOnPlaceBtn) was switched: remembered in the
  // user's settings (JoinOnPlaceSetting) for every window from now on. Off by default.
  void JoinOnPlaceBtnClick(bool checked);
  // Where the switch is remembered: QSettings(organization, application), key.
  static constexpr const char *GroupAllQuestion = TBuilderCloseControl::GroupAllQuestion;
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
  // Makes actor the diagram's actor and shows its mode button down (none for an actor
  // without a button). The mode buttons: edit (EditDGBtn), add link (AddLnkBtn), zoom
  // (SpeedButton1).
  void SetDiagramActor(TDCActor &actor);
  // The run's undo history; its Limit is the number of steps kept. Undo (UndoBtn, Ctrl+Z)
  // and redo (RedoBtn, Ctrl+Shift+Z, Ctrl+Y) restore its steps (TBuilderHistoryControl).
  TQuerysHistory &History() { return FHistoryControl.History(); }
  void UndoBtnClick();
  void RedoBtnClick();

  // --- The diagram's actors ---
  TDCEditActor &EditActor() { return FEditActor; }
  TDCAddEdgeActor &AddEdgeActor() { return FAddEdgeActor; }
  TDCZoomActor &ZoomActor() { return FZoomActor; }

protected:
  // The close box and Escape outside an editor: closes with mrCancel when the close query
  // allows it (else says why) and, while the query has a relation, the user confirms
  // "Discard this query?". Abort discards without asking.
  void reject() override;
  // Escape inside an editor of the window cancels that edit only (TEditorEscape).
  void keyPressEvent(QKeyEvent *event) override;
  // The first show gives the window the place, size and state the last one closed with
  // (GeometrySetting, SplitterSetting; TWindowPlace), else it is placed over its parent,
  // else over the application's active window (the host's). A window whose diagram is
  // empty then shows the Tables page. Every close remembers them (done). Until the user
  // moves the splitter under the diagram, the diagram and the pages share its height.
  void showEvent(QShowEvent *event) override;
  void done(int result) override;

private:
  // --- Services to the pages ---
  void ReturnToEditMode() override;
  void ShowSqlPage() override;
  // With JoinOnPlaceBtn down: the joins of the placed relation (TJoinDrawing::JoinPlaced),
  // all in the placing's step.
  void RelationPlaced(TDCCustomVertex &vertex) override;
  void StepTaken(const std::string &name) override;
  void ShowStatus(const std::string &text) override;

  // While the Sql page shows, a change of the query generates its statement again once the
  // window's own loop runs (after the action that changed it).
  void QueueRegeneration();

  void BuildDesignerPage();
  void ConnectHandlers();
  void FormCreate();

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
  TPictureFileDialog FExportDialog;
  TPrintDialog FPrintDialog;
  bool FRegenerationQueued = false;

  // --- Controls; each carries its member's name (without the F) as object name ---
  TBuilderToolBar FBar;
  QTabWidget *FPageControl1 = nullptr;
  QWidget *FQuerysDesigner = nullptr;
  TDataModulePage *FDataModuleDesigner = nullptr;
  TFindingMarks *FFindingMarks = nullptr; // over DiagramBox
  QSplitter *FDesignerSplitter = nullptr; // the diagram above, SqlPageControl below
  QScrollArea *FDiagramScrl = nullptr;
  TDCDiagramBox *FDiagramBox = nullptr;
  TDiagramView *FDiagramView = nullptr;
  TWindowPlace *FPlace = nullptr;
  TEditorEscape *FEditorEscape = nullptr;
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
  TBuilderButtonStrip FStrip;

  // Made with the diagram box, before the pages.
  TBuilderContext FContext;
  TBuilderDiagramAdapter FAdapter;
  TBuilderHistoryControl FHistoryControl;
  TJoinDrawing FJoinDrawing;
  TDesignCommands FDesignCommands;
  TBuilderCloseControl FCloseControl;
};
