#include "BuilderSqlPage.h"

#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

#include <QFontDatabase>
#include <QVBoxLayout>

TSqlPage::TSqlPage(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Sql"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  GenQuerySql = new QsciScintilla(this);
  GenQuerySql->setObjectName(QStringLiteral("GenQuerySql"));
  SqlSyntax = new QsciLexerSQL(GenQuerySql);
  SqlSyntax->setObjectName(QStringLiteral("SqlSyntax"));
  SqlSyntax->setDefaultFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  SqlSyntax->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  GenQuerySql->setLexer(SqlSyntax);
  GenQuerySql->setUtf8(true);
  GenQuerySql->setEolMode(QsciScintilla::EolUnix);
  GenQuerySql->setIndentationsUseTabs(true);
  GenQuerySql->setTabWidth(8);
  GenQuerySql->setMarginWidth(1, 0);
  GenQuerySql->setWrapMode(QsciScintilla::WrapNone);
  layout->addWidget(GenQuerySql);
}

void TSqlPage::SetSql(const std::string &sql) {
  GenQuerySql->setText(QString::fromStdString(sql));
}
