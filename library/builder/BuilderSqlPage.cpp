/*
 * Serves the Sql page: it keeps the editor in step with the statement the design generates, and
 * runs Apply, Check, Copy and Preview over it. Check, Preview and Copy go through Generate, which
 * also drops preview rows that belong to an earlier statement; Check and Preview first call
 * SettleEdits and then Reconnected. A preview lives in FPreview: its worker queues PreviewProgress
 * on the window thread, which moves captions and rows into the grid model and calls FinishPreview
 * at the end. FEdited decides whether the page may overwrite the editor, and FSettingText tells
 * its own writes from the user's typing. The widgets and the timer must exist before the
 * constructor's closing SetEdited and SetBusy calls.
 */
#include "BuilderSqlPage.h"

#include "BuilderFieldTypes.h"

#include "BuilderContext.h"
#include "BuilderImport.h"
#include "BuilderSqlPagePreview.h"
#include "BuilderWidgets.h"
#include "DMQuerys.h"
#include "DMRelations.h"
#include "FbSqlParams.h"
#include "FrmParamValues.h"
#include "QuerysChecks.h"
#include "SqlTokens.h"
#include "TFbError.h"
#include "TGuard.h"

#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScopeGuard>
#include <QShortcut>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char *const PreviewRunningText = "A preview is already running";
const char *const CheckWhileRunningText =
    "A preview is running: cancel it or wait until it ends before checking";
const char *const NoStatementText = "No statement";
const char *const ApplyQuestion =
    "The statement on the Sql page was edited and not applied. Apply it now?";
const char *const DiscardEditsQuestion =
    "Discard the edits to the statement? (No stays on the Sql page.)";
const char *const CopiedText = "Statement copied to the clipboard";
const char *const NoPlanText = "Firebird reports no plan for this statement";
constexpr int MaxRowLimit = 1000000;
// Period of FTicker in milliseconds: it refreshes the elapsed time, shown in tenths of a second,
// and sets how often a cancel is sent again.
constexpr int TickMilliseconds = 100;
// How wide a preview column grows for its texts (pixels); wider texts are elided.
constexpr int MaxPreviewColumnWidth = 320;

// Takes the generation's messages while the page generates: they go to the message line.
// A question (the cross select) is put there as a warning and answered Yes, so that the
// statement is shown; OK asks it in a box.
class TLineMessenger : public TQuerysMessenger {
public:
  void ShowMessage(const std::string &text) override { Texts.push_back(text); }
  bool AskYesNo(const std::string &text) override {
    Texts.push_back(text);
    return true;
  }
  // Kept in the order they came; Generate adds the catalog's warnings behind them and shows all of
  // them on the message line.
  std::vector<std::string> Texts;
};

QString RowsText(std::size_t rows) {
  return rows == 1 ? QStringLiteral("1 row") : QStringLiteral("%1 rows").arg(rows);
}

// Columns ID and NAME give "2 output columns: ID, NAME". The names are filled in last, so a "%1"
// inside a column name is not taken for a place to fill.
QString ColumnsText(const std::vector<std::string> &columns) {
  QStringList names;
  for (const std::string &name : columns)
    names << QString::fromUtf8(name);
  return QStringLiteral("%1 output column%2: %3")
      .arg(columns.size())
      .arg(columns.size() == 1 ? "" : "s")
      .arg(names.join(QStringLiteral(", ")));
}

QToolButton *CommandButton(QWidget *parent, const char *name, const QIcon &icon,
                           const char *caption, const QKeySequence &key, const char *hint) {
  QToolButton *button = NamedToolButton(parent, name, icon);
  button->setText(QString::fromLatin1(caption));
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setIconSize(QSize(16, 16));
  // Must come after setText, which replaces the button's shortcut with the one its text defines,
  // or with none.
  if (!key.isEmpty())
    button->setShortcut(key);
  button->setToolTip(key.isEmpty()
                         ? QString::fromLatin1(hint)
                         : QStringLiteral("%1 (%2)").arg(QString::fromLatin1(hint),
                                                         key.toString(QKeySequence::NativeText)));
  return button;
}

