/*
 * Turns the argument text of a procedure call into one edit per input and back. SplitArguments
 * cuts the stored text at its top-level commas, the constructor spreads the values over the edits,
 * and Arguments joins them again once OkBtnClick has found no needed value missing. FInputs,
 * ArgumentEdits and the values read from the edits share one index, the position of the argument
 * in the call, so none of them may be reordered or thinned out alone.
 */
#include "FrmArguments.h"

#include "BuilderIcons.h"
#include "BuilderWidgets.h"
#include "TGuard.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Text of nothing but blanks must return early: substr would throw when given npos as its start.
std::string Trimmed(const std::string &text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos)
    return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Empty edits give empty strings rather than being skipped, so value i still belongs to input i.
std::vector<std::string> EditValues(const std::vector<QLineEdit *> &edits) {
  std::vector<std::string> values;
  for (const QLineEdit *edit : edits)
    values.push_back(Trimmed(edit->text().toStdString()));
  return values;
}

} // namespace

// One pass that cuts only outside quotes and at parenthesis depth 0: "F(1, 2), 'a,b'" gives "F(1,
// 2)" and "'a,b'". An empty place between commas counts as a value, so "1,,2" gives three and the
// later ones keep their positions.
std::vector<std::string> SplitArguments(const std::string &arguments) {
  std::vector<std::string> values;
  if (Trimmed(arguments).empty())
    return values;
  std::string value;
  int depth = 0;
  char quote = 0;
  for (const char c : arguments) {
    if (quote != 0) {
      // A doubled quote inside a literal closes and opens it again: the same either way.
      if (c == quote)
        quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      // A stray ")" leaves the depth at 0; below that, no later comma would split any more.
      depth = depth > 0 ? depth - 1 : 0;
    } else if (c == ',' && depth == 0) {
      values.push_back(Trimmed(value));
      value.clear();
      continue;
    }
    value += c;
  }
  // The last value has no comma after it, so it is added here; "1," therefore ends with an empty
  // value.
  values.push_back(Trimmed(value));
  return values;
}

std::optional<std::string> RunArguments(const std::string &procedure,
                                        const std::vector<TProcedureInput> &inputs,
                                        const std::string &arguments, TMessenger &messenger,
                                        QWidget *parent) {
  TArgumentsFrm dialog(procedure, inputs, arguments, messenger, parent);
  if (dialog.exec() != mrOk)
    return std::nullopt;
  return dialog.Arguments();
}

TArgumentsFrm::TArgumentsFrm(const std::string &procedure,
                             const std::vector<TProcedureInput> &inputs,
                             const std::string &arguments, TMessenger &messenger, QWidget *parent)
    : QDialog(parent), FInputs(inputs), FMessenger(messenger) {
  setObjectName(QStringLiteral("ArgumentsFrm"));
  setWindowTitle(QStringLiteral("Arguments of %1").arg(QString::fromStdString(procedure)));
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);

  auto *layout = new QVBoxLayout(this);
  auto *hint =
      new QLabel(QStringLiteral("Each value is an SQL expression ('Bonn', 100, CURRENT_DATE) or a "
                                "parameter (:CITY) that Preview asks for."),
                 this);
  hint->setWordWrap(true);
  layout->addWidget(hint);
  std::vector<std::string> values = SplitArguments(arguments);
  // With two inputs, the values 1, 2 and 3 become "1" and "2, 3"; Arguments joins them to "1, 2,
  // 3" again. The check for no inputs keeps FInputs.size() - 1 from wrapping around.
  if (!FInputs.empty() && values.size() > FInputs.size()) {
    // The procedure takes fewer arguments than the design gives: nothing is dropped unseen.
    for (std::size_t i = FInputs.size(); i < values.size(); ++i)
      values[FInputs.size() - 1] += ", " + values[i];
    values.resize(FInputs.size());
  }
  auto *rows = new QGridLayout;
  for (std::size_t i = 0; i < FInputs.size(); ++i) {
    const int row = static_cast<int>(i);
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("ArgumentEdit%1").arg(row));
    GiveTextRoom(*edit, ColumnTextRoom);
    if (i < values.size())
      edit->setText(QString::fromStdString(values[i]));
    // The placeholder shows only while the edit is empty, which is when the default may apply.
    if (FInputs[i].HasDefault)
      edit->setPlaceholderText(QStringLiteral("its default"));
    auto *label = new QLabel(QString::fromStdString(FInputs[i].Name), this);
    label->setBuddy(edit);
    rows->addWidget(label, row, 0);
    rows->addWidget(edit, row, 1);
    ArgumentEdits.push_back(edit);
  }
  layout->addLayout(rows);

  auto *strip = new QHBoxLayout;
  strip->addStretch();
  OkBtn = NamedButton(this, "OkBtn", "OK", BuilderIcons::Ok());
  CancelBtn = NamedButton(this, "CancelBtn", "Cancel", BuilderIcons::Abort());
  OkBtn->setDefault(true);
  strip->addWidget(OkBtn);
  strip->addWidget(CancelBtn);
  layout->addLayout(strip);

  ConnectGuarded(FMessenger, OkBtn, &QPushButton::clicked, this, &TArgumentsFrm::OkBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

std::string TArgumentsFrm::Arguments() const {
  std::vector<std::string> values = EditValues(ArgumentEdits);
  // Only the end is cut: "'Bonn'" followed by two empty edits gives "'Bonn'". An empty value in
  // the middle would stay as a bare comma, which OkBtnClick refuses beforehand.
  while (!values.empty() && values.back().empty())
    values.pop_back();
  std::string text;
  for (std::size_t i = 0; i < values.size(); ++i)
    text += (i == 0 ? "" : ", ") + values[i];
  return text;
}

void TArgumentsFrm::OkBtnClick() {
  const std::vector<std::string> values = EditValues(ArgumentEdits);
  // Firebird fills in defaults only at the end of a call.
  std::vector<bool> givenAfter(values.size(), false);
  // Runs backwards so that givenAfter[i] tells whether any value after i is filled in; the last
  // one stays false. For "", "", "5" both empty places get true, so even a default cannot excuse
  // them.
  for (std::size_t i = values.size(); i-- > 1;)
    givenAfter[i - 1] = givenAfter[i] || !values[i].empty();
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!values[i].empty() || (FInputs[i].HasDefault && !givenAfter[i]))
      continue;
    // Stops at the first missing value, so the user is led through several of them one OK at a
    // time.
    ArgumentEdits[i]->setFocus();
    FMessenger.ShowMessage("The argument " + FInputs[i].Name +
                           " has no value: enter an SQL expression or a :parameter" +
                           (FInputs[i].HasDefault ? " (its default is used only when every "
                                                    "argument after it is left empty too)"
                                                  : ""));
    return;
  }
  done(mrOk);
}
