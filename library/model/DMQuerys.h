#pragma once
// TQuerysDM: the query under construction, held in ten in-memory tables, with the
// handlers that keep dependent rows consistent and the switches of two views. The
// library has one instance, QuerysDM, from load to unload. The builder window writes
// the tables; the SQL generation, the checks, the design files and the exported
// iterations read them.
#include "QuerysNames.h"
#include "QuerysUI.h"
#include "TMemDataSource.h"
#include "TMemTable.h"

#include <cstdint>
#include <string>

// Code values of the model's integer fields.
namespace QuerysCodes {
// VirtualJoins.JOINTYPE
constexpr std::int32_t JoinInner = 0;
constexpr std::int32_t JoinLeftOuter = 1;
constexpr std::int32_t JoinRightOuter = 2;
constexpr std::int32_t JoinFullOuter = 3;
// VirtualJoinFields.OPERATOR: = <> > < >= <= LIKE
constexpr std::int32_t OperatorEqual = 0;
constexpr std::int32_t OperatorNotEqual = 1;
constexpr std::int32_t OperatorGreater = 2;
constexpr std::int32_t OperatorLess = 3;
constexpr std::int32_t OperatorGreaterEqual = 4;
constexpr std::int32_t OperatorLessEqual = 5;
constexpr std::int32_t OperatorLike = 6;
// VirtualJoinFields.OPERATORLINK
constexpr std::int32_t LinkAnd = 0;
constexpr std::int32_t LinkOr = 1;
constexpr std::int32_t LinkAndNot = 2;
constexpr std::int32_t LinkOrNot = 3;
// VirtualUsedFields.DimAggre; any value other than Aggregation counts as a dimension.
constexpr std::int32_t Dimension = 1;
constexpr std::int32_t Aggregation = 2;
// VirtualOrderedFields.Ordering; any value other than Ascending is descending.
constexpr std::int32_t Ascending = 0;
constexpr std::int32_t Descending = 1;
} // namespace QuerysCodes

// The JOIN keyword of a JOINTYPE code, blanks included; empty for an unknown code.
std::string JoinKeyword(std::int32_t joinType);
// The rows of a VirtualWhere or VirtualHaving view, first to last, one line each. The
// link text of the first row is written only when firstLink is on.
std::string ConditionList(TMemTable &conditions, bool firstLink);

class TQuerysDM {
public:
  TQuerysDM();
  virtual ~TQuerysDM();
  TQuerysDM(const TQuerysDM &) = delete;
  TQuerysDM &operator=(const TQuerysDM &) = delete;

  // --- Tables (fields are reached by name without regard to case) ---
  TMemTable VirtualTables{"VirtualTables"};
  TMemTable VirtualUsedFields{"VirtualUsedFields"};
  TMemTable VirtualJoins{"VirtualJoins"};
  TMemTable VirtualJoinFields{"VirtualJoinFields"};
  TMemTable VirtualGroupedFields{"VirtualGroupedFields"};
  TMemTable VirtualWhere{"VirtualWhere"};
  TMemTable VirtualHaving{"VirtualHaving"};
  TMemTable VirtualOrderedFields{"VirtualOrderedFields"};
  TMemTable VirtualColumns{"VirtualColumns"};
  TMemTable SaveTo{"SaveTo"};

  TMemDataSource VirtualTablesSrc{VirtualTables};
  TMemDataSource VirtualUsedFieldsSrc{VirtualUsedFields};
  TMemDataSource VirtualJoinsSrc{VirtualJoins};
  TMemDataSource VirtualJoinFieldsSrc{VirtualJoinFields};
  TMemDataSource VirtualOrderedFieldsSrc{VirtualOrderedFields};
  TMemDataSource VirtualWhereSrc{VirtualWhere};
  TMemDataSource VirtualGroupedFieldsSrc{VirtualGroupedFields};
  TMemDataSource VirtualHavingSrc{VirtualHaving};

  // --- Flags (false when created) ---
  // While the VirtualJoins view is restricted: true shows outer joins, false inner ones.
  bool OuterJoinView = false;
  // While the VirtualUsedFields view is restricted: true shows dimensions, false
  // aggregates.
  bool DimensionView = false;
  // The last generation selected "*" because no column was chosen.
  bool SelectAll = false;
  // Inner joins are written as WHERE conditions instead of JOIN ... ON.
  bool JoinsInWhere = false;

  // SQL dialect of the database whose names the model holds (3 until the window sets
  // the connected database's). Dialect 1 has no quoted names, so nothing is quoted.
  int SqlDialect = 3;
  // A relation or field name of the catalog as statements and column texts write it.
  std::string NameText(const std::string &name) const { return SqlName(name, SqlDialect); }
  // The column text the Columns page proposes for a field of a relation on the diagram:
  // alias "." field, the field written as NameText writes it. Aggregate texts wrap it.
  std::string ColumnText(const std::string &alias, const std::string &field) const {
    return alias + "." + NameText(field);
  }
  // An alias the builder proposes, as the statement must write it (SqlAlias).
  std::string AliasText(const std::string &alias) const { return SqlAlias(alias, SqlDialect); }