// "1 parameter: :CITY", "2 parameters: :CITY, ?1"; empty without parameters.
QString ParamsText(const std::vector<std::string> &keys) {
  if (keys.empty())
    return {};
  QStringList captions;
  for (const std::string &key : keys)
    captions << QString::fromStdString(key);
  return QStringLiteral("%1 parameter%2: %3")
      .arg(keys.size())
      .arg(keys.size() == 1 ? "" : "s")
      .arg(captions.join(QStringLiteral(", ")));
}

} // namespace

// Builds the controls from top to bottom, then the timer, then the connections. The page's layout
// is made first because BuildToolBar adds the bar to it.
TSqlPage::TSqlPage(const TBuilderContext &context, QWidget *parent)
    : QWidget(parent), FContext(context) {
  setObjectName(QStringLiteral("Sql"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  BuildToolBar();

  PreviewSplitter = GripSplitter(Qt::Vertical, this, "PreviewSplitter");
  layout->addWidget(PreviewSplitter, 1);

  auto *editorPane = new QWidget(PreviewSplitter);
  auto *editorLayout = new QVBoxLayout(editorPane);
  editorLayout->setContentsMargins(0, 0, 0, 0);
  editorLayout->setSpacing(2);
  GenQuerySql = new QsciScintilla(editorPane);
  GenQuerySql->setObjectName(QStringLiteral("GenQuerySql"));
  SqlSyntax = new QsciLexerSQL(GenQuerySql);
  SqlSyntax->setObjectName(QStringLiteral("SqlSyntax"));
  SqlSyntax->setDefaultFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  SqlSyntax->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  GenQuerySql->setLexer(SqlSyntax);
  GenQuerySql->setUtf8(true);
  // This governs line ends typed in the editor; text put in by setText keeps its own, so MarkPlace
  // has to strip both kinds.
  GenQuerySql->setEolMode(QsciScintilla::EolUnix);
  GenQuerySql->setIndentationsUseTabs(true);
  GenQuerySql->setTabWidth(8);
  GenQuerySql->setMarginWidth(1, 0);
  GenQuerySql->setWrapMode(QsciScintilla::WrapNone);
  // The horizontal scroll bar only while a line is wider than the editor, so that a low
  // editor keeps its lines for the statement.
  GenQuerySql->SendScintilla(QsciScintillaBase::SCI_SETSCROLLWIDTH, 1);
  GenQuerySql->SendScintilla(QsciScintillaBase::SCI_SETSCROLLWIDTHTRACKING, 1);
  // The editor measures a line in pieces and keeps the widths of the pieces it measured:
  // the select list of a big query repeats a few thousand distinct pieces (its aliases and
  // fields) on one line, more than the 1,024 kept by default, so every showing of the
  // statement measured them all again.
  GenQuerySql->SendScintilla(QsciScintillaBase::SCI_SETPOSITIONCACHE, 8192);
  GenQuerySql->indicatorDefine(QsciScintilla::SquiggleIndicator, ErrorIndicator);
  GenQuerySql->setIndicatorForegroundColor(QColor(Qt::red), ErrorIndicator);
  editorLayout->addWidget(GenQuerySql, 1);

  MessageLine = new QLabel(editorPane);
  MessageLine->setObjectName(QStringLiteral("MessageLine"));
  MessageLine->setWordWrap(true);
  MessageLine->setTextFormat(Qt::PlainText);
  MessageLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
  editorLayout->addWidget(MessageLine);

  PlanText = new QPlainTextEdit(editorPane);
  PlanText->setObjectName(QStringLiteral("PlanText"));
  PlanText->setReadOnly(true);
  PlanText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  PlanText->setMaximumHeight(80);
  PlanText->hide();
  editorLayout->addWidget(PlanText);

  auto *gridPane = new QWidget(PreviewSplitter);
  gridPane->setObjectName(QStringLiteral("PreviewPane"));
  auto *gridLayout = new QVBoxLayout(gridPane);
  gridLayout->setContentsMargins(0, 0, 0, 0);
  gridLayout->setSpacing(2);
  FGridModel = new TPreviewGridModel(this);
  FGridModel->setObjectName(QStringLiteral("PreviewRows"));
  PreviewGrid = new QTableView(gridPane);
  PreviewGrid->setObjectName(QStringLiteral("PreviewGrid"));
  PreviewGrid->setModel(FGridModel);
  PreviewGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  PreviewGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
  PreviewGrid->setWordWrap(false);
  PreviewGrid->verticalHeader()->setDefaultSectionSize(
      PreviewGrid->verticalHeader()->minimumSectionSize());
  gridLayout->addWidget(PreviewGrid, 1);
  RowsLine = new QLabel(gridPane);
  RowsLine->setObjectName(QStringLiteral("RowsLine"));
  gridLayout->addWidget(RowsLine);
  // The pane stays hidden until PreviewBtnClick shows it through the grid's parent, so the editor
  // has the whole height before that.
  gridPane->hide();
  PreviewSplitter->setStretchFactor(0, 1);
  PreviewSplitter->setStretchFactor(1, 1);

  FTicker = new QTimer(this);
  FTicker->setObjectName(QStringLiteral("PreviewTicker"));
  FTicker->setInterval(TickMilliseconds);

  TMessenger &messenger = FContext.Messenger();
  ConnectGuarded(messenger, CheckBtn, &QToolButton::clicked, this, &TSqlPage::CheckBtnClick);
  ConnectGuarded(messenger, PreviewBtn, &QToolButton::clicked, this, &TSqlPage::PreviewBtnClick);
  ConnectGuarded(messenger, CopyBtn, &QToolButton::clicked, this, &TSqlPage::CopyBtnClick);
  ConnectGuarded(messenger, CancelBtn, &QToolButton::clicked, this, &TSqlPage::CancelBtnClick);
  ConnectGuarded(messenger, PlanBtn, &QToolButton::toggled, this, &TSqlPage::PlanBtnToggled);
  ConnectGuarded(messenger, FTicker, &QTimer::timeout, this, &TSqlPage::Tick);
  // A mark belongs to the text it was set on, so a change of the text, by the user or by the page,
  // removes it.
  connect(GenQuerySql, &QsciScintilla::textChanged, this, &TSqlPage::ClearMark);
  // SetSql raises FSettingText while it writes, so the page's own statement does not count as an
  // edit.
  connect(GenQuerySql, &QsciScintilla::textChanged, this, [this] {
    if (!FSettingText)
      SetEdited(true);
  });
  // ApplyBtnClick answers a bool for SettleEdits; the button has no use for it, and the lambda
  // drops it.
  connect(ApplyBtn, &QToolButton::clicked, this,
          [this, &messenger] { Guarded(messenger, [this] { ApplyBtnClick(); }); });
  SetEdited(false);
  // Stops FTicker, so it can run only after the timer has been created.
  SetBusy(false);
}

TSqlPage::~TSqlPage() {
  // The run goes first, while the page and its members are still whole, because its callback holds
  // a pointer to this page.
  FPreview.reset();
}

void TSqlPage::BuildToolBar() {
  auto *bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("SqlToolBar"));
  auto *row = new QHBoxLayout(bar);
  row->setContentsMargins(2, 2, 2, 0);
  row->setSpacing(4);
  QStyle *look = style();
  ApplyBtn = CommandButton(bar, "ApplyBtn", look->standardIcon(QStyle::SP_ArrowDown), "Apply",
                           QKeySequence(Qt::CTRL | Qt::Key_Return),
                           "Take the edited statement into the design");
  // Ctrl+Enter on the keypad too.
  auto *keypadApply = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Enter), ApplyBtn);
  // A click on a disabled button does nothing, so the keypad keys, like the button, act only while
  // an edit is pending.
  connect(keypadApply, &QShortcut::activated, ApplyBtn, &QToolButton::click);
  EditedMark = new QLabel(QStringLiteral("edited"), bar);
  EditedMark->setObjectName(QStringLiteral("EditedMark"));
  EditedMark->setToolTip(QStringLiteral("The statement was edited and not applied"));
  CheckBtn =
      CommandButton(bar, "CheckBtn", look->standardIcon(QStyle::SP_DialogApplyButton), "Check",
                    QKeySequence(Qt::Key_F9), "Prepare the statement without running it");
  PreviewBtn = CommandButton(bar, "PreviewBtn", look->standardIcon(QStyle::SP_MediaPlay), "Preview",
                             QKeySequence(Qt::Key_F5), "Run the statement and show its first rows");
  RowLimitEdit = new QSpinBox(bar);
  RowLimitEdit->setObjectName(QStringLiteral("RowLimitEdit"));
  // With a lower bound of 1 the value is positive when PreviewBtnClick casts it to an unsigned row
  // count.
  RowLimitEdit->setRange(1, MaxRowLimit);
  RowLimitEdit->setValue(DefaultRowLimit);
  RowLimitEdit->setSuffix(QStringLiteral(" rows"));
  RowLimitEdit->setToolTip(QStringLiteral("The most rows a preview fetches"));
  CopyBtn = CommandButton(bar, "CopyBtn",
                          QIcon::fromTheme(QStringLiteral("edit-copy"),
                                           look->standardIcon(QStyle::SP_FileDialogContentsView)),
                          "Copy", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C),
                          "Copy the statement to the clipboard");
  PlanBtn = CommandButton(bar, "PlanBtn", QIcon(), "Plan", QKeySequence(),
                          "Show the plan Firebird chose for the statement");
  PlanBtn->setToolButtonStyle(Qt::ToolButtonTextOnly);
  PlanBtn->setCheckable(true);
  BusyBar = new QProgressBar(bar);
  BusyBar->setObjectName(QStringLiteral("BusyBar"));
  // An empty range turns the bar into a moving busy indicator; the number of rows to come is not
  // known.
  BusyBar->setRange(0, 0);
  BusyBar->setTextVisible(false);
  BusyBar->setMaximumWidth(80);
  BusyBar->setMaximumHeight(14);
  ElapsedLabel = new QLabel(bar);
  ElapsedLabel->setObjectName(QStringLiteral("ElapsedLabel"));
  CancelBtn = CommandButton(bar, "CancelBtn", look->standardIcon(QStyle::SP_BrowserStop), "Cancel",
                            QKeySequence(), "Stop the running preview");

  for (QWidget *control : std::initializer_list<QWidget *>{
           ApplyBtn, EditedMark, CheckBtn, PreviewBtn, RowLimitEdit, CopyBtn, PlanBtn})
    row->addWidget(control);
  row->addStretch();
  // These stand behind the stretch, at the right end, so that showing and hiding them does not
  // shift the command buttons.
  for (QWidget *control : std::initializer_list<QWidget *>{BusyBar, ElapsedLabel, CancelBtn})
    row->addWidget(control);
  // The cast relies on the constructor having given the page a QVBoxLayout before calling this
  // method.
  static_cast<QVBoxLayout *>(layout())->addWidget(bar);
}

