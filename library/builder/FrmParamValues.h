#pragma once
// TParamValuesFrm: the dialog "Parameter Values" in which the preview asks for the values
// of a statement's parameters (":NAME" and "?"). The values are kept by the Sql page for
// as long as the window lives, so that a second preview offers them again; they are bound
// to the prepared statement and never become part of its text.
#include "TMessenger.h"

#include <QDialog>

#include <map>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;

// What the user gave for one parameter.
struct TParamValue {
  bool Null = false;
  std::string Text; // what Firebird converts to the parameter's type; unused when Null
  bool operator==(const TParamValue &) const = default;
};

// Values by key as SqlParamKeys gives them (":CITY", "?1").
using TParamValues = std::map<std::string, TParamValue>;

// One value per marker of sql, in marker order, for TFbStatement::SetParam; nullopt is
// NULL. Every key of sql must be in values.
std::vector<std::optional<std::string>> MarkerValues(const std::string &sql,
                                                     const TParamValues &values);

// Shows the dialog modally for keys (SqlParamKeys of the statement), its edits filled from values;
// with OK the values given replace those in values and true is answered, with Abort values stay as
// they were. OK refuses while a parameter has neither a text nor NULL ticked, and says which.
bool RunParamValues(const std::vector<std::string> &keys, TParamValues &values,
                    TMessenger &messenger, QWidget *parent = nullptr);

class TParamValuesFrm : public QDialog {
  Q_OBJECT
public:
  TParamValuesFrm(const std::vector<std::string> &keys, const TParamValues &values,
                  TMessenger &messenger, QWidget *parent = nullptr);

  // The values the edits hold now.
  TParamValues Values() const;

  // OK: closes with OK when every parameter has a value, else names the first that has
  // none, puts the focus there and stays open.
  void OkBtnClick();

  // One row per key, in the order given: the value's edit and its NULL box (ticking it
  // disables the edit).
  std::vector<QLineEdit *> ValueEdits;
  std::vector<QCheckBox *> NullBoxes;
  QPushButton *OkBtn;
  QPushButton *AbortBtn;

private:
  std::vector<std::string> FKeys;
  TMessenger &FMessenger;
};
