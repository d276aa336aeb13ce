// Nothing is cut off: on every page of the builder window, in its dialogs and in the demo
// host's windows, at their default sizes, maximised and on a small screen, each caption
// of a button, label, group box and grid header, each pick-list text of a grid and each
// text in a grid's cells fits the width its control was given. The widths needed are
// worked out here from the fonts and the style's margins, not taken from the controls.
#include "BuilderConditionPage.h"
#include "BuilderOrderPage.h"
#include "FrmAggregation.h"
#include "FrmExpressionField.h"
#include "FrmLinkOptions.h"
#include "LoginFrm.h"
#include "ScreenRun.h"
#include "TMemGrid.h"
#include "ZEPLDemo.h"
#include "test_columns_fixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// One text that does not fit: where, what, the pixels it needs and those it has.
struct TClip {
  std::string Control;
  std::string Text;
  int Needed = 0;
  int Given = 0;
};

std::string Described(const std::vector<TClip> &clips) {
  std::string text;
  for (const TClip &clip : clips)
    text += "  " + clip.Control + " \"" + clip.Text + "\": needs " + std::to_string(clip.Needed) +
            " px, has " + std::to_string(clip.Given) + "\n";
  return text;
}

// The whole pixels text takes in font, fractions of a pixel included: a text is cut off,
// or elided, as soon as it is wider than its room by a fraction.
int PixelsOf(const QFont &font, const QString &text) {
  return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

std::string NameOf(const QObject *object) {
  const std::string name = object->objectName().toStdString();
  return std::string(object->metaObject()->className()) + (name.empty() ? "" : " " + name);
}

// A push button's caption, mnemonic shown, its icon and the style's margins and frames:
// what the style asks for less any minimum width of its own (Fusion's 80 pixels).
int PushButtonNeed(const QPushButton &button) {
  const QStyle *style = button.style();
  QStyleOptionButton option;
  option.initFrom(&button);
  QString shown = button.text();
  shown.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
  int width = std::max(button.fontMetrics().size(Qt::TextShowMnemonic, button.text()).width(),
                       PixelsOf(button.font(), shown));
  if (!button.icon().isNull())
    width += button.iconSize().width() + 4;
  if (button.menu() != nullptr)
    width += style->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, &button);
  width += style->pixelMetric(QStyle::PM_ButtonMargin, &option, &button) +
           2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &button);
  if (button.autoDefault() || button.isDefault())
    width += 2 * style->pixelMetric(QStyle::PM_ButtonDefaultIndicator, &option, &button);
  return width;
}

int ButtonNeed(const QAbstractButton &button) {
  if (const auto *push = qobject_cast<const QPushButton *>(&button))
    return PushButtonNeed(*push);
  // Tool buttons, check boxes and radio buttons ask for exactly their indicator or icon,
  // caption and margins.
  return button.sizeHint().width();
}

// A header section: its caption between the style's margins, and room for a sort
// indicator beside it.
int HeaderNeed(const QHeaderView &header, const QString &caption) {
  const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
  const int text = PixelsOf(header.font(), caption);
  const int height = margin + header.fontMetrics().height() + margin;
  return margin + text + margin + height + margin;
}

// A cell's text between the margins an item view keeps on either side of it.
int CellNeed(const QTableView &view, const QString &text) {
  const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
  return PixelsOf(view.font(), text) + 2 * margin;
}

// The width a cell has for its content: its column less the grid line.
int CellWidth(const QTableView &view, int column) {
  return view.columnWidth(column) - (view.showGrid() ? 1 : 0);
}

void CheckButton(const QAbstractButton &button, std::vector<TClip> &clips) {
  const auto *tool = qobject_cast<const QToolButton *>(&button);
  if (button.text().isEmpty() || (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly))
    return;
  const int needed = ButtonNeed(button);
  if (button.width() < needed)
    clips.push_back({NameOf(&button), button.text().toStdString(), needed, button.width()});
}

void CheckLabel(const QLabel &label, std::vector<TClip> &clips) {
  if (label.text().isEmpty() || label.textFormat() == Qt::RichText)
    return;
  const QRect room = label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(),
                                                   -label.margin());
  if (label.wordWrap()) {
    const int needed = label.heightForWidth(label.width());
    if (label.height() < needed)
      clips.push_back(
          {NameOf(&label) + " (height)", label.text().toStdString(), needed, label.height()});
    return;
  }
  const int needed = PixelsOf(label.font(), label.text()) + std::max(0, label.indent());
  if (room.width() < needed)
    clips.push_back({NameOf(&label), label.text().toStdString(), needed, room.width()});
}

