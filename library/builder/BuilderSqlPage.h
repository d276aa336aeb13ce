#pragma once
// The page "Sql" of the builder window: the generated statement in the SQL editor
// GenQuerySql, and three commands over it. The window writes the editor and never reads
// it; the user may type into it, and the next time the page is shown the text is
// replaced.
//
// The statement may be typed or changed in the editor: the page marks it as edited, and
// Apply (Ctrl+Enter) takes it into the query (the boxes, joins and every part of the
// design), as one undo step; a statement that cannot be taken is named with its place,
// marked in the editor, and the query stays as it was. While the text is edited it is
// never replaced: before Check, Preview, OK, another page or closing, SettleEdits asks
// whether to apply the edits, discard them or stay.
//
// Check (F9) generates the statement, prepares it through the window's connection
// without running it and tells in the message line under the editor whether Firebird
// accepts it; a place Firebird names is marked in the editor. The "Plan" toggle shows the
// plan Firebird chose. Preview (F5) generates the statement and runs it on a worker
// thread in the connection's read-only transaction, showing its first rows (at most the
// row limit beside the button) in the grid under the editor; the window stays usable, a
// busy line counts the time and Cancel stops the statement. Copy (Ctrl+Shift+C) puts the
// generated statement on the clipboard.
//
// Parameters (":NAME" and "?") in conditions and expressions stay in the statement as
// markers: Check lists them, and Preview first asks for their values (the dialog
// "Parameter Values", filled with the values given before in this window) and binds them
// to the prepared statement. Abort there runs nothing and leaves the rows shown as they
// were.
//
// While a preview runs, nothing else on the window thread may use the connection (the
// client library would make it wait for the worker): Check and a second Preview are
// refused with a message, and hiding the page (another page shown, the window closed by
// any way) cancels the preview and waits for its worker first.
#include "BuilderContext.h"
#include "FrmParamValues.h"

#include <QElapsedTimer>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QHideEvent;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QSpinBox;
class QSplitter;
class QTableView;
class QTimer;
class QToolButton;
class QsciLexerSQL;
class QsciScintilla;
class TBuilderContext;
class TPreviewGridModel;
class TPreviewRun;
struct TFbCell;
struct TPreviewOutcome;

// What the page reaches of the builder context: the model, the catalog (Check, Preview), the
// messenger, the status line, and what taking a statement into the design reaches (TImportContext).
using TSqlPageContext =
    TContextPart<TReach::Querys, TReach::Relations, TReach::Styles, TReach::Messenger,
                 TReach::Diagram, TReach::Steps, TReach::Status>;

class TSqlPage : public QWidget, public TShownHook {
  Q_OBJECT
public:
  TSqlPage(const TBuilderContext &context, QWidget *parent);
  // Stops a running preview first.
  ~TSqlPage() override;

  // The rows a preview fetches unless the user sets another limit.
  static constexpr int DefaultRowLimit = 200;
  // The editor's indicator that marks the place Firebird names in its message.
  static constexpr int ErrorIndicator = 8;

  // --- Controls ---
  QToolButton *ApplyBtn = nullptr;   // Ctrl+Enter: takes the edited statement
  QLabel *EditedMark = nullptr;      // "edited" while the text differs from the query's
  QToolButton *CheckBtn = nullptr;   // F9
  QToolButton *PreviewBtn = nullptr; // F5
  QSpinBox *RowLimitEdit = nullptr;  // the most rows a preview fetches
  QToolButton *CopyBtn = nullptr;    // Ctrl+Shift+C
  QToolButton *PlanBtn = nullptr;    // toggle: shows PlanText
  QProgressBar *BusyBar = nullptr;   // shown while a preview runs
  QLabel *ElapsedLabel = nullptr;    // "Running 1.2 s"
  QToolButton *CancelBtn = nullptr;  // shown while a preview runs
  QSplitter *PreviewSplitter = nullptr;
  // Tab stops every 8 columns (at columns 9, 17, ...), SQL syntax colouring.
  QsciScintilla *GenQuerySql = nullptr;
  QsciLexerSQL *SqlSyntax = nullptr;
  QLabel *MessageLine = nullptr;
  QPlainTextEdit *PlanText = nullptr;
  QTableView *PreviewGrid = nullptr; // read-only; hidden until the first preview
  QLabel *RowsLine = nullptr;        // "200 rows shown, more available", "37 rows"

