#include "TMessenger.h"

#include "PrintableText.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>

namespace {

// The title of every box; the texts themselves carry the message.
const char *const BoxTitle = "Visual Query Builder";

// An open modal dialog comes first, so that the box appears above it.
QWidget *BoxParent() {
  if (QWidget *modal = QApplication::activeModalWidget())
    return modal;
  return QApplication::activeWindow();
}

// A message's own line breaks stay; any other control character (of a name from outside)
// is shown as what it is.
QString ShownText(const std::string &text) {
  return QString::fromStdString(PrintableText(text, true));
}

} // namespace

void TDialogMessenger::ShowMessage(const std::string &text) {
  QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(BoxTitle), ShownText(text),
                  QMessageBox::Ok, BoxParent());
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

bool TDialogMessenger::AskYesNo(const std::string &text) {
  QMessageBox box(QMessageBox::Question, QString::fromUtf8(BoxTitle), ShownText(text),
                  QMessageBox::Yes | QMessageBox::No, BoxParent());
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(QMessageBox::Yes);
  return box.exec() == QMessageBox::Yes;
}