void CheckGroupBox(const QGroupBox &box, std::vector<TClip> &clips) {
  if (box.title().isEmpty())
    return;
  QStyleOptionGroupBox option;
  option.initFrom(&box);
  option.text = box.title();
  option.lineWidth = 1;
  option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  if (box.isCheckable())
    option.subControls |= QStyle::SC_GroupBoxCheckBox;
  const QRect label =
      box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
  if (label.right() > box.rect().right())
    clips.push_back({NameOf(&box), box.title().toStdString(), label.right() + 1, box.width()});
}

// Every item of a drop-down fits its text field.
void CheckComboBox(const QComboBox &box, std::vector<TClip> &clips) {
  if (box.count() == 0)
    return;
  QStyleOptionComboBox option;
  option.initFrom(&box);
  option.editable = box.isEditable();
  option.frame = box.hasFrame();
  const int field =
      box.style()
          ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box)
          .width();
  for (int i = 0; i < box.count(); ++i) {
    const int needed = PixelsOf(box.font(), box.itemText(i)) + 4;
    if (field < needed)
      clips.push_back({NameOf(&box), box.itemText(i).toStdString(), needed, field});
  }
}

void CheckGrid(const QTableView &view, std::vector<TClip> &clips) {
  const QAbstractItemModel *model = view.model();
  const QHeaderView *header = view.horizontalHeader();
  if (model == nullptr)
    return;
  const auto *grid = qobject_cast<const TMemGrid *>(&view);
  for (int column = 0; column < model->columnCount(); ++column) {
    if (view.isColumnHidden(column))
      continue;
    const std::string where = NameOf(&view) + " column " + std::to_string(column);
    const QString caption = model->headerData(column, Qt::Horizontal).toString();
    if (header->isVisibleTo(view.window()) && !caption.isEmpty()) {
      const int needed = HeaderNeed(*header, caption);
      if (header->sectionSize(column) < needed)
        clips.push_back(
            {where + " header", caption.toStdString(), needed, header->sectionSize(column)});
    }
    std::vector<QString> texts;
    for (int row = 0; row < model->rowCount(); ++row)
      texts.push_back(model->index(row, column).data().toString());
    if (grid != nullptr && grid->GridModel() != nullptr) {
      const TMemGridColumn &shown = grid->GridModel()->Columns()[static_cast<std::size_t>(column)];
      for (const TPickItem &item : shown.PickList)
        texts.push_back(QString::fromStdString(item.Text));
      if (shown.Kind == TGridCellKind::CheckBox) {
        const int needed =
            view.style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &view) +
            2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1);
        if (CellWidth(view, column) < needed)
          clips.push_back({where + " check box", "", needed, CellWidth(view, column)});
      }
    }
    for (const QString &text : texts) {
      const int needed = CellNeed(view, text);
      if (!text.isEmpty() && CellWidth(view, column) < needed)
        clips.push_back({where + " cell", text.toStdString(), needed, CellWidth(view, column)});
    }
  }
}

// A grid shows all its columns without scrolling sideways.
void CheckWholeColumns(const TMemGrid &grid, std::vector<TClip> &clips) {
  if (grid.horizontalScrollBar()->maximum() > 0)
    clips.push_back({NameOf(&grid) + " (all columns)", "", grid.horizontalHeader()->length(),
                     grid.viewport()->width()});
}

// A control that reaches out of its parent is cut off by it; controls inside a scrolled
// viewport are meant to.
void CheckInsideParent(const QWidget &widget, std::vector<TClip> &clips) {
  const QWidget *parent = widget.parentWidget();
  if (parent == nullptr || widget.isWindow() || widget.width() <= 0 || widget.height() <= 0)
    return;
  if (const auto *area = qobject_cast<const QAbstractScrollArea *>(parent->parentWidget()))
    if (area->viewport() == parent)
      return;
  if (!parent->rect().contains(widget.geometry()))
    clips.push_back({NameOf(&widget) + " inside " + NameOf(parent), "",
                     widget.geometry().right() + 1, parent->width()});
}