void TSqlPage::SetSql(const std::string &sql) {
  // setText reports textChanged while it runs, and the flag keeps that from marking the statement
  // as edited. The scope guard lowers it again on any way out.
  FSettingText = true;
  const auto done = qScopeGuard([this] { FSettingText = false; });
  GenQuerySql->setText(QString::fromStdString(sql));
  // The view starts at the statement's first column: a long typed line had scrolled it
  // away to the right, where the shorter statement put in its place could not be seen.
  GenQuerySql->SendScintilla(QsciScintillaBase::SCI_SETXOFFSET, 0);
  SetEdited(false);
  ClearMark();
  // The plan belonged to the statement before. An empty PlanText also tells PlanBtnToggled that a
  // Check is needed to fill it.
  PlanText->clear();
}

void TSqlPage::TypeSql(const std::string &text) {
  GenQuerySql->setText(QString::fromStdString(text));
  // FSettingText is not raised here, so a change already marks the text as edited; this call makes
  // the result independent of the editor reporting one.
  SetEdited(true);
}

// The one place that changes FEdited, so that the flag, the "edited" label and the Apply button
// agree.
void TSqlPage::SetEdited(bool edited) {
  FEdited = edited;
  EditedMark->setVisible(edited);
  ApplyBtn->setEnabled(edited);
}

