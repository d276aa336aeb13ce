/*
 * Builds the text of an SQL aggregate and its alias, and runs the modal dialog that picks them.
 * One number ties the parts together: the value of a TAggregate is also the index into the
 * Aggregates table and the id of its radio button. RunAggregation puts the base into the Field
 * edit, waits for exec, then composes the result from the controls while the dialog still exists.
 * Inside the dialog, choosing an aggregate sets the alias and the options, and OK, Abort, Escape
 * and the close box end through TryClose, which asks the close query first.
 */
#include "FrmAggregation.h"

#include "BuilderIcons.h"
#include "BuilderWidgets.h"
#include "FrmHelp.h"
#include "QuerysNames.h"
#include "TGuard.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <array>

namespace {

struct TAggregateInfo {
  const char *Caption;
  const char *Opening; // up to and including the blank after "(", where there is one
  const char *AliasPrefix;
};

// Indexed by TAggregate, so the rows must keep the enum's order; a new aggregate needs its enum
// value and its row at the same position.
constexpr std::array<TAggregateInfo, 6> Aggregates = {{
    {"SUM", "SUM ( ", "sum_of_"},
    {"AVG", "AVG ( ", "avg_of_"},
    {"COUNT", "COUNT ( ", "cnt_of_"},
    {"MIN", "MIN (", "min_of_"},
    {"MAX", "MAX (", "max_of_"},
    {"LIST", "LIST ( ", "list_of_"},
}};

// at() throws std::out_of_range for a value without a row instead of reading past the table.
const TAggregateInfo &Info(TAggregate aggregate) {
  return Aggregates.at(static_cast<std::size_t>(aggregate));
}

// Changes a to z alone and ignores the locale, so the bytes of a multi-byte UTF-8 character pass
// through unchanged.
std::string UpperAscii(std::string text) {
  for (char &c : text)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  return text;
}

} // namespace

std::string AggregateText(TAggregate aggregate, const std::string &base, bool distinct,
                          const std::string &separator) {
  std::string text = Info(aggregate).Opening;
  // The flag, like the separator below, is dropped for an aggregate that cannot take it, so a
  // caller may pass both with any aggregate.
  if (distinct && TakesDistinct(aggregate))
    text += "DISTINCT ";
  text += base;
  if (!separator.empty() && TakesSeparator(aggregate)) {
    text += ", '";
    for (const char c : separator)
      text += c == '\'' ? std::string("''") : std::string(1, c);
    text += '\'';
  }
  return text + " ) ";
}

// Duplicates do not change a minimum or a maximum, so DISTINCT would add nothing to these two.
bool TakesDistinct(TAggregate aggregate) {
  return aggregate != TAggregate::Min && aggregate != TAggregate::Max;
}

bool TakesSeparator(TAggregate aggregate) {
  return aggregate == TAggregate::List;
}

std::string DefaultAggregateAlias(TAggregate aggregate, const std::string &fieldText) {
  // "r0.QTY" has its dot at 2 and gives the field "QTY"; "r0." has nothing after the dot, so the
  // whole text is used.
  const std::size_t dot = fieldText.find('.');
  const bool hasField = dot != std::string::npos && dot + 1 < fieldText.size();
  const std::string field = hasField ? fieldText.substr(dot + 1) : fieldText;
  // A quoted field (of a dialect-3 database) gives its name, and the alias is quoted in
  // turn where Firebird could not read it unquoted.
  if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
    std::string name;
    // Runs between the outer quotes and skips the second of a doubled quote: "a""b" gives a"b.
    for (std::size_t i = 1; i + 1 < field.size(); ++i) {
      name += field[i];
      if (field[i] == '"' && field[i + 1] == '"')
        ++i;
    }
    return SqlAlias(Info(aggregate).AliasPrefix + UpperAscii(name), 3);
  }
  return Info(aggregate).AliasPrefix + UpperAscii(field);
}

TAggregationResult RunAggregation(const std::string &base, TMessenger &messenger, QWidget *parent) {
  TAggregationFrm dialog(messenger, parent);
  dialog.FieldNameEdit->setText(QString::fromStdString(base));
  TAggregationResult result;
  TAggregate chosen = TAggregate::Sum;
  if (dialog.exec() == mrOk && dialog.Selected(chosen)) {
    result.Accepted = true;
    result.Distinct = dialog.DistinctCheck->isChecked() && TakesDistinct(chosen);
    // Built from base, not from the Field edit: what the user types there changes only the alias
    // proposed at the next choice.
    result.Text =
        AggregateText(chosen, base, result.Distinct, dialog.SeparatorEdit->text().toStdString());
  }
  result.Alias = dialog.FieldAsEdit->text().toStdString();
  return result;
}

