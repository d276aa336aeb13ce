#pragma once
// The fixture of the Tables, Joins, link options and design tests: a builder window shown
// over the sample database, and the user's gestures on its diagram: dropping a relation
// and drawing a join through the link options dialog.
#include "BuilderTablesPage.h"
#include "BuilderTestSupport.h"
#include "DCActors.h"
#include "FrmLinkOptions.h"
#include "RunSupport.h"
#include "TestSupport.h"
#include "gRepresentations.h"
#include "gStyles.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tablestest {

// Where the tests drop relations (diagram units; pixels at the canvas's scale 100).
constexpr TDCPoint LeftPlace{120, 110};
constexpr TDCPoint RightPlace{420, 110};
constexpr TDCPoint LowPlace{270, 360};

inline QPoint Pixel(TDCPoint p) {
  return {p.X, p.Y};
}

// What a user does in the link options dialog; the dialog must be closed by it.
using TDialogUser = std::function<void(TLinkOptionsFrm &)>;

class TablesFixture : public buildertest::BuilderFixture {
protected:
  // Without the catalog the window shows no relations, and the sample database is not
  // needed (it is made once per test program, on first use).
  explicit TablesFixture(bool withCatalog = true) : BuilderFixture(withCatalog) {
    FWindow->open();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(FWindow.get()));
  }

  TTablesPage &Tables() const { return *Find<TTablesPage>("Tables"); }

  // A new window on an empty model, shown, as a new run starts.
  void Renew() {
    FWindow = NewWindow();
    FWindow->open();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(FWindow.get()));
  }

  // Drops a relation at p as a finished drag from the relations grid does: the pressed
  // row is the current relation, and the box accepts the grid. Answers the new vertex.
  TDCCustomVertex *Drop(const std::string &relation, TDCPoint p) {
    EXPECT_TRUE(FRelations.Relations.Locate("RDB$RELATION_NAME", relation)) << relation;
    EXPECT_TRUE(Tables().DiagramBoxDragOver(Tables().RelationsGrid, p));
    const std::size_t before = Box().Vertices().size();
    Tables().DiagramBoxDragDrop(Tables().RelationsGrid, p);
    EXPECT_EQ(Box().Vertices().size(), before + 1);
    return Box().Vertices().empty() ? nullptr : Box().Vertices().back();
  }

  // Acts as user in the dialog of type T that the next action opens (its own event loop
  // runs the act); a dialog left open is closed and fails the test.
  template <class T> static void RunInNextDialog(std::function<void(T &)> user) {
    QTimer::singleShot(0, [user = std::move(user)] {
      auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
      if (dialog == nullptr)
        return;
      user(*dialog);
      if (dialog->isVisible()) {
        ADD_FAILURE() << "the dialog was left open";
        dialog->done(mrAbort);
      }
    });
  }

  // Draws a line on the diagram with the left button, from one point to another; when
  // the link options dialog opens, user acts in it. Answers whether the dialog opened.
  bool DrawLine(TDCPoint from, TDCPoint to, const TDialogUser &user = {}) {
    bool opened = false;
    QTimer timer; // dies with the gesture, so it never acts in a later dialog
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      auto *dialog = qobject_cast<TLinkOptionsFrm *>(QApplication::activeModalWidget());
      if (dialog == nullptr)
        return;
      opened = true;
      if (user)
        user(*dialog);
      if (dialog->isVisible()) {
        ADD_FAILURE() << "the link options dialog was left open";
        dialog->done(mrAbort);
      }
    });
    timer.start(0);
    QTest::mousePress(&Box(), Qt::LeftButton, Qt::NoModifier, Pixel(from));
    QTest::mouseMove(&Box(), (Pixel(from) + Pixel(to)) / 2);
    QTest::mouseMove(&Box(), Pixel(to));
    QTest::mouseRelease(&Box(), Qt::LeftButton, Qt::NoModifier, Pixel(to));
    return opened;
  }

  // The add-link mode's whole gesture: the mode button, then the line from the title of
  // the box at from to the title of the box at to (TitleAt), so that the dialog proposes
  // what the relations' keys give rather than a pair of fields drawn.
  bool DrawJoin(TDCPoint from, TDCPoint to, const TDialogUser &user) {
    QTest::mouseClick(Find<QToolButton>("AddLnkBtn"), Qt::LeftButton);
    EXPECT_EQ(Box().Actor(), &FWindow->AddEdgeActor());
    return DrawLine(TitleAt(from), TitleAt(to), user);
  }

  // A point of the title of the topmost box at p, as near its middle as a join line
  // already drawn there leaves the box itself to be pressed on; p itself
  // where no box lies.
  TDCPoint TitleAt(TDCPoint p) const {
    const std::vector<TDCCustomVertex *> &vertices = Box().Vertices();
    for (auto vertex = vertices.rbegin(); vertex != vertices.rend(); ++vertex) {
      if (!(*vertex)->Rect().Normalized().Contains(p))
        continue;
      const std::int32_t middle = ((*vertex)->Left + (*vertex)->Right) / 2;
      const std::int32_t half = ((*vertex)->Right - (*vertex)->Left) / 2;
      for (std::int32_t offset = 0; offset < half; offset = offset <= 0 ? 4 - offset : -offset)
        for (std::int32_t y = (*vertex)->Top; y <= (*vertex)->Bottom; ++y) {
          const TDCPoint point{middle + offset, y};
          if (TablePlaceAt(*vertex, point, Box().ScaleFactor()).OnTitle &&
              Box().ObjectAt(point) == *vertex)
            return point;
        }
      ADD_FAILURE() << "no free point on the box's title";
    }
    return p;
  }

  // Opens the drop-down of a cell on the grid's current row and answers it.
  static QComboBox *OpenDropDown(TMemGrid &grid, int column, TNamedComboDelegate &dropDown,
                                 const char *name) {
    const QModelIndex cell = grid.model()->index(grid.Table()->RecNo(), column);
    grid.setCurrentIndex(cell);
    grid.edit(cell);
    QComboBox *combo = dropDown.Editor();
    EXPECT_NE(combo, nullptr) << name;
    if (combo != nullptr) {
      EXPECT_EQ(combo->objectName(), name);
    }
    return combo;
  }

  // In the dialog: opens the editor of a cell of the current condition.
  static QComboBox *EditCell(TLinkOptionsFrm &dialog, int column, const char *editorName) {
    TNamedComboDelegate *dropDowns[] = {dialog.PFieldCombo, dialog.OpCombo, dialog.CFieldCombo,
                                        dialog.LinkCombo};
    return OpenDropDown(*dialog.LinkFieldsGrid, column, *dropDowns[column], editorName);
  }

  // In the dialog: types a field name into the first (or second) field of the current
  // condition, as the user does, and leaves the cell.
  static void TypeField(TLinkOptionsFrm &dialog, bool first, const std::string &name) {
    QComboBox *combo = EditCell(dialog, first ? 0 : 2, first ? "PFieldCombo" : "CFieldCombo");
    if (combo == nullptr)
      return;
    QTest::keyClicks(combo->lineEdit(), QString::fromStdString(name));
    (first ? dialog.PFieldCombo : dialog.CFieldCombo)->CommitOpenEditor();
  }

  // In the dialog: Add, then the first field typed; the pairing fills in the second.
  static void AddLinkCondition(TLinkOptionsFrm &dialog, const std::string &firstField) {
    dialog.Button1->click();
    TypeField(dialog, true, firstField);
  }

  // The conditions the dialog's grid shows, as "FIELD op FIELD link".
  static std::vector<std::string> Conditions(const TLinkOptionsFrm &dialog) {
    const QAbstractItemModel &grid = *dialog.LinkFieldsGrid->model();
    std::vector<std::string> rows;
    for (int r = 0; r < grid.rowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < 4; ++c)
        cells << grid.index(r, c).data().toString();
      rows.push_back(cells.join(' ').toStdString());
    }
    return rows;
  }
};

} // namespace tablestest
