#pragma once
// The fixture of the Columns, Where, Having, GroupBy and Order By tests: the builder
// window shown over the sample database with CUSTOMER (r0) and ORDERS (r1) dropped on its
// diagram, and the user's hand in the dialogs that the pages open.
#include "BuilderColumnsPage.h"
#include "BuilderConditionPage.h"
#include "BuilderOrderPage.h"
#include "FrmAggregation.h"
#include "FrmExpressionField.h"
#include "ModelRows.h"
#include "test_tables_fixture.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QStyleOptionViewItem>

#include <functional>
#include <string>

namespace columnstest {

using tablestest::LeftPlace;
using tablestest::RightPlace;

class PagesFixture : public tablestest::TablesFixture {
protected:
  PagesFixture() {
    Drop("CUSTOMER", LeftPlace);
    Drop("ORDERS", RightPlace);
  }

  TColumnsPage &ColumnsPage() const { return *Find<TColumnsPage>("Columns"); }
  TMemTable &Columns() { return FQuerys.VirtualUsedFields; }

  // Selects the available column whose base text is base, as a click on it does.
  void SelectAvailable(const std::string &base) {
    TMemGrid &list = *ColumnsPage().AvailableColumns;
    for (int i = 0; i < list.model()->rowCount(); ++i) {
      if (ColumnBaseText(list.model()->index(i, 0).data().toString().toStdString()) == base) {
        ClickRow(list, i);
        return;
      }
    }
    ADD_FAILURE() << "no available column " << base;
  }

  // Runs action (which opens a modal dialog of type TDialog); user acts in the dialog
  // and must close it. Answers whether the dialog opened.
  template <class TDialog>
  bool InDialog(const std::function<void()> &action, const std::function<void(TDialog &)> &user) {
    return buildertest::InModalDialog<TDialog>(action, user);
  }

  // Add Agregation over base, choosing the aggregate and pressing OK.
  void AddAggregate(const std::string &base, TAggregate aggregate) {
    SelectAvailable(base);
    const bool opened = InDialog<TAggregationFrm>(
        [this] { ColumnsPage().AddAggrBtn->click(); },
        [aggregate](TAggregationFrm &dialog) {
          dialog.AggregationButtons->button(static_cast<int>(aggregate))->click();
          dialog.BitBtn1->click();
        });
    EXPECT_TRUE(opened);
  }

  // Add Expression with the dialog filled in and OK pressed.
  void AddExpression(const std::string &expression, const std::string &alias, bool aggregation) {
    const bool opened = InDialog<TExpressionFieldFrm>(
        [this] { ColumnsPage().Button1->click(); },
        [&](TExpressionFieldFrm &dialog) {
          QTest::keyClicks(dialog.ExpressionEdit, QString::fromStdString(expression));
          QTest::keyClicks(dialog.AliasEdit, QString::fromStdString(alias));
          dialog.AggregationCheck->setChecked(aggregation);
          dialog.OkBtn->click();
        });
    EXPECT_TRUE(opened);
  }

  // Makes the row at place row of a grid's view current, as a click on it does.
  static void ClickRow(TMemGrid &grid, int row) {
    grid.setCurrentIndex(grid.model()->index(row, 0));
  }

  // A click on the check box of a grid cell.
  static void ClickCheck(TMemGrid &grid, int row, int column) {
    QStyleOptionViewItem option;
    option.initFrom(grid.viewport());
    option.rect = grid.visualRect(grid.model()->index(row, column));
    option.features = QStyleOptionViewItem::HasCheckIndicator;
    const QRect box =
        grid.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &grid);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
  }
};

} // namespace columnstest
