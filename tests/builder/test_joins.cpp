// The Joins page: the joins grid with its join-type drop-down, the current join's
// conditions with the operator and link drop-downs, the order of the joins, Remove Join,
// the buttons without action and the inner-joins switch; and the SQL of a query whose
// relations were dropped and whose join was drawn, prepared by Firebird.
#include "BuilderJoinEdit.h"
#include "BuilderJoinsPage.h"
#include "ModelRows.h"
#include "test_tables_fixture.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QToolButton>

using namespace modeltest;
using namespace tablestest;

namespace {

class JoinsPageTest : public TablesFixture {
protected:
  TJoinsPage &Joins() const { return *Find<TJoinsPage>("Joins"); }

  // CUSTOMER r0, ORDERS r1, EMPLOYEE r2, and two drawn joins: r0-r1 on CUSTNO (edge 4,
  // join "0") and r1-r2 on EMPNO (edge 5, join "1"), the second with two conditions. The
  // dialog opens with the foreign key's pair of each.
  void DrawTwoJoins() {
    Drop("CUSTOMER", LeftPlace);
    Drop("ORDERS", RightPlace);
    Drop("EMPLOYEE", LowPlace);
    ASSERT_TRUE(DrawJoin(LeftPlace, RightPlace, [](TLinkOptionsFrm &dialog) {
      dialog.BitBtn1->click(); // CUSTNO = CUSTNO
    }));
    ASSERT_TRUE(DrawJoin(RightPlace, LowPlace, [](TLinkOptionsFrm &dialog) {
      AddLinkCondition(dialog, "BRANCH"); // after EMPNO = EMPNO
      dialog.BitBtn1->click();
    }));
    ASSERT_TRUE(FScript.Messages.empty());
  }

  static std::vector<QString> Texts(const QComboBox &combo) {
    std::vector<QString> texts;
    for (int i = 0; i < combo.count(); ++i)
      texts.push_back(combo.itemText(i));
    return texts;
  }

