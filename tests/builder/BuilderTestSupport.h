#pragma once
// The shared environment of the builder's widget tests. Linking BuilderTestSupport.cpp
// gives the test program one QApplication for the whole run; BuilderFixture is the one
// fixture a builder window test starts from: a scripted user at the message boxes, the
// query model with its tables open, the catalog (connected to the sample database when
// asked) and the builder's style library, with a window made current over them.
#include "DCCanvas.h"
#include "DMQuerys.h"
#include "DMRelations.h"
#include "ScriptedMessenger.h"
#include "ZEPL.h"

#include <QApplication>
#include <QString>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

class TDCStyleLibrary;

namespace buildertest {

// The application object, made before the first test.
QApplication &App();

// The builder's style library, made once for the test program after the representation
// classes are registered, as the library's load does.
TDCStyleLibrary &Styles();

// The control of window named name; a failure of the test when there is none.
template <class T> T *Control(const QWidget &window, const char *name) {
  T *found = window.findChild<T *>(QString::fromLatin1(name));
  if (found == nullptr)
    ADD_FAILURE() << "no control " << name;
  return found;
}

// Runs action, which opens a modal dialog of type TDialog; user acts in the dialog and must
// close it (a dialog left open is a failure, and is closed with mrAbort). The timer dies with
// the action, so it never acts in a later dialog. Answers whether the dialog opened.
template <class TDialog>
bool InModalDialog(const std::function<void()> &action,
                   const std::function<void(TDialog &)> &user) {
  bool opened = false;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto *dialog = qobject_cast<TDialog *>(QApplication::activeModalWidget());
    if (dialog == nullptr)
      return;
    opened = true;
    user(*dialog);
    if (dialog->isVisible()) {
      ADD_FAILURE() << "the dialog was left open";
      dialog->done(mrAbort);
    }
  });
  timer.start(0);
  action();
  return opened;
}

class BuilderFixture : public testing::Test {
protected:
  // Without the catalog the window shows no relations, and the sample database is not
  // needed (it is made once per test program, on first use).
  explicit BuilderFixture(bool withCatalog = false);
  ~BuilderFixture() override;

  // A new window on an empty model, as a new run starts; made current.
  std::unique_ptr<TZEPBuilderFrm> NewWindow();

  template <class T> T *Find(const char *name) const { return Control<T>(*FWindow, name); }
  // The window's diagram.
  TDCDiagramBox &Box() const { return *Find<TDCDiagramBox>("DiagramBox"); }
  // Shows the page of SqlPageControl named name.
  void ShowPage(const char *name);
  // What the window's status line says now.
  std::string Status() const;

  TScriptedMessenger FScript;
  TQuerysDM FQuerys;
  TRelationsDM FRelations;
  std::unique_ptr<TZEPBuilderFrm> FWindow;
};

} // namespace buildertest