// Only ESqlError is turned into a message and a false answer here; any other exception goes on to
// the caller, and FEdited then stays set.
bool TSqlPage::ApplyBtnClick() {
  const std::string sql = GenQuerySql->text().toStdString();
  try {
    ImportStatement(FContext, sql);
  } catch (const ESqlError &error) {
    // The text stays as typed, with the place marked.
    ShowLine(QString::fromUtf8(error.what()), true);
    MarkPlace(static_cast<int>(error.Line()), static_cast<int>(error.Column()));
    return false;
  }
  // Has to come before Generate, which leaves the editor alone while FEdited is set. With it
  // cleared, the typed text gives way to the statement generated from the changed design where the
  // two differ.
  SetEdited(false);
  Generate();
  ShowLine(QStringLiteral("The statement was taken into the design"), false);
  return true;
}

// Yes to the first question answers what Apply answers, so a statement that cannot be taken also
// stops the action that asked. No and then Yes drops the edits; No twice changes nothing and
// answers false.
bool TSqlPage::SettleEdits() {
  if (!FEdited)
    return true;
  TMessenger &messenger = FContext.Messenger();
  if (messenger.AskYesNo(ApplyQuestion))
    return ApplyBtnClick();
  if (!messenger.AskYesNo(DiscardEditsQuestion))
    return false;
  // With the flag cleared, Generate puts the design's statement back over the typed text.
  SetEdited(false);
  Generate();
  return true;
}

