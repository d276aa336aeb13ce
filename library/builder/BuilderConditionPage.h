#pragma once
// The pages "Where" and "Having" of the builder window: one condition editor, over
// VirtualWhere or over VirtualHaving.
//
// The page is browsing (editors, "( )", Apply and Cancel disabled; Add, Modify and
// Remove enabled) or editing (the other way round, with one row of the table inserted
// or in editing). The state belongs to the controls: leaving the page while editing
// leaves the row pending and the controls as they are. A new Having page starts with
// "( )", Apply and Cancel enabled as well; its first Cancel sets the browsing state.
//
// The expression boxes offer, on the Where page, the lists that the window rebuilds
// each time the page is shown (SetExpressionLists), and on the Having page the
// FieldString values of the VirtualUsedFields view, kept up to date with the table
// (while the Having page is shown, the view holds the aggregate columns). Every editor
// takes free text; the lists only offer choices.
//
// The handlers let errors pass; the controls call them inside the guard (TGuard.h).
#include "BuilderContext.h"

#include <QWidget>

#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class TBuilderContext;
class TMemGrid;
class TMemTable;

enum class TConditionKind { Where, Having };

// What the page reaches of the builder context: the model, the messenger, the undo steps and the
// status line.
using TConditionPageContext =
    TContextPart<TReach::Querys, TReach::Messenger, TReach::Steps, TReach::Status>;

class TConditionPage : public QWidget, public TShownHook {
  Q_OBJECT
public:
  // Named "Where" or "Having" after its kind.
  TConditionPage(const TBuilderContext &context, TConditionKind kind, QWidget *parent);
  ~TConditionPage() override;

  TConditionKind Kind() const { return FKind; }
  TMemTable &Conditions() const;

  // The operator list, in the order offered, blanks included.
  static const std::vector<std::string> &OperatorTexts();
  // The link list, blanks included, and what Apply stores when the link box is empty.
  static const std::vector<std::string> &LinkTexts();
  static const char *const DefaultLink;

  // Where page only (null on the Having page): the expression boxes whose lists the
  // window rebuilds each time the page is shown.
  QComboBox *Expression1Cmb = nullptr;
  QComboBox *Expression2Cmb = nullptr;
  // Empties the lists of both expression boxes, then gives each the texts in order. The
  // texts the boxes show stay as they were.
  void SetExpressionLists(const std::vector<std::string> &texts);
  // Shown: the Where page rebuilds its expression lists from the available columns; the
  // Having page shows the aggregate columns only (TQuerysDM::ShowAggregations).
  void Shown() override;

  // --- Handlers (the same on the Where and the Having page) ---
  // Add: empties the editors, starts editing and inserts a row after the current one
  // (TQuerysDM::InsertAtNextPosition), unstored until Apply.
  void AddClick();
  // Modify: fills the editors from the current row and puts it into editing.
  void ModifyClick();
  // Remove: empties the editors and deletes the current row. Remove, Up and Down
  // without a row are refused in the status line.
  void RemoveClick();
  // "( )": "(" before, ")" after.
  void BracketsClick();
  // Apply: writes the editors into the pending row (emptying each), the link " AND "
  // when its box is empty, stores the row and returns to browsing. Nothing happens
  // without a pending row; when storing is refused the page stays editing.
  void ApplyClick();
  // Cancel: abandons the pending row, if any, and returns to browsing.
  void CancelClick();
  void SortUpClick();
  void SortDownClick();

  // --- Controls of either page; the object names are the page's own (Exp1Mod or
  // HExp1Mod, AddWhereClouseBtn or AddHavingClause, ...) ---
  TMemGrid *ConditionGrid = nullptr; // read-only
  QToolButton *SortUpBtn = nullptr;
  QToolButton *SortDownBtn = nullptr;
  QLineEdit *ModBeforeEdit = nullptr;
  QComboBox *Expression1Box = nullptr;
  QComboBox *OperatorBox = nullptr;
  QComboBox *Expression2Box = nullptr;
  QLineEdit *ModAfterEdit = nullptr;
  QComboBox *LinkBox = nullptr;
  QPushButton *AddBtn = nullptr;
  QPushButton *ModifyBtn = nullptr;
  QPushButton *RemoveBtn = nullptr;
  QPushButton *BracketsBtn = nullptr;
  QPushButton *ApplyBtn = nullptr;
  QPushButton *CancelBtn = nullptr;

protected:
  void showEvent(QShowEvent *event) override;

private:
  // Up (up) or Down on the current condition.
  void MoveCondition(bool up);
  void BuildControls();
  void ConnectHandlers();
  // The editors: both modifier edits, the three boxes of the first line and the link box.
  void ClearEditors();
  void SetEditing(bool editing);
  void ShowUsedFieldsList();
  // The Having page's lists follow the columns' view while the page is the one shown by
  // its page control; otherwise they are filled again when it is shown (each change of a
  // column would fill them anew with every column).
  bool Current() const;
  bool FUsedFieldsStale = false;
  // "WHERE" or "HAVING", as undo steps name the page's rows.
  std::string StepTitle() const;

  const TConditionPageContext FContext;
  TConditionKind FKind;
  int FUsedFieldsSubscription = 0;
};
