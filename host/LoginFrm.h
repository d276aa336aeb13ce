#pragma once
// Login dialog of the demo host: asks for the database, the user name and the password
// that the host hands to ZEPLDLL before it runs the builder.
#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

class TFrmLogin : public QDialog {
  Q_OBJECT

public:
  // Result of the dialog when it ends with BitBtn2; BitBtn1 ends it with
  // QDialog::Accepted, and closing it any other way gives QDialog::Rejected.
  static constexpr int ModalResultAbort = 3;

  explicit TFrmLogin(QWidget *parent = nullptr);

  // Fills the database and user boxes and gives the focus to the first empty box (the
  // password box when both are given).
  void Prefill(const std::string &database, const std::string &user);

  QLabel *Label3;
  QLineEdit *Edit1; // database path or name
  QLabel *Label1;
  QLineEdit *Edit2; // user name
  QLabel *Label2;
  QLineEdit *Edit3; // password, masked
  QPushButton *BitBtn1;
  QPushButton *BitBtn2;
};
