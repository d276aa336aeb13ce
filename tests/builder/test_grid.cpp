// The data-aware grid over TMemTable: the model answers from the table alone and keeps
// Qt's model contract through every kind of table change; the grid and the table share
// one current row; pick lists, check boxes and read-only columns.
#include "BuilderTestSupport.h"
#include "ScriptedMessenger.h"
#include "TMemGrid.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Collects what QAbstractItemModelTester reports.
std::vector<std::string> ModelTesterFindings;

// Installed as Qt's message handler, so while it is in place messages of other categories are
// dropped rather than passed on. The null check comes first because a std::string must not be
// built from a null pointer. The message type is ignored: whatever arrives under the tester's
// category counts as a finding.
void RecordModelTester(QtMsgType type, const QMessageLogContext &context, const QString &text) {
  if (context.category != nullptr && std::string(context.category) == "qt.modeltest")
    ModelTesterFindings.push_back(text.toStdString());
}

// Each text is paired with the code kept in JOINTYPE. The order matters too: the combo box offers
// the texts in this order, so entry 3 is "Full Outer".
const std::vector<TPickItem> JoinTypes = {
    {"Inner", 0}, {"Left Outer", 1}, {"Right Outer", 2}, {"Full Outer", 3}};

class GridTest : public testing::Test {
protected:
  GridTest() {
    buildertest::App();
    FJoins.AddField("JOINNAME", TMemFieldType::Text, 255, true);
    FJoins.AddField("JOINTYPE", TMemFieldType::Integer);
    FJoins.AddField("TAB_1", TMemFieldType::Text, 31, true);
    FJoins.AddField("Ordering", TMemFieldType::Integer);
    FJoins.AddField("Done", TMemFieldType::Boolean);
    FJoins.Open();
  }

  // Appends a stored row; rows are added at the end so the view order is the adding order.
  void AddJoin(const std::string &name, int type, const std::string &table) {
    FJoins.Append();
    FJoins.FieldByName("JOINNAME").SetAsString(name);
    FJoins.FieldByName("JOINTYPE").SetAsInteger(type);
    FJoins.FieldByName("TAB_1").SetAsString(table);
    FJoins.Post();
  }

  // For the check columns the ticked value is given first, then the unticked one. "Asc" is
  // therefore ticked at 0 and unticked at 1, the reverse of what the numbers suggest.
  std::vector<TMemGridColumn> Columns() const {
    return {TMemGridColumn::Text("JOINNAME", "Name", 10).AsReadOnly(),
            TMemGridColumn::Picks("JOINTYPE", "joins", 8, JoinTypes),
            TMemGridColumn::Text("TAB_1", "Table", 19),
            TMemGridColumn::Check("Ordering", "Asc", 6, std::int32_t{0}, std::int32_t{1}),
            TMemGridColumn::Check("Done", "Done", 6, true, false)};
  }

  QString Cell(const TMemGrid &grid, int row, int column) const {
    return grid.model()->index(row, column).data().toString();
  }

  TScriptedMessenger FScript;
  TMemTable FJoins{"VirtualJoins"};
};

