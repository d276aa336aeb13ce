// The login dialog: its captions, the masked password, the tab order and how it ends.
#include "HostTestSupport.h"
#include "LoginFrm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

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
  EXPECT_EQ(password->displayText().size(), 6);
  EXPECT_FALSE(password->displayText().contains("secret"));
}

TEST(LoginFrm, TabOrderRunsFromDatabaseToAbort) {
  TFrmLogin login;
  const std::vector<QString> expected = {"Edit1", "Edit2", "Edit3", "BitBtn1", "BitBtn2", "Edit1"};
  EXPECT_EQ(hosttest::TabWalk(login, login.findChild<QWidget *>("Edit1"), 5), expected);
}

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
    login.show();
    c.End(login);
    EXPECT_EQ(login.result(), c.Result) << c.Case;
    EXPECT_FALSE(login.isVisible()) << c.Case;
  }
}

} // namespace