  // Replaces the editor's whole text; clears the error mark and the plan shown.
  void SetSql(const std::string &sql);
  // Generates the statement into the editor, as showing the page and every change of the
  // query while it shows do. The generation's refusals and questions are said in the
  // message line, not in boxes (a question counts as Yes here; OK asks it). When the
  // statement differs from the one generated before, a running preview is stopped and
  // the preview's rows are cleared.
  void Regenerate();
  // True while the page generates: the model's tables change under the generation.
  bool Generating() const { return FGenerating; }
  // Shown: generates the statement afresh (Regenerate).
  void Shown() override { Regenerate(); }
  // The editor holds text the user typed that the query does not hold yet.
  bool Edited() const { return FEdited; }
  // With edits pending: asks whether to apply them (Yes), else whether to discard them
  // (Yes), else the user stays. Answers whether the action that asked may go on: after an
  // Apply that took the statement or after discarding, and at once without edits.
  bool SettleEdits();
  // Puts text into the editor as typed (for the host's statement and tests): marked as
  // edited, not yet applied.
  void TypeSql(const std::string &text);
  // The rows the grid shows.
  const TPreviewGridModel &PreviewRows() const { return *FGridModel; }
  bool PreviewRunning() const;
  // Cancels a running preview and waits until its worker has ended; the grid keeps the
  // rows fetched before. Does nothing when none runs.
  void StopPreview();

  // Said in the status line when Check or Preview found the connection lost (the server
  // stopped answering, the network failed) and connected again before going on.
  static const char *const ReconnectedText;

  // --- Handlers ---
  // Takes the editor's text into the query; answers whether it was taken.
  bool ApplyBtnClick();
  void CheckBtnClick();
  void PreviewBtnClick();
  void CopyBtnClick();
  void CancelBtnClick();
  void PlanBtnToggled(bool shown);

protected:
  // A page hidden by the program (another page shown, the window closed) stops its
  // preview; a window only minimised keeps it running.
  void hideEvent(QHideEvent *event) override;

private:
  void BuildToolBar();
  // Before Check or Preview: a lost or closed connection is opened again, once, with the
  // catalog; false, with the reason on the message line, when that fails.
  bool Reconnected();
  // Regenerate, answering the statement; empty when the generation refused (the message
  // line says why).
  std::string Generate();
  void ShowLine(const QString &text, bool error);
  void MarkPlace(int line, int column);
  void ClearMark();
  void SetEdited(bool edited);
  void SetBusy(bool busy);
  // Served on the window thread whenever the worker has something new.
  void PreviewProgress();
  void FinishPreview();
  // Adds rows to the preview grid; the first rows of a run fit the columns to them
  // (FitPreviewColumns).
  void AppendPreviewRows(std::vector<std::vector<TFbCell>> &&rows);
  // Each column as wide as its caption, and as its shown texts up to MaxPreviewColumnWidth,
  // so that no caption is cut and one long text does not push the others out of view.
  void FitPreviewColumns();
  void Tick();

  const TSqlPageContext FContext;
  TPreviewGridModel *FGridModel = nullptr;
  std::unique_ptr<TPreviewRun> FPreview;
  bool FCaptionsShown = false;
  // The statement generated last, to which the preview's rows belong.
  std::string FGeneratedSql;
  // The parameter values given to Preview, kept for the window's life.
  TParamValues FParamValues;
  bool FGenerating = false;
  bool FCancelling = false;
  bool FEdited = false;
  bool FSettingText = false; // the page writes the editor: no edit of the user's
  QElapsedTimer FStarted;
  QTimer *FTicker = nullptr;
};
