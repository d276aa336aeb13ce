#pragma once
// The page "Columns" of the builder window: the available columns, the selected columns
// (VirtualUsedFields) and their commands, and the two dialogs that add aggregates and
// free expressions. Its grid AvailableColumns shows the model's available columns
// (VirtualColumns); the entry selected there is the one Add Column and Add Agregation
// take.
//
// The edits "Field" and "as" and the group "Dim / Agg" show the current column and
// follow the table; typing into "as" or choosing in "Dim / Agg" puts the column into
// editing, and the change stays pending until "Modifiy" (or a move to another row)
// stores it. They are disabled while there is no current column.
//
// The handlers let errors pass; the controls call them inside the guard (TGuard.h).
#include "BuilderContext.h"
#include <QWidget>

#include <string>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class TBuilderContext;
class TMemGrid;
class TMemTable;
class QCheckBox;
class QSpinBox;

// What the page reaches of the builder context: the model, the messenger, the diagram (its boxes'
// marks), its dialogs' parent, the undo steps and the status line.
using TColumnsPageContext = TContextPart<TReach::Querys, TReach::Messenger, TReach::Diagram,
                                         TReach::Dialogs, TReach::Steps, TReach::Status>;

class TColumnsPage : public QWidget {
  Q_OBJECT
public:
  TColumnsPage(const TBuilderContext &context, QWidget *parent);
  ~TColumnsPage() override;

  // The role of AvailableColumns' cells that gives the entry's declared type ("INTEGER"),
  // drawn paler at the right of the cell where it fits; the cells' tool tips name it too.
  static constexpr int EntryTypeRole = Qt::UserRole + 40;

  // Shown when Add Column or Add Agregation finds no entry selected in AvailableColumns.
  static const char *const NoColumnSelectedText;

  // --- Handlers ---
  // Adds the selected available column as a plain column (AddColumn).
  void AddColumnBtnClick();
  // Add Column's work for a column text, also for a field chosen on the diagram: the
  // column once only (TQuerysDM::AddPlainColumn); when a column with that text exists,
  // that column becomes current instead, and the status line says so.
  void AddColumn(const std::string &columnText);
  // Runs the aggregation dialog for the selected available column and adds the
  // aggregate when it is accepted; the same aggregate may be added any number of times.
  void AddAggrBtnClick();
  // Runs the expression dialog and adds the expression when it ends with OK; an empty
  // expression cannot be stored and the new column is left pending.
  void Button1Click();
  // "Modifiy": stores the current column's pending change.
  void Button5Click();
  // Deletes the current column (with its grouped, ordered and condition rows).
  void RemoveColumnClick();
  // Modify, Remove, Up and Down without a column are refused in the status line.
  void SortFieldUpClick();
  void SortFieldDownClick();
  // The statement's options of the page: DISTINCT rows, at most FirstRowsEdit rows (its
  // lowest value, "all", is no limit) after SkipRowsEdit skipped ones. Each change is
  // one undo step.
  void RowOptionsChanged();
  // Shows the model's options: when the page is shown and whenever they change.
  void ShowOptions();

  // --- Controls; each carries its member's name as object name ---
  TMemGrid *AvailableColumns = nullptr; // read-only, one column
  QPushButton *AddColumnBtn = nullptr;
  QPushButton *AddAggrBtn = nullptr;
  QGroupBox *DimAggGroup = nullptr;
  QButtonGroup *DimAggButtons = nullptr; // ids are the DimAggre codes 1 and 2
  TMemGrid *UsedFieldsGrid = nullptr;    // "Field" and "as", editable in place
  QToolButton *SortFieldUp = nullptr;
  QToolButton *SortFieldDown = nullptr;
  QPushButton *Button5 = nullptr; // "Modifiy"
  QPushButton *RemoveColumn = nullptr;
  QLineEdit *FieldStringEdit = nullptr; // read-only
  QLineEdit *FieldAliasEdit = nullptr;
  QPushButton *Button1 = nullptr;     // "Add Expression"
  QCheckBox *DistinctCheck = nullptr; // "DISTINCT rows"
  QSpinBox *FirstRowsEdit = nullptr;  // "First rows": -1 shows "all"
  QSpinBox *SkipRowsEdit = nullptr;   // "Skip rows"

protected:
  void showEvent(QShowEvent *event) override;

private:
  // Up (up) or Down on the current column.
  void MoveColumn(bool up);
  TMemTable &Columns() const;
  // The column base text of the entry selected in AvailableColumns; raises
  // NoColumnSelectedText when none is selected.
  std::string SelectedBase() const;
  // Inserts a column after the current one (TQuerysDM::AddColumn) and stores it.
  void InsertColumn(const std::string &baseField, const std::string &fieldString,
                    const std::string &fieldAlias, int dimAggre, bool distinct = false);
  void ShowCurrentColumn();
  void FieldAliasEdited(const QString &text);
  void DimAggClicked(int code);
  void ConnectHandlers();

  const TColumnsPageContext FContext;
  int FSubscription = 0;
  bool FShowingOptions = false;
};