// Lends the model a messenger of its own for the length of the generation, so that messages are
// collected instead of shown in boxes. Then it updates the editor, the preview and the message
// line, in that order.
std::string TSqlPage::Generate() {
  TQuerysDM &querys = FContext.Querys();
  TLineMessenger line;
  TQuerysMessenger *const shown = querys.Messenger();
  querys.SetMessenger(&line);
  FGenerating = true;
  // Declared after line, so it runs before line is destroyed, also when BuildSQL throws; otherwise
  // the model would keep a pointer to a messenger that is gone.
  const auto restore = qScopeGuard([&] {
    querys.SetMessenger(shown);
    FGenerating = false;
  });
  // Never leave an old statement standing when the generation fails.
  const std::string sql = querys.BuildSQL();
  // The same statement keeps its marks and plan; text the user edited stays until the
  // user applies or discards it (SettleEdits).
  if (!FEdited && GenQuerySql->text() != QString::fromStdString(sql))
    SetSql(sql);
  // Compared with the statement generated last, not with the editor, which may hold the user's
  // unapplied text.
  const bool changed = sql != FGeneratedSql;
  if (changed) {
    // The rows shown belong to the statement before.
    StopPreview();
    // Must follow StopPreview: that call finishes the run and appends its last rows to the model,
    // so clearing first would leave rows of the old statement in the grid.
    FGridModel->Reset({});
    FCaptionsShown = false;
    RowsLine->clear();
    FGeneratedSql = sql;
  }
  if (!sql.empty())
    for (const TQueryWarning &warning : CatalogWarnings(querys.Query(), FContext.Relations()))
      line.Texts.push_back(warning.Text);
  // Messages come first, then the lack of a statement. Without either, the line is emptied only
  // when the statement changed, so generating the same one again keeps what the line said, such as
  // the result of a Check.
  if (!line.Texts.empty()) {
    QStringList texts;
    for (const std::string &text : line.Texts)
      texts << QString::fromStdString(text).trimmed();
    ShowLine(texts.join(QLatin1Char('\n')), true);
  } else if (sql.empty()) {
    ShowLine(QString::fromLatin1(NoStatementText), true);
  } else if (changed) {
    ShowLine(QString(), false);
  }
  return sql;
}

void TSqlPage::Regenerate() {
  Generate();
}

bool TSqlPage::PreviewRunning() const {
  // FPreview is released only in FinishPreview, so a run counts as running until its last rows and
  // its outcome have been taken, even if its worker has already ended.
  return FPreview != nullptr;
}

// The text "a\nb" is shown as "a; b" with the original as tooltip; a text of one line gets no
// tooltip.
void TSqlPage::ShowLine(const QString &text, bool error) {
  // Firebird's message comes in several lines; the message line shows them in one, and
  // its tooltip as they came.
  QStringList parts = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  for (QString &part : parts)
    part = part.trimmed();
  MessageLine->setText(parts.join(QStringLiteral("; ")));
  MessageLine->setToolTip(parts.size() > 1 ? text : QString());
  QPalette colours = MessageLine->palette();
  // The normal colour comes from the page's palette, because the label's own may still hold the
  // dark red of an earlier error.
  colours.setColor(QPalette::WindowText,
                   error ? QColor(Qt::darkRed) : palette().color(QPalette::WindowText));
  MessageLine->setPalette(colours);
}

