#pragma once
// The page "Sql" of the builder window: the generated statement in the SQL editor
// GenQuerySql. The window writes the editor and never reads it; the user may type into
// it, and the next time the page is shown the text is replaced.
#include <QWidget>

#include <string>

class QsciLexerSQL;
class QsciScintilla;

class TSqlPage : public QWidget {
  Q_OBJECT
public:
  explicit TSqlPage(QWidget *parent);

  // Tab stops every 8 columns (at columns 9, 17, ...), SQL syntax colouring.
  QsciScintilla *GenQuerySql = nullptr;
  QsciLexerSQL *SqlSyntax = nullptr;
  // Replaces the editor's whole text.
  void SetSql(const std::string &sql);
};