  // Name of the next join row; raised for every join made, never lowered, and kept
  // across runs and design loads for as long as the model lives.
  std::int32_t JoinCounter = 0;

  // --- Operations ---
  // Opens VirtualJoins and VirtualJoinFields, links the conditions to the current join
  // by JOINNAME, then opens the other query tables (SaveTo is left alone).
  void OpenTables();
  // Closes the nine query tables (SaveTo is left alone).
  void CloseTables();
  // Clears the Processed mark of every row of the VirtualTables view.
  void ResetProcessed();
  void ShowOuterJoins();
  void ShowInnerJoins();
  void ShowAllJoins();
  void ShowDimensions();
  void ShowAggregations();
  void ShowAllUsedFields();

  // --- SQL generation ---
  // The SELECT statement of the model, or the empty text when a check refuses (the
  // check has then shown its message through the messenger). Line breaks are single
  // line feeds. Leaves Processed marks, SelectAll, JoinsInWhere and the view
  // restrictions of VirtualJoins and VirtualUsedFields as the generation set them.
  virtual std::string BuildSQL();
  virtual std::string SelectClause();
  // The relations of the WHERE style that take part in no outer join; " FROM " alone
  // in the explicit style.
  virtual std::string TableListClause();
  // The FROM clause with its JOIN ... ON parts.
  virtual std::string FromClause();
  // The WHERE clause, with the inner joins first in the WHERE style.
  virtual std::string WhereClause();
  virtual std::string OrderByClause();
  virtual std::string GroupByClause();
  virtual std::string HavingClause();

  // --- Checks run by BuildSQL; each shows its own message when it refuses ---
  // Aggregate columns need every dimension column grouped; lifts the VirtualUsedFields
  // restriction.
  bool CheckDimAggr();
  // Every join of the VirtualJoins view has at least one field condition.
  bool CheckJoinFields();

  // --- Design files (QuerysFiles.cpp; docs/design-files.md) ---
  // Writes the nine query tables, the diagram (through Diagram()) and the index under the
  // base name, a path without extension, as eleven files. The tables are open afterwards
  // with the rows read back from their files. Errors are raised and leave the tables open
  // in normal mode; the index is written last, only when everything else was written.
  void SaveQuery(const std::string &baseName);
  // Replaces the nine query tables with those of the design whose index is the base name
  // + ".qrb" and adds the design's diagram objects to Diagram(). A missing table file
  // opens its table empty. A missing or damaged index, a missing diagram file or a
  // damaged table file is refused before anything changes. The join counter continues
  // after the largest loaded join name. Nothing is written.
  void LoadQuery(const std::string &baseName);
  // 1 + the largest N of the aliases rN in VirtualTables, 0 when there is none: where the
  // window's alias counter continues after a load.
  std::int32_t NextAliasNumber() const;

  // --- The window behind the model ---
  void SetMessenger(TQuerysMessenger *messenger) { MessengerRef = messenger; }
  TQuerysMessenger *Messenger() const { return MessengerRef; }
  void SetDiagram(TQuerysDiagram *diagram) { DiagramRef = diagram; }
  TQuerysDiagram *Diagram() const { return DiagramRef; }
  // Shown through the messenger; nothing happens without one.
  void ShowMessage(const std::string &text) const;
  // Asked through the messenger; No without one.
  bool AskYesNo(const std::string &text) const;

  // --- Handlers bound to the tables' events ---
  void VirtualJoinsNewRecord(TMemTable &dataSet);
  void VirtualJoinFieldsNewRecord(TMemTable &dataSet);
  void VirtualOrderedFieldsNewRecord(TMemTable &dataSet);
  bool VirtualJoinsFilterRecord(TMemTable &dataSet);
  bool VirtualUsedFieldsFilterRecord(TMemTable &dataSet);
  // Removes the join's conditions (also those outside the view) and its diagram edge.
  void VirtualJoinsBeforeDelete(TMemTable &dataSet);
  // Removes the GROUP BY, ORDER BY, WHERE and HAVING rows that use the column's text.
  void VirtualUsedFieldsBeforeDelete(TMemTable &dataSet);
  // Carries a changed column text or alias into the rows that use it.
  void VirtualUsedFieldsBeforePost(TMemTable &dataSet);
  void VirtualTablesAfterDelete(TMemTable &dataSet);

private:
  void DefineFields();
  void BindEvents();

  TQuerysMessenger *MessengerRef = nullptr;
  TQuerysDiagram *DiagramRef = nullptr;
};
