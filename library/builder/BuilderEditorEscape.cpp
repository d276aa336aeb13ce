/*
 * Keeps the text an editor held when it gained the focus and puts it back on Escape. The
 * application's focusChanged signal feeds Focused, which fills FEditor and FText; the window's key
 * handler must call Cancel, which compares the focused editor with them.
 */
#include "BuilderEditorEscape.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

bool IsEditor(const QWidget *widget) {
  // An editable combo box holds the focus itself, as the focus proxy of its line edit.
  if (const auto *box = qobject_cast<const QComboBox *>(widget))
    return box->isEditable();
  if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
    return !edit->isReadOnly();
  if (const auto *text = qobject_cast<const QPlainTextEdit *>(widget))
    return !text->isReadOnly();
  if (const auto *text = qobject_cast<const QTextEdit *>(widget))
    return !text->isReadOnly();
  return false;
}

QString EditorText(const QWidget *editor) {
  if (const auto *box = qobject_cast<const QComboBox *>(editor))
    return box->currentText();
  if (const auto *edit = qobject_cast<const QLineEdit *>(editor))
    return edit->text();
  if (const auto *text = qobject_cast<const QPlainTextEdit *>(editor))
    return text->toPlainText();
  if (const auto *text = qobject_cast<const QTextEdit *>(editor))
    return text->toPlainText();
  return {};
}

void SetEditorText(QWidget *editor, const QString &text) {
  if (auto *box = qobject_cast<QComboBox *>(editor))
    box->setEditText(text);
  else if (auto *edit = qobject_cast<QLineEdit *>(editor))
    edit->setText(text);
  else if (auto *plain = qobject_cast<QPlainTextEdit *>(editor))
    plain->setPlainText(text);
  else if (auto *rich = qobject_cast<QTextEdit *>(editor))
    rich->setPlainText(text);
}

} // namespace

TEditorEscape::TEditorEscape(QWidget &window) : QObject(&window), FWindow(window) {
  connect(qApp, &QApplication::focusChanged, this,
          [this](QWidget *, QWidget *now) { Focused(now); });
}

void TEditorEscape::Focused(QWidget *now) {
  // Focus moving to nothing or to a widget that is no editor leaves the remembered text alone; an
  // editor that regains the focus is remembered afresh.
  if (now != nullptr && IsEditor(now) && FWindow.isAncestorOf(now)) {
    FEditor = now;
    FText = EditorText(now);
  }
}

bool TEditorEscape::Cancel(QKeyEvent &event) {
  QWidget *focused = QApplication::focusWidget();
  if (!event.matches(QKeySequence::Cancel) || focused == nullptr || !IsEditor(focused) ||
      !FWindow.isAncestorOf(focused))
    return false;
  // Unchanged text is not set again, which would disturb the cursor for nothing. The key is
  // consumed either way, so the window does not act on it.
  if (focused == FEditor && EditorText(focused) != FText)
    SetEditorText(focused, FText);
  event.accept();
  return true;
}
