// The user of an example host's run, for programs that cannot carry a test script of
// their own (the installed C and Python examples). Preloaded into the program
// (LD_PRELOAD), it registers a routine that Qt calls whenever an application is made, as
// the host-run tests do, and from there acts on the windows that the library shows:
//
//   ZEPL_TEST_USER=abort           presses Abort in the builder window
//   ZEPL_TEST_USER=confirm:FILE    loads the design FILE (the index B.qrb) through the
//                                  window's load command and its file dialog, then
//                                  presses OK
//
// Every message box is reported on standard error and answered with OK, and so is the
// file of ZEPLDLL that the program has mapped (from /proc/self/maps), so that a test sees
// which copy of the library ran. Lines start with "scripted user:".
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>

namespace {

void Say(const QString &text) {
  std::fprintf(stderr, "scripted user: %s\n", text.toLocal8Bit().constData());
  std::fflush(stderr);
}

// Every mapped file of the library, as the dynamic loader found it.
void ReportLibrary() {
  std::ifstream maps("/proc/self/maps");
  if (!maps) {
    Say(QStringLiteral("cannot read /proc/self/maps"));
    return;
  }
  std::set<std::string> reported;
  std::string line;
  while (std::getline(maps, line)) {
    const std::size_t path = line.find('/');
    if (path == std::string::npos || line.find("libZEPLDLL") == std::string::npos)
      continue;
    if (reported.insert(line.substr(path)).second)
      Say(QStringLiteral("library ") + QString::fromStdString(line.substr(path)));
  }
}

QWidget *BuilderWindow() {
  for (QWidget *widget : QApplication::topLevelWidgets())
    if (widget->objectName() == QLatin1String("ZEPBuilderFrm") && widget->isVisible())
      return widget;
  return nullptr;
}

void Press(const char *name) {
  QWidget *window = BuilderWindow();
  QPushButton *button = window != nullptr ? window->findChild<QPushButton *>(name) : nullptr;
  if (button != nullptr)
    button->click();
  else
    Say(QStringLiteral("no button ") + QLatin1String(name));
}

void Confirm(const QString &design) {
  QWidget *window = BuilderWindow();
  QWidget *diagram = window->findChild<QWidget *>(QStringLiteral("DiagramBox"));
  if (diagram == nullptr) {
    Say(QStringLiteral("no diagram"));
    Press("BitBtn2");
    return;
  }
  Say(QStringLiteral("loads ") + design);
  // The window's keys act in the active window, which the offscreen platform does not
  // choose by itself.
  window->activateWindow();
  QApplication::setActiveWindow(window);
  QTest::keyClick(diagram, Qt::Key_O, Qt::ControlModifier); // the file dialog answers below
  Press("BitBtn1");
  if (BuilderWindow() != nullptr) {
    Say(QStringLiteral("OK was refused; aborts"));
    Press("BitBtn2");
  }
}

// The run: acts once the builder window shows, or answers the message box of a run that
// shows none (a failed connection).
void Act() {
  ReportLibrary();
  if (BuilderWindow() == nullptr) {
    Say(QStringLiteral("no builder window"));
    return;
  }
  const QString script = QString::fromLocal8Bit(qgetenv("ZEPL_TEST_USER"));
  if (script == QLatin1String("abort")) {
    Say(QStringLiteral("aborts"));
    Press("BitBtn2");
  } else if (script.startsWith(QLatin1String("confirm:"))) {
    Confirm(script.mid(8));
  } else {
    Say(QStringLiteral("unknown script \"") + script + QStringLiteral("\"; aborts"));
    Press("BitBtn2");
  }
}

// Answers the dialogs that the run opens, whenever they show.
class TDialogAnswers : public QObject {
public:
  explicit TDialogAnswers(QObject *application) : QObject(application) {}

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() != QEvent::Show)
      return false;
    if (auto *box = qobject_cast<QMessageBox *>(watched)) {
      Say(QStringLiteral("message \"") + box->text() + QStringLiteral("\""));
      QTimer::singleShot(0, box, [box] {
        if (QAbstractButton *ok = box->button(QMessageBox::Ok))
          ok->click();
        else
          box->reject();
      });
    } else if (auto *dialog = qobject_cast<QFileDialog *>(watched)) {
      const QString script = QString::fromLocal8Bit(qgetenv("ZEPL_TEST_USER"));
      const QString file = script.startsWith(QLatin1String("confirm:")) ? script.mid(8) : QString();
      QTimer::singleShot(0, dialog, [dialog, file] {
        if (file.isEmpty() || !QFileInfo::exists(file)) {
          Say(QStringLiteral("no design file \"") + file + QStringLiteral("\""));
          dialog->reject();
          return;
        }
        dialog->selectFile(file);
        static_cast<QDialog *>(dialog)->accept(); // QFileDialog::accept, which checks the file
      });
    }
    return false;
  }
};

void ApplicationMade() {
  QCoreApplication *application = QCoreApplication::instance();
  application->installEventFilter(new TDialogAnswers(application));
  QTimer::singleShot(0, application, &Act);
}

struct TRegistration {
  TRegistration() { qAddPreRoutine(&ApplicationMade); }
} Registration;

} // namespace
