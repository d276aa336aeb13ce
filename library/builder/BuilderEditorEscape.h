#pragma once
// TEditorEscape: Escape inside an editor of a window cancels that edit only: the editor
// gets back the text it held when it took the focus, and the window stays open. The
// editors are text boxes and editable combo boxes that take input; a cell editor of a grid
// and the SQL editor handle Escape themselves.
#include <QObject>
#include <QPointer>
#include <QString>

class QKeyEvent;
class QWidget;

class TEditorEscape : public QObject {
  Q_OBJECT
public:
  // Watches the focus within window, which must outlive it.
  explicit TEditorEscape(QWidget &window);

  // For the window's key handler: Escape while an editor of the window has the focus puts
  // the editor's text back, accepts the key and answers true; false for anything else.
  bool Cancel(QKeyEvent &event);

private:
  // Remembers the text of an editor of the window that just took the focus.
  void Focused(QWidget *now);

  QWidget &FWindow;
  // The editor that has the focus and its text when it took it.
  QPointer<QWidget> FEditor;
  QString FText;
};
