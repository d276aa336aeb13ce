// The main window of the demo host, driven against the real ZEPLDLL as loaded: no
// builder run has filled its query model.
#include "HostTestSupport.h"
#include "ImportZEPL.h"
#include "LoginFrm.h"
#include "ZEPLDemo.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

class ZEPLDemoTest : public testing::Test {
protected:
  // Answers the login dialog that Button1Click is about to show.
  static void AnswerLogin(TForm1 &form, std::function<void(TFrmLogin &)> answer) {
    QTimer::singleShot(0, &form, [&form, answer] {
      if (auto *login = form.findChild<TFrmLogin *>("FrmLogin"))
        return answer(*login);
      ADD_FAILURE() << "Edit Query showed no login dialog";
      if (QWidget *modal = QApplication::activeModalWidget())
        modal->close();
    });
  }

  static QStringList Items(const QListWidget *list) {
    QStringList items;
    for (int row = 0; row < list->count(); ++row)
      items << list->item(row)->text();
    return items;
  }
};

// The designed places; where a caption needs wider buttons in the platform's font, the
// four buttons are widened alike and everything to their right moves by as much.
TEST_F(ZEPLDemoTest, ControlsWithCaptionsAndPlaces) {
  TForm1 form;
  EXPECT_EQ(form.objectName(), "Form1");
  EXPECT_EQ(form.windowTitle(), "ZEPL Demo");
  const int shift = form.findChild<QPushButton *>("Button1")->width() - 75;
  EXPECT_GE(shift, 0);
  EXPECT_EQ(form.size(), QSize(793 + shift, 346));
  const struct {
    const char *Name;
    QString Caption;
    QRect Place; // null when only the position is given
  } controls[] = {
      {"Button1", "Edit Query", {4, 2, 75, 25}},
      {"Button2", "Get Ordered", {4, 28, 75, 25}},
      {"Button3", "Get Grouped", {4, 54, 75, 25}},
      {"Button4", "Get Joins", {4, 80, 75, 25}},
      {"Button5", "New Query", {4, 106, 75, 25}},
      {"Label1", "Ordered Fields", {}},
      {"Label2", "Grouped Fields", {}},
      {"Label3", "Joined Relations", {}},
      {"Label4", "Joined Fields", {}},
      {"ListBox1", "", {86, 22, 153, 197}},
      {"ListBox2", "", {242, 22, 139, 199}},
      {"ListBox3", "", {384, 22, 151, 199}},
      {"ListBox4", "", {538, 22, 235, 199}},
      {"Memo1", "Memo1", {86, 222, 687, 89}},
  };
  for (const auto &control : controls) {
    auto *widget = form.findChild<QWidget *>(control.Name);
    ASSERT_NE(widget, nullptr) << control.Name;
    if (!control.Place.isNull()) {
      const bool button = control.Place.left() == 4;
      EXPECT_EQ(widget->geometry(), button ? control.Place.adjusted(0, 0, shift, 0)
                                           : control.Place.translated(shift, 0))
          << control.Name;
    }
    QString caption;
    if (auto *button = qobject_cast<QPushButton *>(widget))
      caption = button->text();
    else if (auto *label = qobject_cast<QLabel *>(widget))
      caption = label->text();
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(widget))
      caption = memo->toPlainText();
    else if (auto *list = qobject_cast<QListWidget *>(widget)) {
      EXPECT_EQ(list->count(), 0) << control.Name;
    }
    EXPECT_EQ(caption, control.Caption) << control.Name;
  }
  EXPECT_EQ(form.findChild<QLabel *>("Label1")->pos(), QPoint(88 + shift, 4));
  EXPECT_EQ(form.findChild<QLabel *>("Label4")->pos(), QPoint(540 + shift, 4));
}

TEST_F(ZEPLDemoTest, TabOrderVisitsTheListsAndMemoBeforeTheGetButtons) {
  TForm1 form;
  const std::vector<QString> expected = {"Button1",  "ListBox1", "ListBox2", "ListBox3",
                                         "ListBox4", "Memo1",    "Button2",  "Button3",
                                         "Button4",  "Button5",  "Button1"};
  EXPECT_EQ(hosttest::TabWalk(form, form.findChild<QWidget *>("Button1"), 10), expected);
}