void TSqlPage::ClearMark() {
  const int lines = GenQuerySql->lines();
  if (lines > 0)
    GenQuerySql->clearIndicatorRange(0, 0, lines - 1, GenQuerySql->lineLength(lines - 1),
                                     ErrorIndicator);
}

// Line and column count from 1. In "SELECT é, CUSTNO" the é takes two bytes, so the name begins at
// column 12: the 11 bytes before it are 10 characters, first becomes 10 and last 16, and CUSTNO is
// underlined.
void TSqlPage::MarkPlace(int line, int column) {
  ClearMark();
  if (line < 1 || column < 1 || line > GenQuerySql->lines())
    return;
  const int row = line - 1;
  QString text = GenQuerySql->text(row);
  while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
    text.chop(1);
  // Firebird counts the column in bytes of the statement's text (UTF-8 here); the editor
  // counts characters.
  const QByteArray bytes = text.toUtf8();
  // A column past the end falls back to the line's last byte. On an empty line this gives 0, so
  // nothing is underlined and only the cursor moves there.
  const int byteColumn = std::min<int>(column - 1, std::max<int>(0, bytes.size() - 1));
  const int first = static_cast<int>(QString::fromUtf8(bytes.left(byteColumn)).size());
  // The name that begins at the place (qualified names whole), else the one character there.
  int last = first;
  const auto inWord = [&](int i) {
    const QChar c = text.at(i);
    // The dollar sign is part of Firebird names such as RDB$RELATIONS.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') ||
           c == QLatin1Char('.');
  };
  while (last < text.size() && inWord(last))
    ++last;
  if (last == first)
    last = std::min<int>(first + 1, static_cast<int>(text.size()));
  // The editor's index counts characters, not UTF-16 units.
  const auto index = [&](int at) { return static_cast<int>(text.left(at).toUcs4().size()); };
  if (last > first)
    GenQuerySql->fillIndicatorRange(row, index(first), row, index(last), ErrorIndicator);
  GenQuerySql->setCursorPosition(row, index(first));
  GenQuerySql->ensureCursorVisible();
}

// Check and Preview stay enabled during a run; their handlers test PreviewRunning and refuse with
// a message.
void TSqlPage::SetBusy(bool busy) {
  BusyBar->setVisible(busy);
  ElapsedLabel->setVisible(busy);
  CancelBtn->setVisible(busy);
  CancelBtn->setEnabled(busy);
  if (busy) {
    // Tick computes the elapsed time from this start, so the clock restarts with each run.
    FStarted.start();
    ElapsedLabel->setText(QStringLiteral("Running 0.0 s"));
    FTicker->start();
  } else {
    FTicker->stop();
  }
}

// --- Check ---

const char *const TSqlPage::ReconnectedText =
    "The connection to the database was lost; it has been opened again.";

bool TSqlPage::Reconnected() {
  TRelationsDM &relations = FContext.Relations();
  if (relations.MasterConnection.Connected() && !relations.MasterConnection.Lost())
    return true;
  try {
    // The old catalog is closed before it is opened again. An exception from either call ends the
    // one attempt, and its text goes to the message line.
    relations.CloseCatalog();
    relations.OpenCatalog();
  } catch (const std::exception &error) {
    ShowLine(QString::fromUtf8(error.what()), true);
    return false;
  }
  FContext.ShowStatus(ReconnectedText);
  return true;
}

