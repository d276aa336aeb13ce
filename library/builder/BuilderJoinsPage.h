#pragma once
// The page "Joins" of the builder window: the joins and, beside them, the field
// conditions of the current join, both edited in place; the order of the joins; removing
// a join; and the switch that writes inner joins into the WHERE clause.
#include "BuilderContext.h"
#include <QWidget>

class QCheckBox;
class QPushButton;
class QToolButton;
class TBuilderContext;
class TMemGrid;
class TPickComboDelegate;

// What the page reaches of the builder context: the model, the undo steps and the status line, and
// what editing a join reaches (TJoinEditContext).
using TJoinsPageContext =
    TContextPart<TReach::Querys, TReach::Relations, TReach::Messenger, TReach::Diagram,
                 TReach::Dialogs, TReach::Steps, TReach::Status>;

class TJoinsPage : public QWidget {
  Q_OBJECT
public:
  TJoinsPage(const TBuilderContext &context, QWidget *parent);

  // --- Handlers ---
  // The query model writes inner joins as WHERE conditions exactly while the box is
  // ticked: a click sets the model's option, one undo step.
  void InnerJoinsInWhereClick();
  // Shows the model's options: when the page is shown and whenever they change (an
  // undo, a design load, a generation over a query without joins).
  void ShowOptions();
  // Moves the current join one place up or down in the order of JOINPOSITION.
  void SortJoinUpClick();
  void SotJoinDownClick();
  // Removes the current join; the model takes its conditions and its edge with it.
  // Up, Down and Remove Join without a join are refused in the status line.
  void RemoveJoinClick();
  // "Modify Field Link": the link options dialog for the current join, on its current
  // condition (EditJoin). Refused in the status line without a join.
  void Button3Click();
  // "Remove Field Link": removes the current condition; the join keeps at least one, and
  // for its last the user is asked whether to remove the join (RemoveJoinCondition).
  void Button8Click();

  // --- Controls; each carries its member's name as object name ---
  QCheckBox *InnerJoinsInWhere = nullptr;
  TMemGrid *JoinsGrid = nullptr;      // TAB_1, JOINTYPE through JoinTypeCmb, TAB_2
  TMemGrid *JoinFieldsGrid = nullptr; // the current join's conditions
  QToolButton *SortJoinUp = nullptr;
  QToolButton *SotJoinDown = nullptr;
  QPushButton *Button3 = nullptr; // "Modify Field Link"
  QPushButton *Button8 = nullptr; // "Remove Field Link"
  QPushButton *RemoveJoin = nullptr;
  // The in-cell drop-downs of the join type, the operator and the link.
  TPickComboDelegate *JoinTypeCmb = nullptr;
  TPickComboDelegate *JFOpCmb = nullptr;
  TPickComboDelegate *JFLinkCmb = nullptr;

protected:
  void showEvent(QShowEvent *event) override;

private:
  // Up (up) or Down on the current join.
  void MoveJoin(bool up);
  const TJoinsPageContext FContext;
};