// Right after load the library answers every start function with false, so each Get
// button stops at once and adds nothing, however often it is pressed. Each Get empties
// its lists first: what an earlier run listed never stays.
TEST_F(ZEPLDemoTest, GetButtonsBeforeAnyRunAddNothing) {
  const auto &missing = ImportZEPL::ZEPL().MissingFunctions();
  for (const char *name :
       {"ZEPL_InitOrderBy", "ZEPL_NextOrderByField", "ZEPL_OrderByFieldsEnd", "ZEPL_InitGroupBy",
        "ZEPL_NextGroupByField", "ZEPL_GroupByFieldsEnd", "ZEPL_InitJoinedRelations",
        "ZEPL_NextJoinedRelation", "ZEPL_JoinedRelationsEnd", "ZEPL_NextJoin", "ZEPL_JoinsEnd"})
    ASSERT_TRUE(std::find(missing.begin(), missing.end(), name) == missing.end())
        << "ZEPLDLL does not export " << name;

  TForm1 form;
  for (const char *name : {"ListBox1", "ListBox2", "ListBox3", "ListBox4"})
    form.findChild<QListWidget *>(name)->addItem("from an earlier run");
  for (int press = 0; press < 2; ++press)
    for (const char *name : {"Button2", "Button3", "Button4"})
      QTest::mouseClick(form.findChild<QPushButton *>(name), Qt::LeftButton);
  for (const char *name : {"ListBox1", "ListBox2", "ListBox3", "ListBox4"})
    EXPECT_EQ(Items(form.findChild<QListWidget *>(name)), QStringList()) << name;
  EXPECT_EQ(form.findChild<QPlainTextEdit *>("Memo1")->toPlainText(), "Memo1");
}

// A login that does not end with OK calls nothing and changes nothing; the next
// Edit Query shows a new dialog whose text boxes are empty again.
TEST_F(ZEPLDemoTest, EditQueryWithoutOkChangesNothing) {
  TForm1 form;
  auto *memo = form.findChild<QPlainTextEdit *>("Memo1");
  const struct {
    const char *Case;
    std::function<void(TFrmLogin &)> End;
  } cases[] = {
      {"Abort",
       [](TFrmLogin &l) {
         QTest::mouseClick(l.findChild<QPushButton *>("BitBtn2"), Qt::LeftButton);
       }},
      {"closed", [](TFrmLogin &l) { l.close(); }},
  };
  for (const auto &c : cases) {
    QStringList shownTexts;
    AnswerLogin(form, [&](TFrmLogin &login) {
      for (const char *name : {"Edit1", "Edit2", "Edit3"}) {
        auto *edit = login.findChild<QLineEdit *>(name);
        shownTexts << edit->text();
        QTest::keyClicks(edit, "typed");
      }
      c.End(login);
    });
    QTest::mouseClick(form.findChild<QPushButton *>("Button1"), Qt::LeftButton);
    EXPECT_EQ(shownTexts, QStringList({"", "", ""})) << c.Case;
    EXPECT_EQ(form.findChild<TFrmLogin *>(), nullptr)
        << c.Case << ": the dialog outlived the click";
    EXPECT_EQ(memo->toPlainText(), "Memo1") << c.Case;
  }
}

// A login that fails (here, a database that does not exist) leaves the typed database and
// user in the next login dialog; the password box starts empty again.
TEST_F(ZEPLDemoTest, FailedLoginKeepsTheDatabaseForTheNextOne) {
  TForm1 form;
  const QString missing = QStringLiteral("/nonexistent/folder/none.fdb");
  AnswerLogin(form, [&](TFrmLogin &login) {
    login.Edit1->setText(missing);
    login.Edit2->setText(QStringLiteral("SYSDBA"));
    login.Edit3->setText(QStringLiteral("secret"));
    // Whatever box the failed connection shows is closed as the user would.
    QTimer::singleShot(0, [] {
      for (int tries = 0; tries < 50; ++tries) {
        if (QWidget *modal = QApplication::activeModalWidget()) {
          modal->close();
          return;
        }
        QTest::qWait(20);
      }
    });
    QTest::mouseClick(login.findChild<QPushButton *>("BitBtn1"), Qt::LeftButton);
  });
  QTest::mouseClick(form.findChild<QPushButton *>("Button1"), Qt::LeftButton);
  QStringList shown;
  AnswerLogin(form, [&](TFrmLogin &login) {
    shown << login.Edit1->text() << login.Edit2->text() << login.Edit3->text();
    login.close();
  });
  QTest::mouseClick(form.findChild<QPushButton *>("Button1"), Qt::LeftButton);
  EXPECT_EQ(shown, QStringList({missing, "SYSDBA", ""}));
  EXPECT_EQ(form.findChild<QPlainTextEdit *>("Memo1")->toPlainText(), "Memo1");
}

} // namespace