// Everything of window that is shown and does not fit.
std::vector<TClip> ClippedTexts(const QWidget &window) {
  std::vector<TClip> clips;
  for (const QWidget *widget : window.findChildren<QWidget *>()) {
    if (!widget->isVisibleTo(&window))
      continue;
    CheckInsideParent(*widget, clips);
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
      CheckButton(*button, clips);
    else if (const auto *label = qobject_cast<const QLabel *>(widget))
      CheckLabel(*label, clips);
    else if (const auto *box = qobject_cast<const QGroupBox *>(widget))
      CheckGroupBox(*box, clips);
    else if (const auto *combo = qobject_cast<const QComboBox *>(widget))
      CheckComboBox(*combo, clips);
    else if (const auto *view = qobject_cast<const QTableView *>(widget))
      CheckGrid(*view, clips);
  }
  return clips;
}

// Edits that hold a column's text or alias show this much of it (30 characters).
const QString LongExpression = QStringLiteral("AVG ( r1.SHIPDATE - r1.ODATE )");
const QString LongAlias = QStringLiteral("SHIPPING_DAYS_PER_CUSTOMER_AVG");

void CheckEditRoom(const QWidget &window, const char *name, const QString &text,
                   std::vector<TClip> &clips) {
  const auto *edit = window.findChild<QLineEdit *>(QString::fromLatin1(name));
  if (edit == nullptr || !edit->isVisibleTo(&window))
    return;
  const QStyle *style = edit->style();
  const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
  const int room = edit->width() - 2 * frame - 4; // the edit's own text margins
  const int needed = PixelsOf(edit->font(), text);
  if (room < needed)
    clips.push_back({NameOf(edit), text.toStdString(), needed, room});
}

// Lets the layouts of a window that was just shown, resized or changed settle: a change
// deep inside is handed up one layout at a time, each by an event of its own.
void Settle(QWidget &window) {
  for (int round = 0; round < 12; ++round) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
  if (window.layout() != nullptr)
    window.layout()->activate();
  QCoreApplication::processEvents();
}

const char *const PageNames[] = {"Tables",  "Columns", "Joins",   "Where",
                                 "GroupBy", "Having",  "OrderBy", "Sql"};

// The builder window over a query that fills every grid: CUSTOMER r0 and ORDERS r1
// joined by a right outer join with two conditions, a plain column, an aggregate and an
// expression with aliases, WHERE and HAVING conditions with the widest operator, and a
// grouped and an ordered column.
class Layout : public columnstest::PagesFixture {
protected:
  void FillQuery() {
    FQuerys.AddJoin(
        "r0", "r1", QuerysCodes::JoinRightOuter,
        {{"CUSTNO", "CUSTNO", QuerysCodes::OperatorGreaterEqual, QuerysCodes::LinkAndNot},
         {"BRANCH", "BRANCH", QuerysCodes::OperatorLike, QuerysCodes::LinkOrNot}});
    FQuerys.AddColumn("r0.COUNTRY", "r0.COUNTRY", "CUSTOMER_COUNTRY", QuerysCodes::Dimension);
    FQuerys.AddColumn("r1.AMOUNT", "SUM ( r1.AMOUNT ) ", "sum_of_AMOUNT", QuerysCodes::Aggregation);
    FQuerys.AddColumn("", LongExpression.toStdString(), LongAlias.toStdString(),
                      QuerysCodes::Dimension);
    for (TMemTable *conditions : {&FQuerys.VirtualWhere, &FQuerys.VirtualHaving}) {
      FQuerys.InsertAtNextPosition(*conditions);
      const bool where = conditions == &FQuerys.VirtualWhere;
      conditions->FieldByName(QuerysFields::ModBefore).SetAsString("((");
      conditions->FieldByName(QuerysFields::ExpLeft)
          .SetAsString(where ? "r0.COUNTRY" : "SUM ( r1.AMOUNT ) ");
      conditions->FieldByName(QuerysFields::ConditionOperator).SetAsString("   not starting with");
      conditions->FieldByName(QuerysFields::ExprRight).SetAsString(where ? "'Germany'" : "1000");
      conditions->FieldByName(QuerysFields::ModAfter).SetAsString("))");
      conditions->FieldByName(QuerysFields::LinkOperator).SetAsString(" AND ");
      conditions->Post();
    }
    ASSERT_TRUE(
        FQuerys.VirtualUsedFields.Locate(QuerysFields::FieldString, std::string("r0.COUNTRY")));
    for (const char *page : {"GroupBy", "OrderBy"}) {
      ShowPage(page);
      Find<TOrderPage>(page)->AddClick();
    }
  }