TEST_F(GridTest, ModelKeepsQtsContractThroughEveryTableChange) {
  ModelTesterFindings.clear();
  const QtMessageHandler previous = qInstallMessageHandler(RecordModelTester);
  {
    TMemGridModel model(FJoins, Columns(), FScript);
    QAbstractItemModelTester tester(&model,
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    AddJoin("0", 0, "r0");
    AddJoin("1", 1, "r1");
    FJoins.First();
    FJoins.Insert();
    FJoins.FieldByName("JOINNAME").SetAsString("2");
    FJoins.FieldByName("TAB_1").SetAsString("r2");
    EXPECT_EQ(model.rowCount(), 3); // the row being inserted is shown in its place
    EXPECT_EQ(model.index(0, 2).data().toString(), "r2");
    FJoins.Post();
    FJoins.Edit();
    FJoins.FieldByName("TAB_1").SetAsString("r9");
    EXPECT_EQ(model.index(0, 2).data().toString(), "r9"); // pending value
    FJoins.Cancel();
    EXPECT_EQ(model.index(0, 2).data().toString(), "r2");
    FJoins.OnFilterRecord = [](TMemTable &t) { return t.FieldByName("JOINTYPE").AsInteger() == 0; };
    FJoins.SetFiltered(true);
    EXPECT_EQ(model.rowCount(), 2);
    FJoins.SetFiltered(false);
    FJoins.SortOn("JOINNAME");
    EXPECT_EQ(model.index(0, 0).data().toString(), "0");
    FJoins.Last();
    FJoins.Delete();
    EXPECT_EQ(model.rowCount(), 2);
    FJoins.DisableControls();
    AddJoin("3", 3, "r3");
    FJoins.EnableControls();
    EXPECT_EQ(model.rowCount(), 3);
    FJoins.Close();
    EXPECT_EQ(model.rowCount(), 0);
    FJoins.Open();
    EXPECT_EQ(model.rowCount(), 0);
  }
  qInstallMessageHandler(previous);
  EXPECT_TRUE(ModelTesterFindings.empty()) << ModelTesterFindings.front();
}

// A grid follows its table row by row: a stored, changed, removed or abandoned row is told
// as that row (the views keep their selection and scroll place), rows added together in a
// batch as one block, and only a change of the whole view resets the model.
TEST_F(GridTest, RowChangesReachTheViewsAsRowSignals) {
  AddJoin("0", 0, "r0");
  TMemGridModel model(FJoins, Columns(), FScript);
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  const auto place = [](const QSignalSpy &spy, int at) {
    return std::pair(spy.at(at).at(1).toInt(), spy.at(at).at(2).toInt());
  };

  AddJoin("1", 1, "r1"); // appended, then stored
  ASSERT_EQ(inserted.count(), 1);
  EXPECT_EQ(place(inserted, 0), std::pair(1, 1));
  EXPECT_GE(changed.count(), 1);
  FJoins.First();
  FJoins.Insert(); // before r0, then abandoned
  EXPECT_EQ(place(inserted, 1), std::pair(0, 0));
  FJoins.Cancel();
  ASSERT_EQ(removed.count(), 1);
  EXPECT_EQ(place(removed, 0), std::pair(0, 0));
  EXPECT_EQ(model.index(0, 2).data().toString(), "r0");
  FJoins.Edit();
  FJoins.FieldByName("TAB_1").SetAsString("r7");
  FJoins.Post();
  EXPECT_EQ(model.index(0, 2).data().toString(), "r7");
  FJoins.Refresh(); // selects the same rows again
  FJoins.Last();
  FJoins.Delete();
  EXPECT_EQ(place(removed, 1), std::pair(1, 1));
  EXPECT_EQ(resets.count(), 0);

  inserted.clear();
  {
    const TMemControlsDisabled batch(FJoins);
    for (const char *name : {"2", "3", "4"})
      AddJoin(name, 0, std::string("r") + name);
  }
  ASSERT_EQ(inserted.count(), 1) << "a batch of appended rows is one block";
  EXPECT_EQ(place(inserted, 0), std::pair(1, 3));
  EXPECT_EQ(model.index(3, 2).data().toString(), "r4");
  EXPECT_EQ(resets.count(), 0);

  FJoins.SortOn("TAB_1");
  EXPECT_EQ(resets.count(), 1);
  EXPECT_EQ(model.rowCount(), 4);
}

// Of a change of many rows only a bounded number is measured at once; a row scrolled into
// view later is measured then, so its text still widens its column.
TEST_F(GridTest, RowsOfABigChangeAreMeasuredAsTheyComeIntoView) {
  std::vector<std::vector<TMemValue>> rows;
  for (int i = 0; i < 2000; ++i)
    rows.push_back({std::to_string(i), std::int32_t{0}, i == 1500 ? std::string(31, 'W') : "r",
                    TMemValue{}, TMemValue{}});
  TMemGrid grid(FScript);
  grid.SetSource(FJoins, Columns());
  grid.resize(400, 200);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  const int designed = grid.ColumnNeed(2);
  FJoins.AppendRows(std::move(rows));
  EXPECT_EQ(grid.ColumnNeed(2), designed) << "the long text is far out of view";
  grid.scrollTo(grid.model()->index(1500, 2));
  QCoreApplication::processEvents();
  EXPECT_GT(grid.ColumnNeed(2), designed);
  EXPECT_GE(grid.horizontalHeader()->sectionSize(2), grid.ColumnNeed(2));
}

TEST_F(GridTest, TitlesWidthsAndCellTexts) {
  AddJoin("0", 1, "r0");
  AddJoin("1", 7, "r1");
  TMemGrid grid(FScript);
  grid.SetSource(FJoins, Columns());
  const auto *model = grid.model();
  EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "joins");
  EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), "Table");
  EXPECT_EQ(grid.horizontalHeader()->sectionSize(2), grid.CharactersWidth(19));
  EXPECT_GT(grid.CharactersWidth(19), grid.CharactersWidth(8));
  EXPECT_EQ(Cell(grid, 0, 1), "Left Outer");
  EXPECT_EQ(Cell(grid, 1, 1), "7"); // a code outside the list shows as its number
  EXPECT_EQ(model->index(0, 1).data(TMemGridModel::PickCodeRole).toInt(), 1);
  // Ordering is empty: read as 0, which is the ticked value of "Asc".
  EXPECT_EQ(model->index(0, 3).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
  EXPECT_EQ(model->index(0, 4).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
  EXPECT_FALSE(model->index(0, 0).flags() & Qt::ItemIsEditable);
  EXPECT_TRUE(model->index(0, 2).flags() & Qt::ItemIsEditable);
  EXPECT_TRUE(model->index(0, 3).flags() & Qt::ItemIsUserCheckable);
}

// Column widths: never less than the designed characters; a longer text widens its column
// (and a reset lets it shrink back); the spare width of a wider grid goes to the stretched
// columns, shared evenly, or to the last column when none is marked; a width the user
// drags is kept through data changes and resizes; the grid is never lower than its title
// and MinimumRows rows.
TEST_F(GridTest, ColumnsFitTheirTextsAndShareTheSpareWidth) {
  AddJoin("0", 1, "r0");
  TMemGrid grid(FScript);
  auto columns = Columns();
  columns[0] = TMemGridColumn::Text("JOINNAME", "Name", 10).Stretched();
  columns[2] = TMemGridColumn::Text("TAB_1", "Table", 19).Stretched();
  grid.SetSource(FJoins, columns);
  grid.resize(200, 150);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  QHeaderView &header = *grid.horizontalHeader();
  // Narrower than its columns: each at its need, which covers its characters.
  for (int column = 0; column < 5; ++column) {
    EXPECT_EQ(header.sectionSize(column), grid.ColumnNeed(column)) << column;
    EXPECT_GE(grid.ColumnNeed(column), grid.CharactersWidth(Columns()[column].DisplayWidth));
  }
  EXPECT_GT(grid.horizontalScrollBar()->maximum(), 0);

  // Wider: the two stretched columns share the spare width.
  int needs = 0;
  for (int column = 0; column < 5; ++column)
    needs += grid.ColumnNeed(column);
  grid.resize(needs + 300, 150);
  QCoreApplication::processEvents();
  const int spare = grid.viewport()->width() - needs;
  ASSERT_GT(spare, 250);
  EXPECT_EQ(header.length(), grid.viewport()->width());
  EXPECT_EQ(grid.horizontalScrollBar()->maximum(), 0);
  EXPECT_NEAR(header.sectionSize(0) - grid.ColumnNeed(0), spare / 2, 1);
  EXPECT_NEAR(header.sectionSize(2) - grid.ColumnNeed(2), spare / 2, 1);
  EXPECT_EQ(header.sectionSize(1), grid.ColumnNeed(1));

  // A text wider than the designed 19 characters widens its column; a reset that takes it
  // away lets the column shrink back.
  const int designed = grid.ColumnNeed(2);
  const std::string longName(31, 'W');
  FJoins.Edit();
  FJoins.FieldByName("TAB_1").SetAsString(longName);
  FJoins.Post();
  EXPECT_GT(grid.ColumnNeed(2), designed);
  EXPECT_GE(header.sectionSize(2), grid.ColumnNeed(2));
  FJoins.Delete();
  EXPECT_EQ(grid.ColumnNeed(2), designed);

  // Dragged by the user: kept through a data change and a resize.
  header.resizeSection(1, 150);
  AddJoin("1", 2, "r1");
  grid.resize(needs + 100, 150);
  QCoreApplication::processEvents();
  EXPECT_EQ(header.sectionSize(1), 150);
  EXPECT_EQ(header.length(), grid.viewport()->width()) << "the stretched columns fill the rest";

  // Without a stretched column the last one takes the spare width.
  TMemGrid plain(FScript);
  plain.SetSource(FJoins, Columns());
  plain.resize(needs + 300, 150);
  plain.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
  EXPECT_GT(plain.horizontalHeader()->sectionSize(4), plain.ColumnNeed(4));
  EXPECT_EQ(plain.horizontalHeader()->sectionSize(0), plain.ColumnNeed(0));

  EXPECT_GE(grid.minimumSizeHint().height(),
            header.sizeHint().height() +
                TMemGrid::MinimumRows * grid.verticalHeader()->defaultSectionSize());
  EXPECT_GE(grid.sizeHint().width(), needs);
}

TEST_F(GridTest, WritingACellEditsTheTableAndLeavesTheChangePending) {
  AddJoin("0", 0, "r0");
  AddJoin("1", 0, "r1");
  FJoins.First();
  TMemGrid grid(FScript);
  grid.SetSource(FJoins, Columns());
  auto *model = grid.model();

  // A cell of another row: that row becomes current, then goes into editing.
  EXPECT_TRUE(model->setData(model->index(1, 1), "Right Outer"));
  EXPECT_EQ(FJoins.RecNo(), 1);
  EXPECT_EQ(FJoins.State(), TMemState::Edit);
  EXPECT_EQ(FJoins.FieldByName("JOINTYPE").AsInteger(), 2);
  EXPECT_EQ(grid.currentIndex().row(), 1);

  EXPECT_TRUE(model->setData(model->index(1, 1), 3, TMemGridModel::PickCodeRole));
  EXPECT_FALSE(model->setData(model->index(1, 1), "Sideways")); // not in the list
  EXPECT_TRUE(model->setData(model->index(1, 3), Qt::Unchecked, Qt::CheckStateRole));
  EXPECT_TRUE(model->setData(model->index(1, 4), Qt::Checked, Qt::CheckStateRole));
  EXPECT_FALSE(model->setData(model->index(1, 0), "9")); // read-only column
  EXPECT_EQ(FJoins.FieldByName("JOINTYPE").AsInteger(), 3);
  EXPECT_EQ(FJoins.FieldByName("Ordering").AsInteger(), 1);
  EXPECT_TRUE(FJoins.FieldByName("Done").AsBoolean());
  EXPECT_EQ(FJoins.FieldByName("JOINNAME").AsString(), "1");

  // Selecting another row in the grid stores the pending change.
  grid.setCurrentIndex(model->index(0, 2));
  EXPECT_EQ(FJoins.State(), TMemState::Browse);
  EXPECT_EQ(FJoins.RecNo(), 0);
  FJoins.Last();
  EXPECT_EQ(FJoins.FieldByName("JOINTYPE").AsInteger(), 3);
  EXPECT_EQ(FJoins.FieldByName("Ordering").AsInteger(), 1);
  EXPECT_EQ(grid.currentIndex().row(), 1); // the grid follows the table
  EXPECT_TRUE(FScript.Messages.empty());

  // Writing the value a cell already holds starts no edit.
  EXPECT_TRUE(model->setData(model->index(1, 2), "r1"));
  EXPECT_EQ(FJoins.State(), TMemState::Browse);
}

TEST_F(GridTest, RefusedStoreIsShownAndTheGridStaysOnTheTablesRow) {
  AddJoin("0", 0, "r0");
  AddJoin("1", 0, "r1");
  FJoins.First();
  TMemGrid grid(FScript);
  grid.SetSource(FJoins, Columns());
  auto *model = grid.model();
  ASSERT_TRUE(model->setData(model->index(0, 2), ""));
  grid.setCurrentIndex(model->index(1, 2));
  ASSERT_EQ(FScript.Messages.size(), 1u);
  EXPECT_EQ(FScript.Messages[0], "VirtualJoins: Field 'TAB_1' must have a value");
  EXPECT_EQ(FJoins.RecNo(), 0);
  EXPECT_EQ(FJoins.State(), TMemState::Edit);
  EXPECT_EQ(grid.currentIndex().row(), 0);

  // Escape abandons the pending change.
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&grid, &escape);
  EXPECT_EQ(FJoins.State(), TMemState::Browse);
  EXPECT_EQ(Cell(grid, 0, 2), "r0");
}

