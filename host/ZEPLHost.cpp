// The demo host program: reads its command line, binds ZEPLDLL, shows the main window
// and runs until it closes.
#include "HostOptions.h"
#include "ImportZEPL.h"
#include "WindowPlace.h"
#include "ZEPLDemo.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char **argv) {
  // Read before Qt starts, so that --help, --version and a refused command line need no
  // display.
  const THostCommandLine commandLine =
      ParseHostCommandLine(std::vector<std::string>(argv + 1, argv + argc),
                           [](const char *name) -> const char * { return std::getenv(name); });
  switch (commandLine.Start) {
  case THostCommandLine::TStart::Help:
    std::fputs(commandLine.Message.c_str(), stdout);
    return 0;
  case THostCommandLine::TStart::Version:
    std::printf("ZEPLHost %s\n", ZEPL_VERSION);
    return 0;
  case THostCommandLine::TStart::Refused:
    std::fputs(commandLine.Message.c_str(), stderr);
    return 2;
  case THostCommandLine::TStart::Run:
    break;
  }

  QApplication application(argc, argv);
  QApplication::setApplicationVersion(QStringLiteral(ZEPL_VERSION));
  try {
    ImportZEPL::ZEPL().RequireAll();
  } catch (const ImportZEPL::EZEPLImport &error) {
    std::fprintf(stderr, "ZEPLHost: %s\n", error.what());
    QMessageBox::critical(nullptr, QStringLiteral("ZEPLHost"),
                          QString::fromStdString(error.what()));
    return 1;
  }
  TForm1 Form1;
  Form1.SetLoginDefaults(commandLine.Database, commandLine.User);
  Form1.SetLoginCodePage(commandLine.CodePage);
  PlaceHostWindow(Form1, nullptr);
  Form1.show();
  return application.exec();
}