  static void Choose(QComboBox &combo, const QString &text) {
    const int index = combo.findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo.setCurrentIndex(index);
    emit combo.activated(index);
  }
};

// Each side of a join is named by its relation and alias ("CUSTOMER r0").
TEST_F(JoinsPageTest, PageShowsTheJoinsAndTheCurrentJoinsConditions) {
  DrawTwoJoins();
  TJoinsPage &page = Joins();
  const QAbstractItemModel &joins = *page.JoinsGrid->model();
  EXPECT_EQ(joins.headerData(0, Qt::Horizontal).toString(), "Table");
  EXPECT_EQ(joins.headerData(1, Qt::Horizontal).toString(), "joins");
  EXPECT_EQ(joins.headerData(2, Qt::Horizontal).toString(), "Table");
  ASSERT_EQ(joins.rowCount(), 2);
  EXPECT_EQ(joins.index(0, 0).data().toString(), "CUSTOMER r0");
  EXPECT_EQ(joins.index(0, 1).data().toString(), "Inner");
  EXPECT_EQ(joins.index(1, 2).data().toString(), "EMPLOYEE r2");

  // The conditions of the current join only; another join selected shows its own.
  const QAbstractItemModel &fields = *page.JoinFieldsGrid->model();
  EXPECT_EQ(fields.headerData(1, Qt::Horizontal).toString(), "op");
  EXPECT_EQ(fields.headerData(3, Qt::Horizontal).toString(), "link");
  EXPECT_EQ(fields.rowCount(), 2);
  EXPECT_EQ(fields.index(1, 0).data().toString(), "BRANCH");
  page.JoinsGrid->setCurrentIndex(joins.index(0, 0));
  ASSERT_EQ(fields.rowCount(), 1);
  EXPECT_EQ(fields.index(0, 0).data().toString(), "CUSTNO");
  EXPECT_EQ(fields.index(0, 1).data().toString(), "=");
  EXPECT_EQ(fields.index(0, 2).data().toString(), "CUSTNO");
  EXPECT_EQ(fields.index(0, 3).data().toString(), "AND");
}

TEST_F(JoinsPageTest, DropDownsShowThePagesTextsAndStoreTheirCodes) {
  DrawTwoJoins();
  TJoinsPage &page = Joins();
  TMemTable &joins = FQuerys.VirtualJoins;
  TMemTable &fields = FQuerys.VirtualJoinFields;

  QComboBox *type = OpenDropDown(*page.JoinsGrid, 1, *page.JoinTypeCmb, "JoinTypeCmb");
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(Texts(*type),
            (std::vector<QString>{"Inner", "Left Outer", "Right Outer", "Full Outer"}));
  EXPECT_EQ(type->currentText(), "Inner");
  Choose(*type, "Right Outer");
  EXPECT_EQ(joins.State(), TMemState::Edit); // pending until another row is current
  EXPECT_EQ(joins.FieldByName("JOINTYPE").AsInteger(), QuerysCodes::JoinRightOuter);

  QComboBox *op = OpenDropDown(*page.JoinFieldsGrid, 1, *page.JFOpCmb, "JFOpCmb");
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(Texts(*op), (std::vector<QString>{"=", "<>", ">", "<", ">=", "<=", "LIKE"}));
  Choose(*op, "LIKE");
  EXPECT_EQ(fields.FieldByName("OPERATOR").AsInteger(), QuerysCodes::OperatorLike);
  QComboBox *link = OpenDropDown(*page.JoinFieldsGrid, 3, *page.JFLinkCmb, "JFLinkCmb");
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(Texts(*link), (std::vector<QString>{"AND", "OR", "AND NOT", "OR NOT"}));
  Choose(*link, "OR NOT");
  EXPECT_EQ(fields.FieldByName("OPERATORLINK").AsInteger(), QuerysCodes::LinkOrNot);

  // Moving to another join stores the pending changes.
  page.JoinsGrid->setCurrentIndex(page.JoinsGrid->model()->index(0, 0));
  EXPECT_EQ(joins.State(), TMemState::Browse);
  EXPECT_EQ(fields.State(), TMemState::Browse);
  const auto second = joins.FindStored("JOINNAME", std::string("1"));
  ASSERT_TRUE(second.has_value());
  ASSERT_TRUE(joins.Locate("JOINNAME", std::string("1")));
  EXPECT_EQ(joins.FieldByName("JOINTYPE").AsInteger(), QuerysCodes::JoinRightOuter);
  EXPECT_EQ(ViewTexts(fields, "OPERATOR"), (std::vector<std::string>{"0", "6"}));
  EXPECT_EQ(ViewTexts(fields, "OPERATORLINK"), (std::vector<std::string>{"0", "3"}));
  EXPECT_EQ(page.JoinsGrid->model()->index(1, 1).data().toString(), "Right Outer");
  EXPECT_TRUE(FScript.Messages.empty());
}

TEST_F(JoinsPageTest, UpAndDownSwapPositionsButNotPastTheEnds) {
  DrawTwoJoins();
  TJoinsPage &page = Joins();
  TMemTable &joins = FQuerys.VirtualJoins;
  // Drawn one after the other, join "0" (1) and join "1" (2) stand in that order.
  EXPECT_EQ(ViewTexts(joins, "JOINNAME"), (std::vector<std::string>{"0", "1"}));
  joins.First();
  page.SortJoinUp->click(); // the first: stays
  EXPECT_EQ(ViewTexts(joins, "JOINNAME"), (std::vector<std::string>{"0", "1"}));
  EXPECT_EQ(ViewTexts(joins, "JOINPOSITION"), (std::vector<std::string>{"1", "2"}));
  page.SotJoinDown->click();
  EXPECT_EQ(ViewTexts(joins, "JOINNAME"), (std::vector<std::string>{"1", "0"}));
  EXPECT_EQ(ViewTexts(joins, "JOINPOSITION"), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(joins.FieldByName("JOINNAME").AsString(), "0");
  page.SortJoinUp->click();
  EXPECT_EQ(ViewTexts(joins, "JOINNAME"), (std::vector<std::string>{"0", "1"}));
  joins.Last();
  page.SotJoinDown->click(); // the last: stays
  EXPECT_EQ(ViewTexts(joins, "JOINNAME"), (std::vector<std::string>{"0", "1"}));
  EXPECT_EQ(ViewTexts(joins, "JOINPOSITION"), (std::vector<std::string>{"1", "2"}));
}

TEST_F(JoinsPageTest, RemoveJoinTakesItsConditionsAndItsEdge) {
  DrawTwoJoins();
  ASSERT_TRUE(FQuerys.VirtualJoins.Locate("JOINNAME", std::string("1")));
  Joins().RemoveJoin->click();
  EXPECT_EQ(ViewTexts(FQuerys.VirtualJoins, "JOINNAME"), std::vector<std::string>{"0"});
  EXPECT_EQ(FQuerys.VirtualJoinFields.StoredCount(), 1);
  ASSERT_EQ(Box().Edges().size(), 1u);
  EXPECT_EQ(Box().Edges()[0]->Id, 4);
  EXPECT_EQ(Box().FindObject(5), nullptr);
  // The relations stay.
  EXPECT_EQ(Box().Vertices().size(), 3u);
  Joins().RemoveJoin->click();
  EXPECT_TRUE(Box().Edges().empty());
  EXPECT_TRUE(FScript.Messages.empty());
}

// The user selects the second condition of the r1-r2 join and presses "Modify Field
// Link": the link options dialog opens on that join and that condition, with both
// relations' fields offered; OK keeps the change, Abort puts the join back.
TEST_F(JoinsPageTest, ModifyFieldLinkOpensTheDialogOnTheSelectedCondition) {
  DrawTwoJoins();
  TJoinsPage &page = Joins();
  EXPECT_EQ(page.Button3->text(), "Modify Field Link");
  TMemTable &fields = FQuerys.VirtualJoinFields;
  ASSERT_TRUE(FQuerys.VirtualJoins.Locate("JOINNAME", std::string("1")));
  fields.Last(); // BRANCH = BRANCH
  bool opened = false;
  RunInNextDialog<TLinkOptionsFrm>([&](TLinkOptionsFrm &dialog) {
    opened = true;
    EXPECT_EQ(dialog.DBEdit1->text(), "ORDERS r1");
    EXPECT_EQ(dialog.DBEdit2->text(), "EMPLOYEE r2");
    EXPECT_EQ(fields.FieldByName("TAB_1FIELDNAME").AsString(), "BRANCH");
    EXPECT_TRUE(dialog.PFieldCombo->ItemList().contains("ORDERNO"));
    EXPECT_TRUE(dialog.CFieldCombo->ItemList().contains("EMPNO"));
    dialog.JoinTypeButtons->button(QuerysCodes::JoinLeftOuter)->click();
    dialog.Button2->click(); // the selected condition goes
    dialog.BitBtn1->click();
  });
  page.Button3->click();
  ASSERT_TRUE(opened);
  ASSERT_TRUE(FQuerys.VirtualJoins.Locate("JOINNAME", std::string("1")));
  EXPECT_EQ(FQuerys.VirtualJoins.FieldByName("JOINTYPE").AsInteger(), QuerysCodes::JoinLeftOuter);
  EXPECT_EQ(ViewTexts(fields, "TAB_1FIELDNAME"), std::vector<std::string>{"EMPNO"});

  // Abort: the join is as it was before the dialog.
  RunInNextDialog<TLinkOptionsFrm>([&](TLinkOptionsFrm &dialog) {
    dialog.JoinTypeButtons->button(QuerysCodes::JoinFullOuter)->click();
    dialog.Button2->click();
    dialog.BitBtn2->click();
  });
  page.Button3->click();
  ASSERT_TRUE(FQuerys.VirtualJoins.Locate("JOINNAME", std::string("1")));
  EXPECT_EQ(FQuerys.VirtualJoins.FieldByName("JOINTYPE").AsInteger(), QuerysCodes::JoinLeftOuter);
  EXPECT_EQ(ViewTexts(fields, "TAB_1FIELDNAME"), std::vector<std::string>{"EMPNO"});
  EXPECT_EQ(Box().Edges().size(), 2u);
  EXPECT_TRUE(FScript.Messages.empty());
}

// "Remove Field Link" removes the selected condition; on a join's only condition it asks
// whether to remove the join, and removes it (with its line) only on Yes.
TEST_F(JoinsPageTest, RemoveFieldLinkKeepsOneConditionUnlessTheJoinGoes) {
  DrawTwoJoins();
  TJoinsPage &page = Joins();
  EXPECT_EQ(page.Button8->text(), "Remove Field Link");
  TMemTable &fields = FQuerys.VirtualJoinFields;
  ASSERT_TRUE(FQuerys.VirtualJoins.Locate("JOINNAME", std::string("1")));
  fields.First(); // EMPNO = EMPNO
  page.Button8->click();
  EXPECT_EQ(ViewTexts(fields, "TAB_1FIELDNAME"), std::vector<std::string>{"BRANCH"});
  EXPECT_TRUE(FScript.Questions.empty());

  FScript.Answers = {false};
  page.Button8->click();
  EXPECT_EQ(FScript.Questions, std::vector<std::string>{LastConditionQuestion});
  EXPECT_EQ(ViewTexts(fields, "TAB_1FIELDNAME"), std::vector<std::string>{"BRANCH"});
  EXPECT_EQ(FQuerys.VirtualJoins.StoredCount(), 2);

  FScript.Answers = {true};
  page.Button8->click();
  EXPECT_EQ(ViewTexts(FQuerys.VirtualJoins, "JOINNAME"), std::vector<std::string>{"0"});
  ASSERT_EQ(Box().Edges().size(), 1u);
  EXPECT_EQ(Box().Edges()[0]->Id, 4);
  EXPECT_EQ(FQuerys.VirtualJoinFields.StoredCount(), 1);
  EXPECT_TRUE(FScript.Messages.empty());
}

TEST_F(JoinsPageTest, TheInnerJoinsSwitch) {
  // The box starts with the flag, and sets it when clicked.
  for (const bool flag : {true, false}) {
    FQuerys.Options.JoinsInWhere = flag;
    TZEPBuilderFrm second(FQuerys, FRelations, buildertest::Styles(), FScript);
    QCheckBox &box = *buildertest::Control<TJoinsPage>(second, "Joins")->InnerJoinsInWhere;
    EXPECT_EQ(box.text(), "build inner joins in where clause");
    EXPECT_EQ(box.isChecked(), flag);
    box.click();
    EXPECT_EQ(FQuerys.Options.JoinsInWhere, !flag);
    box.click();
    EXPECT_EQ(FQuerys.Options.JoinsInWhere, flag);
  }
}

// A first run over one relation switches the WHERE style on; the next window's box says
// so, and unticking it gives the explicit style to the join query built next.
TEST_F(JoinsPageTest, BoxOfTheNextWindowShowsTheStyleTheFirstRunSwitchedOn) {
  Drop("CUSTOMER", LeftPlace);
  EXPECT_EQ(FQuerys.BuildSQL(), "SELECT * \n FROM CUSTOMER r0");
  ASSERT_TRUE(FQuerys.Options.JoinsInWhere);

  Renew();
  QCheckBox &box = *Joins().InnerJoinsInWhere;
  EXPECT_TRUE(box.isChecked());
  box.click();
  EXPECT_FALSE(FQuerys.Options.JoinsInWhere);
  Drop("CUSTOMER", LeftPlace);
  Drop("ORDERS", RightPlace);
  ASSERT_TRUE(DrawJoin(LeftPlace, RightPlace, [](TLinkOptionsFrm &dialog) {
    dialog.BitBtn1->click(); // the foreign key's CUSTNO = CUSTNO
  }));
  EXPECT_EQ(
      FQuerys.BuildSQL(),
      "SELECT * \n FROM CUSTOMER r0\n INNER JOIN  ORDERS r1\n ON  ( r0.CUSTNO = r1.CUSTNO ) ");
  EXPECT_FALSE(box.isChecked());
  EXPECT_TRUE(FScript.Messages.empty());
}

// The box showed "off" while statements came out in the WHERE style: it now follows the
// model's option whenever a generation switches it, and undo and redo bring back the
// style of each step.
TEST_F(JoinsPageTest, BoxFollowsTheStyleThroughGenerationUndoAndRedo) {
  QCheckBox &box = *Joins().InnerJoinsInWhere;
  Drop("CUSTOMER", LeftPlace);
  ASSERT_FALSE(box.isChecked());
  EXPECT_EQ(FQuerys.BuildSQL(), "SELECT * \n FROM CUSTOMER r0");
  EXPECT_TRUE(box.isChecked()) << "the generation switched the WHERE style on";

  Drop("ORDERS", RightPlace);
  ASSERT_TRUE(DrawJoin(LeftPlace, RightPlace, [](TLinkOptionsFrm &dialog) {
    dialog.BitBtn1->click(); // CUSTNO = CUSTNO
  }));
  const std::string inWhere = FQuerys.BuildSQL();
  EXPECT_NE(inWhere.find("WHERE  ( ( r0.CUSTNO = r1.CUSTNO ))"), std::string::npos) << inWhere;
  box.click();
  EXPECT_FALSE(FQuerys.Options.JoinsInWhere);
  const std::string explicitStyle = FQuerys.BuildSQL();
  EXPECT_NE(explicitStyle.find("INNER JOIN  ORDERS r1"), std::string::npos) << explicitStyle;

  auto *undo = Find<QToolButton>("UndoBtn");
  auto *redo = Find<QToolButton>("RedoBtn");
  EXPECT_EQ(undo->toolTip(), "Undo build inner joins as JOIN ... ON");
  undo->click();
  EXPECT_TRUE(box.isChecked());
  EXPECT_EQ(FQuerys.BuildSQL(), inWhere);
  redo->click();
  EXPECT_FALSE(box.isChecked());
  EXPECT_EQ(FQuerys.BuildSQL(), explicitStyle);
  EXPECT_TRUE(FScript.Messages.empty());
}

TEST_F(JoinsPageTest, DrawnJoinGivesAStatementThatFirebirdAccepts) {
  Drop("CUSTOMER", LeftPlace);
  Drop("ORDERS", RightPlace);
  ASSERT_TRUE(DrawJoin(LeftPlace, RightPlace, [](TLinkOptionsFrm &dialog) {
    dialog.BitBtn1->click(); // the foreign key's CUSTNO = CUSTNO
  }));
  AddColumn(FQuerys, "r0.NAME", "", QuerysCodes::Dimension, "r0.NAME");
  const std::string sql = FQuerys.BuildSQL();
  EXPECT_EQ(
      sql,
      "SELECT r0.NAME\n FROM CUSTOMER r0\n INNER JOIN  ORDERS r1\n ON  ( r0.CUSTNO = r1.CUSTNO ) ");
  EXPECT_NO_THROW(FRelations.MasterConnection.PrepareOnly(sql)) << sql;

  // The same join written into the WHERE clause.
  Find<TJoinsPage>("Joins")->InnerJoinsInWhere->click();
  const std::string inWhere = FQuerys.BuildSQL();
  EXPECT_NE(inWhere, sql);
  EXPECT_NO_THROW(FRelations.MasterConnection.PrepareOnly(inWhere)) << inWhere;
  EXPECT_TRUE(FScript.Messages.empty());
}

} // namespace
