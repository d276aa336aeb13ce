/*
 * Shows Markdown pages from the Qt resources in a window kept per owner. ConnectHelp ties a button
 * and F1 to ShowHelp, which finds or makes the owner's window and lets Open load the page or, if
 * it does not exist, the overview.
 */
#include "FrmHelp.h"

#include <QAbstractButton>
#include <QFile>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

const char *const TFrmHelp::ResourceFolder = ":/zepl/help/";

namespace {

const char *const Overview = "index.md";

// QUrl needs the scheme where QFile takes the bare ":" path: "joins.md" becomes
// "qrc:/zepl/help/joins.md".
QUrl PageUrl(const QString &page) {
  return QUrl(QStringLiteral("qrc") + QString::fromLatin1(TFrmHelp::ResourceFolder) + page);
}

} // namespace

// Call it once per dialog: a second F1 shortcut in the same window would make the key ambiguous,
// and activated would not fire. The lambda holds its own copy of page, since it runs long after
// this call.
void ConnectHelp(QWidget &dialog, QAbstractButton &button, const QString &page) {
  QWidget *owner = &dialog;
  const auto show = [owner, page] { TFrmHelp::ShowHelp(*owner, page); };
  QObject::connect(&button, &QAbstractButton::clicked, owner, show);
  auto *key = new QShortcut(QKeySequence(Qt::Key_F1), owner);
  key->setObjectName(QStringLiteral("HelpShortcut"));
  QObject::connect(key, &QShortcut::activated, owner, show);
}

QString HelpPageOfPage(const QString &pageName) {
  static const std::pair<const char *, const char *> Pages[] = {
      {"Tables", "tables.md"},   {"Columns", "columns.md"}, {"Joins", "joins.md"},
      {"Where", "where.md"},     {"Having", "where.md"},    {"GroupBy", "groupby.md"},
      {"OrderBy", "groupby.md"}, {"Sql", "sql.md"}};
  for (const auto &[name, page] : Pages)
    if (pageName == QLatin1String(name))
      return QString::fromLatin1(page);
  return QString::fromLatin1(Overview);
}

TFrmHelp::TFrmHelp(QWidget *owner) : QDialog(owner) {
  setObjectName(QStringLiteral("FrmHelp"));
  setWindowTitle(QStringLiteral("Query Builder Help"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  setModal(false);
  HelpBrowser = new QTextBrowser(this);
  HelpBrowser->setObjectName(QStringLiteral("HelpBrowser"));
  HelpBrowser->setOpenLinks(true);
  HelpBrowser->setOpenExternalLinks(false);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(HelpBrowser);
  resize(560, 600);
}

TFrmHelp *TFrmHelp::ShowHelp(QWidget &owner, const QString &page) {
  // Direct children only, so the help window of a dialog nested under owner is not taken for
  // owner's. Closing merely hides the window, so it is found again here.
  auto *help = owner.findChild<TFrmHelp *>(QStringLiteral("FrmHelp"), Qt::FindDirectChildrenOnly);
  if (help == nullptr)
    help = new TFrmHelp(&owner);
  help->Open(page);
  help->show();
  help->raise();
  help->activateWindow();
  return help;
}

void TFrmHelp::Open(const QString &page) {
  const QString shown = QFile::exists(QString::fromLatin1(ResourceFolder) + page)
                            ? page
                            : QString::fromLatin1(Overview);
  // The type is given explicitly so that the page is read as Markdown.
  HelpBrowser->setSource(PageUrl(shown), QTextDocument::MarkdownResource);
}

// Follows the links the user clicks too, as the browser's source changes with them.
QString TFrmHelp::Page() const {
  return HelpBrowser->source().fileName();
}
