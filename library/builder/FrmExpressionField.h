#pragma once
// TExpressionFieldFrm: the dialog "Add Expression" in which the user types a free select
// expression, its alias and whether it is an aggregation. RunExpressionField is the
// dialog as an operation: the Columns page calls it and never touches the dialog itself.
#include <QDialog>

#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;

// The outcome of one run of the dialog; the texts are those of the edits at the end.
struct TExpressionFieldResult {
  bool Accepted = false; // ended with OK
  std::string Expression;
  std::string Alias;
  bool Aggregation = false;
};

// Shows the dialog modally, empty and unticked, and answers the outcome.
TExpressionFieldResult RunExpressionField(QWidget *parent = nullptr);

// OK closes with OK, Abort with Abort, the close box with the close box's result; the
// dialog has no close query.
class TExpressionFieldFrm : public QDialog {
  Q_OBJECT
public:
  explicit TExpressionFieldFrm(QWidget *parent = nullptr);

  // --- Controls; each carries its member's name as object name ---
  QLineEdit *ExpressionEdit = nullptr;
  QLineEdit *AliasEdit = nullptr;
  QCheckBox *AggregationCheck = nullptr;
  QPushButton *OkBtn = nullptr;
  QPushButton *AbortBtn = nullptr;
  QPushButton *HelpBtn = nullptr; // Help: the builder's help at this dialog's page (F1 too)

protected:
  void reject() override;
};
