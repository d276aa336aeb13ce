/*
 * Builds the login dialog at fixed pixel positions, with a code page row that stays hidden until
 * asked for. A caller prefills the boxes, runs the dialog and, once it is accepted, reads the
 * edits and CodePage(). OK passes through accept(), which keeps the dialog open while a required
 * box is empty; the code page is optional and not checked there.
 */
#include "LoginFrm.h"

#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>

namespace {

QLabel *MakeLabel(QWidget *parent, const char *name, const char *caption, int left, int top) {
  auto *label = new QLabel(QString::fromLatin1(caption), parent);
  label->setObjectName(QString::fromLatin1(name));
  label->move(left, top);
  label->adjustSize();
  return label;
}

QLineEdit *MakeEdit(QWidget *parent, const char *name, int top) {
  auto *edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setGeometry(106, top, 263, 21);
  return edit;
}

// The buttons share one row, from 74 to 99, just above the code page box at 104.
QPushButton *MakeButton(QWidget *parent, const char *name, const char *caption, const QIcon &glyph,
                        int left) {
  auto *button = new QPushButton(glyph, QString::fromLatin1(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(left, 74, 75, 25);
  return button;
}

} // namespace

TFrmLogin::TFrmLogin(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FrmLogin"));
  setWindowTitle(QStringLiteral("Login"));
  resize(388, 133);

  Label3 = MakeLabel(this, "Label3", "Database", 6, 2);
  Edit1 = MakeEdit(this, "Edit1", 2);
  Label1 = MakeLabel(this, "Label1", "User Name", 4, 22);
  Edit2 = MakeEdit(this, "Edit2", 24);
  Label2 = MakeLabel(this, "Label2", "Password", 4, 44);
  Edit3 = MakeEdit(this, "Edit3", 48);
  Edit3->setEchoMode(QLineEdit::Password);

  BitBtn1 = MakeButton(this, "BitBtn1", "OK", style()->standardIcon(QStyle::SP_DialogOkButton), 4);
  // Enter in a text box presses this button.
  BitBtn1->setDefault(true);
  // Not every style draws an abort glyph; the cancel glyph is the nearest one.
  QIcon abortGlyph = style()->standardIcon(QStyle::SP_DialogAbortButton);
  if (abortGlyph.isNull())
    abortGlyph = style()->standardIcon(QStyle::SP_DialogCancelButton);
  BitBtn2 = MakeButton(this, "BitBtn2", "&Abort", abortGlyph, 82);
  AdvancedBtn = MakeButton(this, "AdvancedBtn", "Ad&vanced", QIcon(), 294);
  AdvancedBtn->setCheckable(true);
  CodePageLabel = MakeLabel(this, "CodePageLabel", "Code page", 4, 106);
  CodePageBox = new QComboBox(this);
  CodePageBox->setObjectName(QStringLiteral("CodePageBox"));
  CodePageBox->setEditable(true);
  CodePageBox->setGeometry(106, 104, 263, 21);
  CodePageBox->setToolTip(
      QStringLiteral("The code page of the database's texts that have no character set (NONE); "
                     "empty when they are UTF-8 or the database has character sets."));
  // The null that ends OfferedCodePages stops this loop.
  for (const char *const *name = OfferedCodePages; *name != nullptr; ++name)
    CodePageBox->addItem(QString::fromLatin1(*name));
  CodePageBox->setCurrentIndex(0);
  // Hides the code page row and sets the starting height. The button is still up, so nothing is
  // toggled here.
  ShowAdvanced(false);
  connect(AdvancedBtn, &QPushButton::toggled, this, &TFrmLogin::ShowAdvanced);
  // accept is virtual, so this connection reaches the override below and its checks.
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  connect(BitBtn2, &QPushButton::clicked, this, [this] { done(ModalResultAbort); });

  // Each call places its second widget right after its first, so the chain is built from front to
  // back.
  setTabOrder(Edit1, Edit2);
  setTabOrder(Edit2, Edit3);
  setTabOrder(Edit3, BitBtn1);
  setTabOrder(BitBtn1, BitBtn2);
  setTabOrder(BitBtn2, AdvancedBtn);
  setTabOrder(AdvancedBtn, CodePageBox);
  Edit1->setFocus();
}

// Add names before the closing null.
const char *const TFrmLogin::OfferedCodePages[] = {"",          "WIN1252",   "WIN1250", "WIN1251",
                                                   "ISO8859_1", "ISO8859_2", "DOS850",  "DOS437",
                                                   "KOI8R",     nullptr};

// When the button's state differs, setChecked emits toggled and a nested call does the work first;
// the outer call then repeats it with the same values. The nested call finds the states equal,
// which ends the recursion. The height is 133 when hidden and 163 when shown.
void TFrmLogin::ShowAdvanced(bool shown) {
  constexpr int AdvancedHeight = 30;
  if (AdvancedBtn->isChecked() != shown)
    AdvancedBtn->setChecked(shown); // comes back here through toggled
  CodePageLabel->setVisible(shown);
  CodePageBox->setVisible(shown);
  resize(388, 133 + (shown ? AdvancedHeight : 0));
}

// The box is editable, so a name outside the offered list is kept as text. An empty name clears
// the box but does not hide a row already shown.
void TFrmLogin::PrefillCodePage(const std::string &codePage) {
  CodePageBox->setCurrentText(QString::fromStdString(codePage));
  if (!codePage.empty())
    ShowAdvanced(true);
}

// Trimmed because the name may have been typed by hand.
std::string TFrmLogin::CodePage() const {
  return CodePageBox->currentText().trimmed().toStdString();
}

const char *const TFrmLogin::NoDatabaseText = "Enter the database: its file path or alias.";
const char *const TFrmLogin::NoUserText = "Enter the user name.";
const char *const TFrmLogin::NoPasswordText =
    "Enter the password: the builder does not connect without one.";

// The order of the table decides which empty box is reported first. Texts are tested untrimmed, so
// a password made of spaces counts as given.
void TFrmLogin::accept() {
  const struct {
    QLineEdit *Edit;
    const char *Text;
  } required[] = {{Edit1, NoDatabaseText}, {Edit2, NoUserText}, {Edit3, NoPasswordText}};
  for (const auto &box : required)
    if (box.Edit->text().isEmpty()) {
      QMessageBox::information(this, windowTitle(), QString::fromLatin1(box.Text));
      box.Edit->setFocus();
      return;
    }
  // The base call closes the dialog with Accepted; the early return above skips it, so exec()
  // keeps running.
  QDialog::accept();
}

// Replaces both texts and leaves the password box alone. With a database but no user, for example,
// the focus goes to Edit2, overriding the constructor's choice of Edit1.
void TFrmLogin::Prefill(const std::string &database, const std::string &user) {
  Edit1->setText(QString::fromStdString(database));
  Edit2->setText(QString::fromStdString(user));
  if (database.empty())
    Edit1->setFocus();
  else if (user.empty())
    Edit2->setFocus();
  else
    Edit3->setFocus();
}
