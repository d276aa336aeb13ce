#pragma once
// TAggregationFrm: the dialog "Select Aggregation" in which the user picks the aggregate
// to put over one field, with an alias. RunAggregation is the dialog as an operation:
// the Columns page calls it and never touches the dialog itself.
#include "TMessenger.h"

#include <QDialog>

#include <string>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

// The aggregates in the order the dialog offers them.
enum class TAggregate { Sum = 0, Avg = 1, Count = 2, Min = 3, Max = 4, List = 5 };

// The select expression of aggregate over base, e.g. "SUM ( r0.QTY ) "; MIN and MAX have
// no blank after the opening parenthesis ("MIN (r0.QTY ) "). With distinct, DISTINCT
// comes before base ("COUNT ( DISTINCT r0.CUSTNO ) "); a separator of LIST follows base
// as a string literal ("LIST ( r0.NAME, '; ' ) "), its quotes doubled.
std::string AggregateText(TAggregate aggregate, const std::string &base, bool distinct = false,
                          const std::string &separator = std::string());
// Whether the aggregate can take DISTINCT (SUM, AVG, COUNT, LIST) and a separator (LIST).
bool TakesDistinct(TAggregate aggregate);
bool TakesSeparator(TAggregate aggregate);
// The proposed alias: "sum_of_", "avg_of_", "cnt_of_", "min_of_" or "max_of_" followed by
// the part of fieldText after its first "." (the whole text when there is no "." or
// nothing follows it), with a to z upper-cased and every other byte kept. A quoted part
// ("Unit Price") gives its name, and the alias is quoted when Firebird could not read it
// unquoted ("sum_of_UNIT PRICE" in double quotes).
std::string DefaultAggregateAlias(TAggregate aggregate, const std::string &fieldText);

// The outcome of one run of the dialog.
struct TAggregationResult {
  bool Accepted = false;
  // The aggregate text over the base that was passed in; empty when not accepted.
  std::string Text;
  // DISTINCT was ticked for an aggregate that takes it.
  bool Distinct = false;
  // The text of the alias edit when the dialog ended, however it ended.
  std::string Alias;
};

// Shows the dialog modally for base (its "Field" edit starts with base) and answers the
// outcome: accepted only when it ended with OK. Messages go through messenger.
TAggregationResult RunAggregation(const std::string &base, TMessenger &messenger,
                                  QWidget *parent = nullptr);

class TAggregationFrm : public QDialog {
  Q_OBJECT
public:
  explicit TAggregationFrm(TMessenger &messenger, QWidget *parent = nullptr);

  // The chosen aggregate; false when none is chosen.
  bool Selected(TAggregate &aggregate) const;

  // --- Handlers ---
  // An aggregate was chosen: propose its alias for the text of the "Field" edit,
  // replacing what the alias edit holds; DISTINCT and the separator are offered only for
  // the aggregates that take them.
  void AggregationRadioClick();
  // OK: with no aggregate chosen, says so and refuses to close; else closes with OK.
  void BitBtn1Click();
  // Abort: allows closing and closes with Abort.
  void BitBtn2Click();
  // True in a new dialog; OK without a choice makes it false until OK or Abort.
  bool FormCloseQuery() const;

  // --- Controls; each carries its member's name as object name ---
  QLineEdit *FieldNameEdit = nullptr;
  QLineEdit *FieldAsEdit = nullptr;
  QGroupBox *AggregationRadio = nullptr;
  QButtonGroup *AggregationButtons = nullptr; // the six choices, ids as TAggregate
  QCheckBox *DistinctCheck = nullptr;         // "DISTINCT values", for SUM, AVG, COUNT, LIST
  QLineEdit *SeparatorEdit = nullptr;         // LIST's separator; empty for the default ","
  QPushButton *BitBtn1 = nullptr;             // OK
  QPushButton *BitBtn2 = nullptr;             // Abort
  QPushButton *BitBtn3 = nullptr;             // Help, and F1: the builder's help

protected:
  // The close box and Escape: closes with the close box's result when the close query
  // allows it.
  void reject() override;

private:
  void TryClose(int modalResult);

  TMessenger &FMessenger;
  bool FClosePermission = true;
};