TEST_F(GridTest, UntouchedNewRowIsDroppedAndTheChosenRowIsReached) {
  AddJoin("0", 0, "r0");
  AddJoin("1", 0, "r1");
  AddJoin("2", 0, "r2");
  FJoins.First();
  TMemGrid grid(FScript);
  grid.SetSource(FJoins, Columns());
  FJoins.Insert(); // a new row before r0, nothing typed into it
  ASSERT_EQ(grid.model()->rowCount(), 4);
  grid.setCurrentIndex(grid.model()->index(2, 0)); // the grid shows r1 there
  EXPECT_EQ(FJoins.ViewCount(), 3);
  EXPECT_EQ(FJoins.FieldByName("TAB_1").AsString(), "r1");
  EXPECT_EQ(grid.currentIndex().row(), FJoins.RecNo());
}

TEST_F(GridTest, ReadOnlyGridAndReadOnlyTableEditNothing) {
  AddJoin("0", 0, "r0");
  TMemGrid grid(FScript);
  grid.SetReadOnly(true);
  grid.SetSource(FJoins, Columns());
  EXPECT_FALSE(grid.model()->index(0, 2).flags() & Qt::ItemIsEditable);
  EXPECT_FALSE(grid.model()->setData(grid.model()->index(0, 2), "x"));

  TMemGrid other(FScript);
  other.SetSource(FJoins, Columns());
  FJoins.SetReadOnly(true);
  EXPECT_FALSE(other.model()->index(0, 3).flags() & Qt::ItemIsUserCheckable);
  EXPECT_EQ(FJoins.State(), TMemState::Browse);
}

TEST_F(GridTest, PickListEditorOffersTheTextsAndStoresTheCode) {
  AddJoin("0", 2, "r0");
  TMemGrid grid(FScript);
  grid.SetSource(FJoins, Columns());
  const QModelIndex cell = grid.model()->index(0, 1);
  QStyleOptionViewItem option;
  std::unique_ptr<QWidget> editor(grid.itemDelegate()->createEditor(grid.viewport(), option, cell));
  auto *combo = qobject_cast<QComboBox *>(editor.get());
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->count(), 4);
  EXPECT_EQ(combo->itemText(3), "Full Outer");
  grid.itemDelegate()->setEditorData(combo, cell);
  EXPECT_EQ(combo->currentText(), "Right Outer");
  combo->setCurrentIndex(1);
  grid.itemDelegate()->setModelData(combo, grid.model(), cell);
  EXPECT_EQ(FJoins.FieldByName("JOINTYPE").AsInteger(), 1);
}

} // namespace