  // The windows and their states that the test looks at, each answering the window to
  // look at once it is shown.
  struct TShown {
    std::string Name;
    std::function<QWidget *()> Show;
    // Every grid shows all its columns.
    bool WholeGrids = false;
    // Over the query of FillQuery (else over an empty one).
    bool Filled = true;
  };

  std::vector<TShown> Cases() {
    std::vector<TShown> cases;
    const auto pages = [&](const std::string &state, const std::function<void()> &prepare,
                           bool wholeGrids = false, bool filled = true) {
      for (const char *page : PageNames)
        cases.push_back({"builder window, " + state + ", page " + page,
                         [this, prepare, page] {
                           FWindow->show();
                           prepare();
                           ShowPage(page);
                           return FWindow.get();
                         },
                         wholeGrids, filled});
    };
    // On a desktop's screen the default size shows every grid's columns at their designed
    // widths, and the whole screen those of the query.
    const bool roomy = QGuiApplication::primaryScreen()->availableGeometry().width() >= 1024;
    pages(
        "new query", [] {}, roomy, false);
    pages("default size", [] {});
    // The splitter dragged down as far as it goes: the pages at their smallest.
    pages("pages at their smallest", [this] {
      auto *splitter = Find<QWidget>("QuerysDesigner")
                           ->findChild<QSplitter *>(QString(), Qt::FindDirectChildrenOnly);
      splitter->setSizes({10000, 0});
    });
    pages("preview shown", [this] { Find<QWidget>("PreviewPane")->show(); });
    pages(
        "maximised", [this] { FWindow->showMaximized(); }, roomy);
    cases.push_back({"aggregation dialog", [this] {
                       FAggregation = std::make_unique<TAggregationFrm>(FScript, FWindow.get());
                       FAggregation->FieldNameEdit->setText(LongExpression);
                       FAggregation->FieldAsEdit->setText(LongAlias);
                       return FAggregation.get();
                     }});
    cases.push_back({"expression dialog", [this] {
                       FExpression = std::make_unique<TExpressionFieldFrm>(FWindow.get());
                       return FExpression.get();
                     }});
    cases.push_back({"link options dialog",
                     [this] {
                       FLinkOptions =
                           std::make_unique<TLinkOptionsFrm>(FQuerys, FScript, FWindow.get());
                       return FLinkOptions.get();
                     },
                     roomy});
    cases.push_back({"host window", [this] {
                       FHost = std::make_unique<TForm1>();
                       return FHost.get();
                     }});
    cases.push_back({"login dialog", [this] {
                       FLogin = std::make_unique<TFrmLogin>(FHost.get());
                       return FLogin.get();
                     }});
    return cases;
  }

  std::unique_ptr<TAggregationFrm> FAggregation;
  std::unique_ptr<TExpressionFieldFrm> FExpression;
  std::unique_ptr<TLinkOptionsFrm> FLinkOptions;
  std::unique_ptr<TForm1> FHost;
  std::unique_ptr<TFrmLogin> FLogin;
};

// On a desktop's screen (the demo's Xvfb screen), and on a screen of 800 x 500 (1600 x
// 1000 at scale 2), to which the builder window shrinks.
TEST_F(Layout, NothingIsCutOff) {
  if (!zepltest::InScreenRun()) {
    for (const QSize screen : {QSize(1280, 1024), QSize(800, 500)}) {
      const zepltest::TScreenRun run =
          zepltest::RunOnScreen("Layout.NothingIsCutOff", screen.width(), screen.height());
      EXPECT_EQ(run.ExitCode, 0) << "on a screen of " << screen.width() << " x " << screen.height()
                                 << ":\n"
                                 << run.Output;
    }
    return;
  }
  bool filled = false;
  for (const TShown &shown : Cases()) {
    SCOPED_TRACE(shown.Name);
    if (shown.Filled && !filled) {
      FillQuery();
      filled = true;
    }
    QWidget *window = shown.Show();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    Settle(*window);
    std::vector<TClip> clips = ClippedTexts(*window);
    for (const char *edit : {"FieldStringEdit", "FieldNameEdit", "ExpressionEdit"})
      CheckEditRoom(*window, edit, LongExpression, clips);
    for (const char *edit : {"FieldAliasEdit", "FieldAsEdit", "AliasEdit"})
      CheckEditRoom(*window, edit, LongAlias, clips);
    if (shown.WholeGrids)
      for (const TMemGrid *grid : window->findChildren<TMemGrid *>())
        if (grid->isVisibleTo(window))
          CheckWholeColumns(*grid, clips);
    EXPECT_TRUE(clips.empty()) << shown.Name << " cuts off:\n" << Described(clips);
    if (window != FWindow.get())
      window->hide();
  }
}

} // namespace

