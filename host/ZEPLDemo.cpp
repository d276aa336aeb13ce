#include "ZEPLDemo.h"

#include "ImportZEPL.h"
#include "LoginFrm.h"
#include "WindowPlace.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <sys/prctl.h>

#include <algorithm>
#include <initializer_list>
#include <string>

using ImportZEPL::ZEPL;

namespace {

// The designed size of the window and width of its buttons. Where a caption needs a wider
// button in the platform's font, all four buttons are widened alike and everything to
// their right moves, with the window's right edge, by as much.
constexpr int DesignedWidth = 793;
constexpr int DesignedHeight = 346;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;

QPushButton *MakeButton(QWidget *parent, const char *name, const char *caption, int top) {
  auto *button = new QPushButton(QString::fromLatin1(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(4, top, ButtonWidth, ButtonHeight);
  return button;
}

QLabel *MakeLabel(QWidget *parent, const char *name, const char *caption, int left, int top) {
  auto *label = new QLabel(QString::fromLatin1(caption), parent);
  label->setObjectName(QString::fromLatin1(name));
  label->move(left, top);
  // No layout manages these children, so the label has to take the size of its caption here;
  // otherwise it keeps the default widget size.
  label->adjustSize();
  return label;
}

QListWidget *MakeListBox(QWidget *parent, const char *name, int left, int width, int height) {
  auto *list = new QListWidget(parent);
  list->setObjectName(QString::fromLatin1(name));
  list->setGeometry(left, 22, width, height);
  return list;
}

// Copies a text returned by the library into the list at once; the buffer stays the
// library's. Null and empty texts add nothing.
void AddReturnedText(QListWidget *list, const char *text) {
  if (text && *text)
    list->addItem(QString::fromStdString(text));
}

} // namespace

TForm1::TForm1(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("ZEPL Demo"));

  Button1 = MakeButton(this, "Button1", "Edit Query", 2);
  Button2 = MakeButton(this, "Button2", "Get Ordered", 28);
  Button3 = MakeButton(this, "Button3", "Get Grouped", 54);
  Button4 = MakeButton(this, "Button4", "Get Joins", 80);
  Button5 = MakeButton(this, "Button5", "New Query", 106);
  Label1 = MakeLabel(this, "Label1", "Ordered Fields", 88, 4);
  ListBox1 = MakeListBox(this, "ListBox1", 86, 153, 197);
  Label2 = MakeLabel(this, "Label2", "Grouped Fields", 244, 6);
  ListBox2 = MakeListBox(this, "ListBox2", 242, 139, 199);
  Label3 = MakeLabel(this, "Label3", "Joined Relations", 384, 6);
  ListBox3 = MakeListBox(this, "ListBox3", 384, 151, 199);
  Label4 = MakeLabel(this, "Label4", "Joined Fields", 540, 4);
  ListBox4 = MakeListBox(this, "ListBox4", 538, 235, 199);

  Memo1 = new QPlainTextEdit(QStringLiteral("Memo1"), this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setGeometry(86, 222, 687, 89);
  // Tab moves on to the next control, as the tab order below requires.
  Memo1->setTabChangesFocus(true);

  int buttons = ButtonWidth;
  for (const QPushButton *button : {Button1, Button2, Button3, Button4, Button5})
    buttons = std::max(buttons, button->sizeHint().width());
  const int shift = buttons - ButtonWidth;
  for (QPushButton *button : {Button1, Button2, Button3, Button4, Button5})
    button->resize(buttons, ButtonHeight);
  for (QWidget *control : std::initializer_list<QWidget *>{
           Label1, ListBox1, Label2, ListBox2, Label3, ListBox3, Label4, ListBox4, Memo1})
    control->move(control->x() + shift, control->y());
  resize(DesignedWidth + shift, DesignedHeight);

  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
  connect(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);

  setTabOrder(Button1, ListBox1);
  setTabOrder(ListBox1, ListBox2);
  setTabOrder(ListBox2, ListBox3);
  setTabOrder(ListBox3, ListBox4);
  setTabOrder(ListBox4, Memo1);
  setTabOrder(Memo1, Button2);
  setTabOrder(Button2, Button3);
  setTabOrder(Button3, Button4);
  setTabOrder(Button4, Button5);
}

void TForm1::SetLoginDefaults(const std::string &database, const std::string &user) {
  FLoginDatabase = database;
  FLoginUser = user;
}

void TForm1::Button1Click() {
  RunBuilder(FLastStatement);
}

void TForm1::Button5Click() {
  RunBuilder(std::string());
}

void TForm1::RunBuilder(const std::string &statement) {
  // The dialog lives only for this click, so its text boxes start with the defaults
  // (or empty) every time.
  TFrmLogin login(this);
  login.Prefill(FLoginDatabase, FLoginUser);
  login.PrefillCodePage(FLoginCodePage);
  PlaceHostWindow(login, this);
  // A crash of the host leaves no core that could hold the password: the library keeps it
  // from now on (its own buffer is also left out of core dumps).
  prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
  if (login.exec() != QDialog::Accepted)
    return;
  const std::string database = login.Edit1->text().toStdString();
  const std::string user = login.Edit2->text().toStdString();
  // The next login starts from what was typed, also when this one fails: a mistyped
  // password need not cost the database's path. The password is never kept.
  FLoginDatabase = database;
  FLoginUser = user;
  const auto &zepl = ZEPL();
  zepl.SetDatabaseName(database.c_str());
  zepl.SetUserName(user.c_str());
  {
    // The host's copies of the password are wiped once the library has its own: the
    // UTF-8 bytes handed over and the edit's text, which the edit lets go first so that
    // this copy is the last owner of its characters.
    QString typed = login.Edit3->text();
    login.Edit3->clear();
    QByteArray password = typed.toUtf8();
    zepl.SetPassword(password.constData());
    std::fill(password.begin(), password.end(), '\0');
    std::fill(typed.begin(), typed.end(), QChar(0));
  }
  FLoginCodePage = login.CodePage();
  zepl.SetCodePage(FLoginCodePage.c_str());
  zepl.SetQueryText(statement.c_str());
  if (const char *sql = zepl.ExecuteQBuilder()) {
    FLastStatement = sql;
    Memo1->setPlainText(QString::fromStdString(sql));
  }
}

void TForm1::Button2Click() {
  ListBox1->clear();
  const auto &zepl = ZEPL();
  if (!zepl.InitOrderBy())
    return;
  // An open but empty list still makes one pass: Next answers null, which adds no row, and End
  // then stops the loop.
  do
    AddReturnedText(ListBox1, zepl.NextOrderByField());
  while (!zepl.OrderByFieldsEnd());
}

void TForm1::Button3Click() {
  ListBox2->clear();
  const auto &zepl = ZEPL();
  if (!zepl.InitGroupBy())
    return;
  do
    AddReturnedText(ListBox2, zepl.NextGroupByField());
  while (!zepl.GroupByFieldsEnd());
}

void TForm1::Button4Click() {
  // Each join's conditions are read before the join itself: moving to the next join
  // moves the conditions on to that join's.
  ListBox3->clear();
  ListBox4->clear();
  const auto &zepl = ZEPL();
  if (!zepl.InitJoinedRelations())
    return;
  do {
    // With two joins of two and one conditions, the inner loop adds 2 + 1 = 3 rows to ListBox4
    // while the outer one adds 2 to ListBox3.
    do
      AddReturnedText(ListBox4, zepl.NextJoin());
    while (!zepl.JoinsEnd());
    AddReturnedText(ListBox3, zepl.NextJoinedRelation());
  } while (!zepl.JoinedRelationsEnd());
}
