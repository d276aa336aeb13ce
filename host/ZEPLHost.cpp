// The demo host program: binds ZEPLDLL, shows the main window and runs until it closes.
#include "ImportZEPL.h"
#include "ZEPLDemo.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

int main(int argc, char **argv) {
  QApplication application(argc, argv);
  try {
    ImportZEPL::ZEPL().RequireAll();
  } catch (const ImportZEPL::EZEPLImport &error) {
    std::fprintf(stderr, "ZEPLHost: %s\n", error.what());
    QMessageBox::critical(nullptr, QStringLiteral("ZEPLHost"),
                          QString::fromStdString(error.what()));
    return 1;
  }
  TForm1 Form1;
  Form1.show();
  return application.exec();
}