namespace {

// The splitter between the diagram and the pages: a handle one can see and take, the
// pages' share of the height as the window grows, and the least each part keeps: the
// pages their buttons and MinimumRows rows of each grid, the Sql page a few lines of the
// statement and rows of its preview, the diagram a box's title and a few of its fields.
TEST_F(Layout, DiagramAndPagesShareTheHeight) {
  FillQuery();
  FWindow->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(FWindow.get()));
  Settle(*FWindow);
  auto *splitter = Find<QSplitter>("DesignerSplitter");
  ASSERT_NE(splitter, nullptr);
  ASSERT_EQ(splitter->count(), 2);
  EXPECT_EQ(splitter->widget(0), Find<QWidget>("DiagramScrl"));
  EXPECT_EQ(splitter->widget(1), Find<QWidget>("SqlPageControl"));
  EXPECT_GE(splitter->handleWidth(), 6);
  EXPECT_TRUE(splitter->handle(1)->isVisible());
  EXPECT_EQ(splitter->handle(1)->cursor().shape(), Qt::SplitVCursor);

  const auto pagesShare = [splitter] {
    const QList<int> sizes = splitter->sizes();
    return static_cast<double>(sizes[1]) / (sizes[0] + sizes[1]);
  };
  const auto pagesHeight = [splitter] { return splitter->sizes()[1]; };
  // The default size gives the pages their share, or their least height when that is more.
  EXPECT_GE(pagesHeight(), Find<QWidget>("SqlPageControl")->minimumSizeHint().height());
  EXPECT_GE(pagesShare(), 0.38);
  for (const int height : {900, 1200}) {
    FWindow->resize(FWindow->width(), height);
    Settle(*FWindow);
    EXPECT_NEAR(pagesShare(), 0.4, 0.03) << "at a height of " << height;
  }

  // The splitter taken down as far as it goes, and up.
  splitter->setSizes({10000, 0});
  Settle(*FWindow);
  for (const char *page : PageNames) {
    SCOPED_TRACE(page);
    ShowPage(page);
    Settle(*FWindow);
    const QWidget *shown = Find<QTabWidget>("SqlPageControl")->currentWidget();
    for (const TMemGrid *grid : shown->findChildren<TMemGrid *>()) {
      if (!grid->isVisibleTo(FWindow.get()))
        continue;
      EXPECT_GE(grid->viewport()->height(),
                TMemGrid::MinimumRows * grid->verticalHeader()->defaultSectionSize())
          << NameOf(grid);
    }
    for (const QAbstractButton *button : shown->findChildren<QAbstractButton *>())
      if (button->isVisibleTo(FWindow.get())) {
        const QRect place(button->mapTo(shown, QPoint(0, 0)), button->size());
        EXPECT_TRUE(shown->rect().contains(place)) << NameOf(button);
      }
  }
  auto *statement = Find<QWidget>("GenQuerySql");
  const int line = statement->fontMetrics().lineSpacing();
  EXPECT_GE(statement->height(), 4 * line);
  Find<QWidget>("PreviewPane")->show();
  Settle(*FWindow);
  EXPECT_GE(statement->height(), 4 * line);
  auto *preview = Find<QTableView>("PreviewGrid");
  EXPECT_GE(preview->viewport()->height(), 3 * preview->verticalHeader()->defaultSectionSize());
  EXPECT_GE(pagesHeight(), Find<QWidget>("SqlPageControl")->minimumSizeHint().height());

  splitter->setSizes({0, 10000});
  Settle(*FWindow);
  EXPECT_GE(Find<QWidget>("DiagramScrl")->height(), 120);
}

} // namespace