TAggregationFrm::TAggregationFrm(TMessenger &messenger, QWidget *parent)
    : QDialog(parent), FMessenger(messenger) {
  setObjectName(QStringLiteral("AggregationFrm"));
  setWindowTitle(QStringLiteral("Select Aggregation"));
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);

  auto *layout = new QVBoxLayout(this);
  auto *edits = new QGridLayout;
  FieldNameEdit = new QLineEdit(this);
  FieldNameEdit->setObjectName(QStringLiteral("FieldNameEdit"));
  FieldAsEdit = new QLineEdit(this);
  FieldAsEdit->setObjectName(QStringLiteral("FieldAsEdit"));
  edits->addWidget(new QLabel(QStringLiteral("Field"), this), 0, 0);
  edits->addWidget(FieldNameEdit, 0, 1);
  edits->addWidget(new QLabel(QStringLiteral("as"), this), 1, 0);
  edits->addWidget(FieldAsEdit, 1, 1);
  for (QLineEdit *edit : {FieldNameEdit, FieldAsEdit})
    GiveTextRoom(*edit, ColumnTextRoom);
  layout->addLayout(edits);

  AggregationRadio = new QGroupBox(QStringLiteral("Aggregation"), this);
  AggregationRadio->setObjectName(QStringLiteral("AggregationRadio"));
  auto *choices = new QGridLayout(AggregationRadio);
  AggregationButtons = new QButtonGroup(this);
  AggregationButtons->setObjectName(QStringLiteral("AggregationButtons"));
  // Six aggregates give (6 + 1) / 2 = 3 rows, filled column by column: LIST, index 5, lands in row
  // 5 % 3 = 2 and column 5 / 3 = 1.
  constexpr int rows = (static_cast<int>(Aggregates.size()) + 1) / 2; // two columns
  for (int i = 0; i < static_cast<int>(Aggregates.size()); ++i) {
    auto *button = new QRadioButton(QString::fromLatin1(Aggregates[i].Caption), AggregationRadio);
    button->setObjectName(QString::fromLatin1(Aggregates[i].Caption));
    AggregationButtons->addButton(button, i);
    choices->addWidget(button, i % rows, i / rows);
  }
  layout->addWidget(AggregationRadio);
  auto *more = new QGridLayout;
  DistinctCheck = new QCheckBox(QStringLiteral("DISTINCT values"), this);
  DistinctCheck->setObjectName(QStringLiteral("DistinctCheck"));
  DistinctCheck->setToolTip(QStringLiteral("Each value counted once: COUNT ( DISTINCT ... )"));
  SeparatorEdit = new QLineEdit(this);
  SeparatorEdit->setObjectName(QStringLiteral("SeparatorEdit"));
  SeparatorEdit->setToolTip(QStringLiteral("LIST's separator; empty for a comma"));
  more->addWidget(DistinctCheck, 0, 0, 1, 2);
  more->addWidget(new QLabel(QStringLiteral("Separator"), this), 1, 0);
  more->addWidget(SeparatorEdit, 1, 1);
  layout->addLayout(more);
  // Nothing is chosen in a new dialog, so both options wait for AggregationRadioClick to enable
  // them.
  DistinctCheck->setEnabled(false);
  SeparatorEdit->setEnabled(false);

  auto *strip = new QHBoxLayout;
  const auto makeButton = [this, strip](const char *name, const char *caption, const QIcon &icon) {
    QPushButton *button = NamedButton(this, name, caption, icon);
    strip->addWidget(button);
    return button;
  };
  strip->addStretch();
  BitBtn1 = makeButton("BitBtn1", "OK", BuilderIcons::Ok());
  BitBtn2 = makeButton("BitBtn2", "Abort", BuilderIcons::Abort());
  BitBtn3 = makeButton("BitBtn3", "Help", BuilderIcons::Help());
  ConnectHelp(*this, *BitBtn3, QStringLiteral("aggregation.md"));
  layout->addLayout(strip);

  // idClicked comes from a click, not from setChecked: code that checks a button itself must also
  // call AggregationRadioClick.
  ConnectGuarded(FMessenger, AggregationButtons, &QButtonGroup::idClicked, this,
                 &TAggregationFrm::AggregationRadioClick);
  ConnectGuarded(FMessenger, BitBtn1, &QPushButton::clicked, this, &TAggregationFrm::BitBtn1Click);
  ConnectGuarded(FMessenger, BitBtn2, &QPushButton::clicked, this, &TAggregationFrm::BitBtn2Click);
}

// checkedId is -1 while no button is checked; aggregate then keeps the caller's value.
bool TAggregationFrm::Selected(TAggregate &aggregate) const {
  const int id = AggregationButtons->checkedId();
  if (id < 0)
    return false;
  aggregate = static_cast<TAggregate>(id);
  return true;
}

void TAggregationFrm::AggregationRadioClick() {
  TAggregate chosen = TAggregate::Sum;
  if (!Selected(chosen))
    return;
  DistinctCheck->setEnabled(TakesDistinct(chosen));
  // The tick does not come back: going from COUNT to MIN and back leaves DISTINCT off. The
  // separator's text stays in its disabled edit, as AggregateText ignores it for the other
  // aggregates.
  if (!TakesDistinct(chosen))
    DistinctCheck->setChecked(false);
  SeparatorEdit->setEnabled(TakesSeparator(chosen));
  FieldAsEdit->setText(
      QString::fromStdString(DefaultAggregateAlias(chosen, FieldNameEdit->text().toStdString())));
}

void TAggregationFrm::BitBtn1Click() {
  TAggregate chosen = TAggregate::Sum;
  if (!Selected(chosen)) {
    // The refusal outlasts this click: Escape and the close box ask the same permission.
    FClosePermission = false;
    FMessenger.ShowMessage(" You have to select an Aggregation ");
    return;
  }
  FClosePermission = true;
  TryClose(mrOk);
}

void TAggregationFrm::BitBtn2Click() {
  FClosePermission = true;
  TryClose(mrAbort);
}

bool TAggregationFrm::FormCloseQuery() const {
  return FClosePermission;
}

// done ends exec with modalResult; when the query refuses, nothing happens and the dialog stays
// open.
void TAggregationFrm::TryClose(int modalResult) {
  if (FormCloseQuery())
    done(modalResult);
}

// QDialog calls this for Escape and from its close event, and ignores that event while the dialog
// is still visible, so a refusal holds for the close box too.
void TAggregationFrm::reject() {
  TryClose(mrCancel);
}
