#pragma once
// TFrmHelp: the builder's own help, offline. Its pages are the Markdown files of docs/help,
// compiled into the library as Qt resources under :/zepl/help/, so the help always says
// what the library that shows it does. The window shows one page at a time; the pages link
// to each other. Every Help button of the builder and F1 open it at the page that belongs
// to the page or dialog they are on.
#include <QDialog>
#include <QString>

class QTextBrowser;

class TFrmHelp : public QDialog {
  Q_OBJECT
public:
  // Where the help pages are: ResourceFolder + "index.md" and so on.
  static const char *const ResourceFolder;

  // The help window of owner (a window or dialog of the builder), made on first use and
  // kept as its child, shown and raised at page (a file name such as "joins.md"; the
  // overview for a page there is no file of). Not modal: the user reads it beside the work.
  static TFrmHelp *ShowHelp(QWidget &owner, const QString &page);

  // The file name of the page shown ("joins.md").
  QString Page() const;

  QTextBrowser *HelpBrowser = nullptr;

private:
  explicit TFrmHelp(QWidget *owner);
  void Open(const QString &page);
};

// Makes button and F1 in dialog open the help at page.
class QAbstractButton;
void ConnectHelp(QWidget &dialog, QAbstractButton &button, const QString &page);

// The help page of a builder page by its object name ("Tables" gives "tables.md"); the
// overview for any other name.
QString HelpPageOfPage(const QString &pageName);
