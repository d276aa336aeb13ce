#pragma once
// TArgumentsFrm: the dialog in which a selectable procedure's input arguments are given, when
// the procedure is placed on the diagram and when its box's arguments are edited. Each value
// is an SQL expression or a parameter (:NAME, ?) as the statement writes it; the values
// together are the text between the parentheses after the procedure's name.
#include "DMRelations.h"
#include "TMessenger.h"

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class QLineEdit;
class QPushButton;

// The values of an argument text, split at the commas outside string literals, quoted names
// and parentheses, each without its outer blanks; none for an empty text.
std::vector<std::string> SplitArguments(const std::string &arguments);

// Shows the dialog modally for procedure and its inputs, the edits filled from arguments (the
// stored text, SplitArguments; values beyond the inputs go to the last edit). With OK it
// answers the new text: the values joined by ", ", without the trailing ones left empty; with
// Cancel nullopt. OK refuses while a value is empty that is needed: of an input without a
// default, or before a value that is given.
std::optional<std::string> RunArguments(const std::string &procedure,
                                        const std::vector<TProcedureInput> &inputs,
                                        const std::string &arguments, TMessenger &messenger,
                                        QWidget *parent = nullptr);

class TArgumentsFrm : public QDialog {
  Q_OBJECT
public:
  TArgumentsFrm(const std::string &procedure, const std::vector<TProcedureInput> &inputs,
                const std::string &arguments, TMessenger &messenger, QWidget *parent = nullptr);

  // The argument text the edits hold now (as RunArguments answers it).
  std::string Arguments() const;

  // OK: closes with OK when every needed value is given, else names the first one missing,
  // puts the focus there and stays open.
  void OkBtnClick();

  // One edit per input, in the procedure's order.
  std::vector<QLineEdit *> ArgumentEdits;
  QPushButton *OkBtn;
  QPushButton *CancelBtn;

private:
  std::vector<TProcedureInput> FInputs;
  TMessenger &FMessenger;
};
