/*
 * Runs a modal dialog for a free select expression and hands back what its controls hold.
 * RunExpressionField creates the dialog, waits for exec and copies the controls before the dialog
 * is destroyed. The buttons and reject end it through done, whose argument becomes the result of
 * exec; only mrOk counts as accepted.
 */
#include "FrmExpressionField.h"

#include "BuilderIcons.h"
#include "BuilderWidgets.h"

#include "FrmHelp.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

TExpressionFieldResult RunExpressionField(QWidget *parent) {
  TExpressionFieldFrm dialog(parent);
  TExpressionFieldResult result;
  // The texts and the tick below are copied however the dialog ended, so the caller must look at
  // Accepted before using them. Nothing is trimmed or checked: OK with an empty expression is
  // accepted as well.
  result.Accepted = dialog.exec() == mrOk;
  result.Expression = dialog.ExpressionEdit->text().toStdString();
  result.Alias = dialog.AliasEdit->text().toStdString();
  result.Aggregation = dialog.AggregationCheck->isChecked();
  return result;
}

TExpressionFieldFrm::TExpressionFieldFrm(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ExpressionFieldFrm"));
  setWindowTitle(QStringLiteral("Add Expression"));
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);

  auto *layout = new QVBoxLayout(this);
  auto *edits = new QGridLayout;
  ExpressionEdit = new QLineEdit(this);
  ExpressionEdit->setObjectName(QStringLiteral("ExpressionEdit"));
  AliasEdit = new QLineEdit(this);
  AliasEdit->setObjectName(QStringLiteral("AliasEdit"));
  edits->addWidget(new QLabel(QStringLiteral("Expression"), this), 0, 0);
  edits->addWidget(ExpressionEdit, 0, 1);
  edits->addWidget(new QLabel(QStringLiteral("Alias"), this), 1, 0);
  edits->addWidget(AliasEdit, 1, 1);
  for (QLineEdit *edit : {ExpressionEdit, AliasEdit})
    GiveTextRoom(*edit, ColumnTextRoom);
  layout->addLayout(edits);
  AggregationCheck = new QCheckBox(QStringLiteral("Aggregation"), this);
  AggregationCheck->setObjectName(QStringLiteral("AggregationCheck"));
  layout->addWidget(AggregationCheck);

  auto *strip = new QHBoxLayout;
  const auto makeButton = [this, strip](const char *name, const char *caption, const QIcon &icon) {
    QPushButton *button = NamedButton(this, name, caption, icon);
    strip->addWidget(button);
    return button;
  };
  // The stretch comes first and takes the spare width, which keeps the buttons at the right in the
  // order they are made.
  strip->addStretch();
  OkBtn = makeButton("OkBtn", "OK", BuilderIcons::Ok());
  AbortBtn = makeButton("AbortBtn", "Abort", BuilderIcons::Abort());
  HelpBtn = makeButton("HelpBtn", "Help", BuilderIcons::Help());
  ConnectHelp(*this, *HelpBtn, QStringLiteral("expression.md"));
  layout->addLayout(strip);

  connect(OkBtn, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(AbortBtn, &QPushButton::clicked, this, [this] { done(mrAbort); });
}

// QDialog calls this for Escape and the close box; the override makes exec return mrCancel in
// place of QDialog's own Rejected.
void TExpressionFieldFrm::reject() {
  done(mrCancel);
}
