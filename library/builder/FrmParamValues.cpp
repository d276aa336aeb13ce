/*
 * Collects the values of a statement's parameters from the user and lays them out for binding.
 * RunParamValues fills a dialog from the values already known, runs it modally and merges the
 * answers back on OK; MarkerValues later reads that map in marker order. Inside the dialog, index
 * i of FKeys, ValueEdits and NullBoxes stands for the same parameter, so the three must grow
 * together.
 */
#include "FrmParamValues.h"

#include "BuilderIcons.h"
#include "BuilderWidgets.h"
#include "FbSqlParams.h"
#include "TGuard.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

std::vector<std::optional<std::string>> MarkerValues(const std::string &sql,
                                                     const TParamValues &values) {
  std::vector<std::optional<std::string>> result;
  for (const std::string &key : SqlMarkerKeys(sql)) {
    // at throws std::out_of_range for a key that values lacks, so a forgotten parameter is not
    // bound as an empty text.
    const TParamValue &value = values.at(key);
    result.push_back(value.Null ? std::nullopt : std::optional<std::string>(value.Text));
  }
  return result;
}

bool RunParamValues(const std::vector<std::string> &keys, TParamValues &values,
                    TMessenger &messenger, QWidget *parent) {
  TParamValuesFrm dialog(keys, values, messenger, parent);
  if (dialog.exec() != mrOk)
    return false;
  // Merged key by key: entries for parameters this statement does not use stay. With :A and :B
  // known and only :B asked for, :A keeps its old value.
  for (auto &[key, value] : dialog.Values())
    values[key] = value;
  return true;
}

TParamValuesFrm::TParamValuesFrm(const std::vector<std::string> &keys, const TParamValues &values,
                                 TMessenger &messenger, QWidget *parent)
    : QDialog(parent), FKeys(keys), FMessenger(messenger) {
  setObjectName(QStringLiteral("ParamValuesFrm"));
  setWindowTitle(QStringLiteral("Parameter Values"));
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);

  auto *layout = new QVBoxLayout(this);
  auto *rows = new QGridLayout;
  for (std::size_t i = 0; i < FKeys.size(); ++i) {
    const int row = static_cast<int>(i);
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("ValueEdit%1").arg(row));
    GiveTextRoom(*edit, ColumnTextRoom);
    auto *null = new QCheckBox(QStringLiteral("NULL"), this);
    null->setObjectName(QStringLiteral("NullBox%1").arg(row));
    const auto known = values.find(FKeys[i]);
    if (known != values.end()) {
      edit->setText(QString::fromStdString(known->second.Text));
      null->setChecked(known->second.Null);
      // Set by hand, because the toggled connection is made further down and does not see the
      // setChecked above.
      edit->setEnabled(!known->second.Null);
    }
    connect(null, &QCheckBox::toggled, edit, [edit](bool on) { edit->setEnabled(!on); });
    rows->addWidget(new QLabel(QString::fromStdString(FKeys[i]), this), row, 0);
    rows->addWidget(edit, row, 1);
    rows->addWidget(null, row, 2);
    ValueEdits.push_back(edit);
    NullBoxes.push_back(null);
  }
  layout->addLayout(rows);

  auto *strip = new QHBoxLayout;
  strip->addStretch();
  OkBtn = NamedButton(this, "OkBtn", "OK", BuilderIcons::Ok());
  AbortBtn = NamedButton(this, "AbortBtn", "Abort", BuilderIcons::Abort());
  OkBtn->setDefault(true);
  strip->addWidget(OkBtn);
  strip->addWidget(AbortBtn);
  layout->addLayout(strip);

  ConnectGuarded(FMessenger, OkBtn, &QPushButton::clicked, this, &TParamValuesFrm::OkBtnClick);
  connect(AbortBtn, &QPushButton::clicked, this, [this] { done(mrAbort); });
}

TParamValues TParamValuesFrm::Values() const {
  TParamValues values;
  // The text is kept even when NULL is ticked, so a later dialog shows it again in the disabled
  // edit, ready for unticking.
  for (std::size_t i = 0; i < FKeys.size(); ++i)
    values[FKeys[i]] = {NullBoxes[i]->isChecked(), ValueEdits[i]->text().toStdString()};
  return values;
}

void TParamValuesFrm::OkBtnClick() {
  // Only an empty text is refused; a single blank counts as a value.
  for (std::size_t i = 0; i < FKeys.size(); ++i)
    if (!NullBoxes[i]->isChecked() && ValueEdits[i]->text().isEmpty()) {
      ValueEdits[i]->setFocus();
      FMessenger.ShowMessage("The parameter " + FKeys[i] + " has no value: enter one or tick NULL");
      return;
    }
  done(mrOk);
}
