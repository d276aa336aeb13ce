#pragma once
// Login dialog of the demo host: asks for the database, the user name and the password
// that the host hands to ZEPLDLL before it runs the builder. Its advanced part, shown by
// AdvancedBtn, asks for the code page of the database's texts without a character set.
#include <QDialog>

#include <string>

class QComboBox;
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
  // The code page box (CodePageBox); a code page given shows the advanced part.
  void PrefillCodePage(const std::string &codePage);
  std::string CodePage() const;
  // Shows or hides the advanced part; the dialog grows or shrinks by its height.
  void ShowAdvanced(bool shown);

  QLabel *Label3;
  QLineEdit *Edit1; // database path or name
  QLabel *Label1;
  QLineEdit *Edit2; // user name
  QLabel *Label2;
  QLineEdit *Edit3; // password, masked
  QPushButton *BitBtn1;
  QPushButton *BitBtn2;
  QPushButton *AdvancedBtn; // checkable: the advanced part is shown while it is down
  QLabel *CodePageLabel;
  QComboBox *CodePageBox; // editable; empty for none

  // The code pages the box offers; any other Firebird character set can be typed.
  static const char *const OfferedCodePages[];

  // The texts that OK shows when a box is empty: the builder cannot connect without the
  // database, the user name and the password.
  static const char *const NoDatabaseText;
  static const char *const NoUserText;
  static const char *const NoPasswordText;

public slots:
  // OK: ends the dialog when every box has a text; else says which one is empty, gives
  // it the focus and stays open.
  void accept() override;
};
