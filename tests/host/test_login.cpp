// The login dialog: its captions, the masked password, the tab order and how it ends.
#include "HostTestSupport.h"
#include "LoginFrm.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The object names checked here are also the keys by which the other login tests find their
// widgets, so renaming one breaks those lookups too.
TEST(LoginFrm, CaptionsAndEmptyTextBoxes) {
  TFrmLogin login;
  EXPECT_EQ(login.objectName(), "FrmLogin");
  EXPECT_EQ(login.windowTitle(), "Login");
  const struct {
    const char *Name;
    QString Caption;
  } labels[] = {{"Label3", "Database"}, {"Label1", "User Name"}, {"Label2", "Password"}};
  for (const auto &label : labels) {
    auto *widget = login.findChild<QLabel *>(label.Name);
    // Stops the test before the null pointer would be used in the next check.
    ASSERT_NE(widget, nullptr) << label.Name;
    EXPECT_EQ(widget->text(), label.Caption) << label.Name;
  }
  const struct {
    const char *Name;
    QString Caption;
  } buttons[] = {{"BitBtn1", "OK"}, {"BitBtn2", "&Abort"}};
  for (const auto &button : buttons) {
    auto *widget = login.findChild<QPushButton *>(button.Name);
    ASSERT_NE(widget, nullptr) << button.Name;
    EXPECT_EQ(widget->text(), button.Caption) << button.Name;
    EXPECT_FALSE(widget->icon().isNull()) << button.Name;
  }
  for (const char *name : {"Edit1", "Edit2", "Edit3"}) {
    auto *edit = login.findChild<QLineEdit *>(name);
    ASSERT_NE(edit, nullptr) << name;
    EXPECT_TRUE(edit->text().isEmpty()) << name;
  }
}

TEST(LoginFrm, OnlyThePasswordIsMasked) {
  TFrmLogin login;
  EXPECT_EQ(login.findChild<QLineEdit *>("Edit1")->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(login.findChild<QLineEdit *>("Edit2")->echoMode(), QLineEdit::Normal);
  auto *password = login.findChild<QLineEdit *>("Edit3");
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);
  QTest::keyClicks(password, "secret");
  EXPECT_EQ(password->text(), "secret");
  // The displayed text keeps one mask character for each typed one, hence 6 for "secret", while
  // text() still returns what was typed.
  EXPECT_EQ(password->displayText().size(), 6);
  EXPECT_FALSE(password->displayText().contains("secret"));
}

TEST(LoginFrm, TabOrderRunsFromDatabaseToAbortThenToTheAdvancedPart) {
  TFrmLogin login;
  // Six Tab presses give seven names, the starting box included; the last is Edit1 again, which
  // proves that the order closes into a circle.
  const std::vector<QString> expected = {"Edit1",   "Edit2",       "Edit3", "BitBtn1",
                                         "BitBtn2", "AdvancedBtn", "Edit1"};
  EXPECT_EQ(hosttest::TabWalk(login, login.findChild<QWidget *>("Edit1"), 6), expected);
  // Opening the advanced part puts CodePageBox between AdvancedBtn and the return to Edit1. The
  // second walk starts at BitBtn2, as the boxes before it were covered above.
  login.ShowAdvanced(true);
  const std::vector<QString> advanced = {"BitBtn2", "AdvancedBtn", "CodePageBox", "Edit1"};
  EXPECT_EQ(hosttest::TabWalk(login, login.findChild<QWidget *>("BitBtn2"), 3), advanced);
}

// Abort and Escape both dismiss the dialog but leave different results, so a caller can tell them
// apart.
TEST(LoginFrm, EndsWithOkOrAbort) {
  const struct {
    const char *Case;
    std::function<void(TFrmLogin &)> End;
    int Result;
  } cases[] = {
      {"OK button",
       [](TFrmLogin &l) {
         QTest::mouseClick(l.findChild<QPushButton *>("BitBtn1"), Qt::LeftButton);
       },
       QDialog::Accepted},
      {"Enter in a text box",
       [](TFrmLogin &l) { QTest::keyClick(l.findChild<QLineEdit *>("Edit3"), Qt::Key_Return); },
       QDialog::Accepted},
      {"Abort button",
       [](TFrmLogin &l) {
         QTest::mouseClick(l.findChild<QPushButton *>("BitBtn2"), Qt::LeftButton);
       },
       TFrmLogin::ModalResultAbort},
      {"Escape", [](TFrmLogin &l) { QTest::keyClick(&l, Qt::Key_Escape); }, QDialog::Rejected},
  };
  for (const auto &c : cases) {
    TFrmLogin login;
    // Every box is filled, since OK and Enter would otherwise bring up the message about an empty
    // box and the dialog would not end.
    login.Prefill("employee", "SYSDBA");
    login.Edit3->setText("secret");
    // Shown without exec(), so no nested event loop runs; the simulated input is handled before
    // the call in End returns, and the result can be read at once.
    login.show();
    c.End(login);
    EXPECT_EQ(login.result(), c.Result) << c.Case;
    EXPECT_FALSE(login.isVisible()) << c.Case;
  }
}

// OK with an empty box is refused with a message that names the box, which then has
// the focus; the dialog stays open.
TEST(LoginFrm, OkWithAnEmptyBoxSaysWhichOne) {
  // The last case leaves both database and password empty and expects the database message, which
  // fixes that the database is checked before the password.
  const struct {
    const char *Database, *User, *Password;
    const char *Text;
    const char *Focused;
  } cases[] = {
      {"employee", "SYSDBA", "", TFrmLogin::NoPasswordText, "Edit3"},
      {"employee", "", "secret", TFrmLogin::NoUserText, "Edit2"},
      {"", "SYSDBA", "", TFrmLogin::NoDatabaseText, "Edit1"},
  };
  for (const auto &c : cases) {
    TFrmLogin login;
    login.Prefill(c.Database, c.User);
    login.Edit3->setText(QString::fromLatin1(c.Password));
    login.show();
    // Until the window is active QApplication::focusWidget() may be null, and the key press below
    // is sent to that widget.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&login));
    QString shown;
    // Queued before the key press because the message box is modal and holds that call until it is
    // closed; the timer fires inside the box's own event loop. If no box appears, shown stays
    // empty and the comparison fails.
    QTimer::singleShot(0, [&shown] {
      if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
        shown = box->text();
        box->accept();
      }
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(shown, c.Text) << c.Focused;
    EXPECT_TRUE(login.isVisible()) << c.Focused;
    // QDialog::Rejected is 0 as well, so this check means "not ended" only together with the
    // visibility check above.
    EXPECT_EQ(login.result(), 0) << c.Focused;
    // Asks the dialog rather than the application, because a window remembers its focus widget
    // even while it is not the active one, as may be so just after the box closes.
    EXPECT_EQ(login.focusWidget(), login.findChild<QWidget *>(c.Focused)) << c.Focused;
  }
}

} // namespace
