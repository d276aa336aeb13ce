#pragma once
// The pages "GroupBy" and "Order By" of the builder window: the offered columns (the
// VirtualUsedFields view, which holds the dimension columns while either page is shown)
// and the chosen GROUP BY or ORDER BY list (VirtualGroupedFields or VirtualOrderedFields).
//
// The handlers let errors pass; the controls call them inside the guard (TGuard.h).
#include "BuilderContext.h"

#include <QWidget>

#include <string>

class QPushButton;
class QToolButton;
class TBuilderContext;
class TMemGrid;
class TMemTable;

enum class TOrderKind { GroupBy, OrderBy };

// What the page reaches of the builder context: the model, the undo steps and the status line.
using TOrderPageContext = TContextPart<TReach::Querys, TReach::Steps, TReach::Status>;

class TOrderPage : public QWidget, public TShownHook {
  Q_OBJECT
public:
  // Named "GroupBy" or "OrderBy" after its kind.
  TOrderPage(const TBuilderContext &context, TOrderKind kind, QWidget *parent);

  TOrderKind Kind() const { return FKind; }
  // The chosen list: VirtualGroupedFields or VirtualOrderedFields.
  TMemTable &Chosen() const;
  // Shown: the GroupBy page offers the dimension columns only (TQuerysDM::ShowDimensions);
  // on the Order By page every column can order the rows.
  void Shown() override;

  // --- Handlers (the same on the GroupBy and the Order By page) ---
  // Add: a copy of the current offered column's texts, inserted after the chosen list's
  // current row (TQuerysDM::InsertAtNextPosition) and stored. No duplicate test; with no
  // offered column the row has empty texts.
  void AddClick();
  // Remove: deletes the current row of the chosen list; the column stays selected.
  // Remove, Up and Down on an empty list are refused in the status line.
  void RemoveClick();
  void SortUpClick();
  void SortDownClick();
  // GroupBy page only: "Group by all dimensions" (GroupAllBtn) adds every dimension
  // column that is not grouped yet (TQuerysDM::GroupByAllDimensions); with none left the
  // status line says so.
  void GroupAllBtnClick();

  // --- Controls; the object names are the page's own (GroupByBtn or OrderByBtn, ...) ---
  TMemGrid *OfferedGrid = nullptr; // read-only
  TMemGrid *ChosenGrid = nullptr;  // Order By: the "Asc" check box is its only editable cell
  QToolButton *AddBtn = nullptr;
  QToolButton *RemoveBtn = nullptr;
  QToolButton *SortUpBtn = nullptr;
  QToolButton *SortDownBtn = nullptr;
  QPushButton *GroupAllBtn = nullptr; // GroupBy page only

private:
  // Up (up) or Down on the current item of the chosen list.
  void MoveItem(bool up);
  // "GROUP BY r0.CITY" for the current item, as undo steps name it.
  std::string StepText() const;
  // "There is no GROUP BY field to " verb.
  std::string Refusal(const char *verb) const;
  // What the page's rows are called: "GROUP BY field" or "ORDER BY field".
  std::string ItemWord() const;

  const TOrderPageContext FContext;
  TOrderKind FKind;
};