void TSqlPage::CheckBtnClick() {
  if (!SettleEdits())
    return;
  // Tested after SettleEdits, because applying or discarding edits generates the statement, and a
  // changed statement stops the running preview.
  if (PreviewRunning()) {
    ShowLine(QString::fromLatin1(CheckWhileRunningText), true);
    return;
  }
  // With the edits settled, this also leaves the editor holding the very text sent to Firebird, so
  // a place named in an error can be marked there.
  const std::string sql = Generate();
  // An empty statement needs no message here: Generate has already put the reason on the message
  // line.
  if (sql.empty() || !Reconnected())
    return;
  try {
    const TFbConnection::TDescription description =
        FContext.Relations().MasterConnection.Describe(sql);
    // What the statement may still get wrong follows Firebird's word.
    QString text = QStringLiteral("Statement is valid; ") + ColumnsText(description.Columns);
    const QString params = ParamsText(SqlParamKeys(sql));
    // ShowLine turns these line breaks into "; " for the line and keeps them in the tooltip.
    if (!params.isEmpty())
      text += QLatin1Char('\n') + params;
    const std::vector<TQueryWarning> warnings =
        CatalogWarnings(FContext.Querys().Query(), FContext.Relations());
    for (const TQueryWarning &warning : warnings)
      text += QLatin1Char('\n') + QString::fromStdString(warning.Text);
    // A statement that Firebird accepts is still shown in the error colour when the catalog has
    // warnings about it.
    ShowLine(text, !warnings.empty());
    // The text for a missing plan also keeps PlanText from being empty, so showing the plan again
    // does not run another Check.
    PlanText->setPlainText(description.Plan.empty() ? QString::fromLatin1(NoPlanText)
                                                    : QString::fromUtf8(description.Plan));
  } catch (const TFbError &error) {
    ShowLine(QString::fromUtf8(error.what()), true);
    // Only this kind of error carries a line and a column; the handler below has just a text to
    // show.
    MarkPlace(error.Line(), error.Column());
  } catch (const std::exception &error) {
    ShowLine(QString::fromUtf8(error.what()), true);
  }
}

void TSqlPage::PlanBtnToggled(bool shown) {
  PlanText->setVisible(shown);
  // Check fills PlanText. During a preview it would be refused, so the plan then stays empty until
  // a later Check or toggle.
  if (shown && PlanText->toPlainText().isEmpty() && !PreviewRunning())
    CheckBtnClick();
}

// --- Copy ---

void TSqlPage::CopyBtnClick() {
  // SettleEdits is not called here: with edits pending, the design's statement is copied while the
  // typed text stays in the editor, still marked as edited.
  const std::string sql = Generate();
  if (sql.empty())
    return;
  QApplication::clipboard()->setText(QString::fromStdString(sql));
  ShowLine(QString::fromLatin1(CopiedText), false);
}

// --- Preview ---

void TSqlPage::PreviewBtnClick() {
  if (!SettleEdits())
    return;
  if (PreviewRunning()) {
    ShowLine(QString::fromLatin1(PreviewRunningText), true);
    return;
  }
  const std::string sql = Generate();
  if (sql.empty() || !Reconnected())
    return;
  // The values are asked for before anything shown changes: Abort leaves the page as it was.
  const std::vector<std::string> keys = SqlParamKeys(sql);
  if (!keys.empty() && !RunParamValues(keys, FParamValues, FContext.Messenger(), this))
    return;
  FGridModel->Reset({});
  FCaptionsShown = false;
  // A cancelled run leaves this flag set; if it stayed so, the first Tick would cancel the new
  // run.
  FCancelling = false;
  RowsLine->clear();
  ShowLine(QString(), false);
  PreviewGrid->parentWidget()->show();
  // The callback only queues PreviewProgress, so that runs from the window's event loop after
  // FPreview is assigned and SetBusy has started the clock, even when the worker ends at once.
  FPreview = std::make_unique<TPreviewRun>(
      FContext.Relations().MasterConnection, sql, static_cast<std::size_t>(RowLimitEdit->value()),
      [this] { QMetaObject::invokeMethod(this, &TSqlPage::PreviewProgress, Qt::QueuedConnection); },
      MarkerValues(sql, FParamValues));
  SetBusy(true);
}

void TSqlPage::PreviewProgress() {
  // A queued call can arrive after StopPreview has finished the run; there is nothing left for it
  // to take.
  if (!FPreview)
    return;
  // Finished is read before the rows are taken, so that no row arrives after the last
  // take of a finished run.
  const bool finished = FPreview->Finished();
  if (!FCaptionsShown) {
    std::vector<std::string> captions = FPreview->Captions();
    // Captions are still empty while the worker has none to give; the flag then stays false and a
    // later call, or FinishPreview, asks again.
    if (!captions.empty()) {
      FGridModel->Reset(captions);
      FitPreviewColumns();
      FCaptionsShown = true;
    }
  }
  AppendPreviewRows(FPreview->TakeRows());
  // A run without rows yet leaves the line blank; "0 rows" is written only when the run has
  // finished.
  if (FGridModel->rowCount() > 0)
    RowsLine->setText(RowsText(static_cast<std::size_t>(FGridModel->rowCount())));
  if (finished)
    FinishPreview();
}

