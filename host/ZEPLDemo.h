#pragma once
// Main window of the demo host: runs the builder through ZEPLDLL, shows the returned
// SQL and lists what the library reports about the last query.
#include <QWidget>

#include <string>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class TForm1 : public QWidget {
  Q_OBJECT

public:
  explicit TForm1(QWidget *parent = nullptr);

  // What the login dialog shows in its database and user boxes each time it opens
  // (empty unless set); the password box always starts empty.
  void SetLoginDefaults(const std::string &database, const std::string &user);
  // The code page the login dialog proposes; it is the one last confirmed after that.
  void SetLoginCodePage(const std::string &codePage) { FLoginCodePage = codePage; }

  QPushButton *Button1;
  QPushButton *Button2;
  QPushButton *Button3;
  QPushButton *Button4;
  QPushButton *Button5; // New Query
  QLabel *Label1;
  QListWidget *ListBox1; // ordered fields
  QLabel *Label2;
  QListWidget *ListBox2; // grouped fields
  QLabel *Label3;
  QListWidget *ListBox3; // joined relations
  QLabel *Label4;
  QListWidget *ListBox4; // join conditions
  QPlainTextEdit *Memo1; // SQL text of the last run that ended with OK

public slots:
  // Edit Query: asks for the connection settings and runs the builder, which opens with
  // the statement the last run returned (ZEPL_SetQueryText); a run that returns SQL
  // replaces the text of Memo1, any other outcome leaves it as it was.
  void Button1Click();
  // New Query: the same, with an empty design.
  void Button5Click();
  // Show the ordered fields, the grouped fields, and the join conditions and joined
  // relations of the last query; each empties its lists first, so that nothing of an
  // earlier run stays among them.
  void Button2Click();
  void Button3Click();
  void Button4Click();

private:
  void RunBuilder(const std::string &statement);

  std::string FLastStatement; // what the last run that ended with OK returned
  std::string FLoginDatabase;
  std::string FLoginUser;
  std::string FLoginCodePage;
};