void TSqlPage::AppendPreviewRows(std::vector<std::vector<TFbCell>> &&rows) {
  // Worked out before the rows are moved into the model. Only the first batch fits the columns, so
  // later ones do not undo a width the user has set.
  const bool first = FGridModel->rowCount() == 0 && !rows.empty();
  FGridModel->AppendRows(std::move(rows));
  if (first)
    FitPreviewColumns();
}

void TSqlPage::FitPreviewColumns() {
  QHeaderView &header = *PreviewGrid->horizontalHeader();
  for (int column = 0; column < FGridModel->columnCount(); ++column) {
    PreviewGrid->resizeColumnToContents(column);
    const int texts = std::min(header.sectionSize(column), MaxPreviewColumnWidth);
    // Texts needing 500 pixels under a caption needing 90 give 320, the limit; under a caption
    // needing 400 they give 400, since the caption outweighs the limit.
    header.resizeSection(column, std::max(texts, header.sectionSizeHint(column)));
  }
}

void TSqlPage::FinishPreview() {
  // Taking the run out of FPreview first means that PreviewRunning, Tick and calls still queued no
  // longer see it while it is being wound up.
  std::unique_ptr<TPreviewRun> run = std::move(FPreview);
  run->Stop(); // the worker has ended; this joins it
  if (!FCaptionsShown) {
    FGridModel->Reset(run->Captions());
    FitPreviewColumns();
  }
  // Taken after Stop, when the worker can add no more, so the rows fetched since the last progress
  // call are not lost.
  AppendPreviewRows(run->TakeRows());
  // Copied out before run.reset() destroys the run that holds it.
  const TPreviewOutcome outcome = run->Outcome();
  run.reset();
  SetBusy(false);
  const std::size_t rows = static_cast<std::size_t>(FGridModel->rowCount());
  // A failure keeps the rows that arrived before it. Without one, 200 rows read "200 rows shown,
  // more available" if the statement had more, and 37 rows that were all of it read "37 rows".
  if (outcome.Failed) {
    ShowLine(QString::fromUtf8(outcome.Message), true);
    MarkPlace(outcome.Line, outcome.Column);
    RowsLine->setText(RowsText(rows) + QStringLiteral(" shown, the fetch stopped"));
  } else if (outcome.Fetched.MoreAvailable) {
    RowsLine->setText(RowsText(rows) + QStringLiteral(" shown, more available"));
  } else {
    RowsLine->setText(RowsText(rows));
  }
}

void TSqlPage::CancelBtnClick() {
  if (!FPreview)
    return;
  // This only asks: the run stays in FPreview until the worker ends and PreviewProgress finishes
  // it, and until then Tick repeats the request.
  FCancelling = true;
  FPreview->RequestCancel();
}

void TSqlPage::Tick() {
  if (!FPreview)
    return;
  // 1234 milliseconds are shown as "Running 1.2 s".
  ElapsedLabel->setText(QStringLiteral("Running %1 s")
                            .arg(static_cast<double>(FStarted.elapsed()) / 1000.0, 0, 'f', 1));
  // Firebird drops a cancel that arrives between two calls of the worker: send it again
  // until the worker has ended.
  if (FCancelling)
    FPreview->RequestCancel();
}

// Unlike CancelBtnClick this blocks until the worker has ended and finishes the run on the spot,
// so callers find PreviewRunning false afterwards.
void TSqlPage::StopPreview() {
  if (!FPreview)
    return;
  FCancelling = true;
  FPreview->Stop();
  FinishPreview();
}

void TSqlPage::hideEvent(QHideEvent *event) {
  // A spontaneous event comes from the window system, as when the window is minimised; a hide by
  // the program is not spontaneous, and the connection must be free once it is done.
  if (!event->spontaneous())
    Guarded(FContext.Messenger(), [this] { StopPreview(); });
  QWidget::hideEvent(event);
}
