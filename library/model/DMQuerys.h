#pragma once
// TQuerysDM: the query under construction, held in ten in-memory tables, with the
// handlers that keep dependent rows consistent and the switches of two views. The
// library has one instance, QuerysDM, from load to unload. The builder window writes
// the tables; the SQL generation, the checks, the design files and the exported
// iterations read them.
#include "QueryValue.h"
#include "QuerysCodes.h"
#include "QuerysNames.h"
#include "QuerysUI.h"
#include "TMemDataSource.h"
#include "TMemTable.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Field names of the model's tables, as the tables define them (letter case included,
// since the table files store them). Fields are found without regard to case.
namespace QuerysFields {
// VirtualTables
inline constexpr const char *TableName = "TableName";
inline constexpr const char *TableAlias = "TableAlias";
inline constexpr const char *TableVertexN = "TableVertexN";
inline constexpr const char *Processed = "Processed";
// VirtualUsedFields; FieldString, FieldAlias and BaseField also in VirtualGroupedFields
// and VirtualOrderedFields
inline constexpr const char *BaseField = "BaseField";
inline constexpr const char *FieldString = "FieldString";
inline constexpr const char *FieldAlias = "FieldAlias";
inline constexpr const char *DimAggre = "DimAggre";
inline constexpr const char *Distinct = "Distinct";
inline constexpr const char *SelectPosition = "SelectPosition";
// VirtualJoins; JoinName also in VirtualJoinFields
inline constexpr const char *JoinName = "JOINNAME";
inline constexpr const char *JoinType = "JOINTYPE";
inline constexpr const char *Tab1 = "TAB_1";
inline constexpr const char *Tab2 = "TAB_2";
inline constexpr const char *JoinPosition = "JOINPOSITION";
inline constexpr const char *AssocEdge = "ASSOCEDGE";
// VirtualJoinFields
inline constexpr const char *Tab1FieldName = "TAB_1FIELDNAME";
inline constexpr const char *JoinOperator = "OPERATOR";
inline constexpr const char *Tab2FieldName = "TAB_2FIELDNAME";
inline constexpr const char *OperatorLink = "OPERATORLINK";
// VirtualGroupedFields and VirtualOrderedFields
inline constexpr const char *OrderPosition = "OrderPosition";
// VirtualOrderedFields
inline constexpr const char *Ordering = "Ordering";
// VirtualWhere and VirtualHaving
inline constexpr const char *ModBefore = "ModBefore";
inline constexpr const char *ModAfter = "ModAfter";
inline constexpr const char *ExpLeft = "ExpLeft";
inline constexpr const char *ConditionOperator = "Operator";
inline constexpr const char *ExprRight = "ExprRight";
inline constexpr const char *LinkOperator = "LinkOperator";
inline constexpr const char *Position = "Position";
// VirtualColumns
inline constexpr const char *Column = "COLUMN";
// SaveTo: the diagram file, then one file per query table
inline constexpr const char *DgrFileName = "DgrFileName";
inline constexpr const char *TblFileName = "TblFileName";
inline constexpr const char *JoinFileName = "JoinFileName";
inline constexpr const char *JNFieldsFileName = "JNFieldsFileName";
inline constexpr const char *USFieldsFileName = "USFieldsFileName";
inline constexpr const char *GrpFieldsFileName = "GrpFieldsFileName";
inline constexpr const char *OrdFieldsFileName = "OrdFieldsFileName";
inline constexpr const char *WFileName = "WFileName";
inline constexpr const char *HFileName = "HFileName";
inline constexpr const char *CLNFileName = "CLNFileName";
} // namespace QuerysFields

// The JOIN keyword of a JOINTYPE code, blanks included; empty for an unknown code.
std::string JoinKeyword(std::int32_t joinType);
// WHERE or HAVING rows, first to last, one line each, as a statement writes them. The
// link text of the first row is written only when firstLink is on.
std::string ConditionList(const std::vector<TQueryCondition> &conditions, bool firstLink);

struct TQuerysState;

// An Id change of a diagram object, which the model's rows that name it follow.
struct TQuerysIdMove {
  std::int32_t From;
  std::int32_t To;
};

// One field condition of a join, as the join operations take it.
using TJoinCondition = TQueryJoinCondition;

// The available-columns entry of a relation's field: "alias.FIELD (RELATION)".
std::string AvailableColumnEntry(const std::string &alias, const std::string &field,
                                 const std::string &relation);
// The column base text of an entry: up to, not including, its first blank or NUL
// character; the whole entry when it has neither. "r0.CUSTNO (CUSTOMER)" gives
// "r0.CUSTNO".
std::string ColumnBaseText(const std::string &entry);
// Whether an expression text refers to a field of the relation alias: the alias followed
// by "." outside string literals, not the end of a longer name. Written bare, the alias is
// found in any letter case (Firebird reads it so); in double quotes, exactly.
bool TextNamesAlias(const std::string &text, const std::string &alias);

// How an operation that adds a row to a query table places it and numbers the positions.
enum class TRowLayout {
  // Where the operation says (after the current row, or behind every stored row), and the
  // positions of a positioned table numbered in stored order again (StoreRow): the
  // builder's editors of today.
  Ordered,
  // Right before the current row, numbered the count of the view's rows + 1, and no other
  // row's position touched: the editors of earlier versions added rows so, each one in
  // front of the row added before it and with a higher number. Designs saved by those
  // versions (the committed example designs among them) hold their rows in this layout,
  // positions falling in stored order, and a model built so saves the same bytes.
  EarlierEditors,
};

// What the removal of a relation took with it: its joins, and the columns, WHERE and
// HAVING conditions and GROUP BY and ORDER BY items that named its alias or its fields.
struct TRelationRemoval {
  int Joins = 0;
  int Columns = 0;
  int Conditions = 0;
  int Items = 0;
  bool operator==(const TRelationRemoval &) const = default;
};

class TQuerysDM {
public:
  TQuerysDM();
  ~TQuerysDM();
  TQuerysDM(const TQuerysDM &) = delete;
  TQuerysDM &operator=(const TQuerysDM &) = delete;

  // --- Tables (fields are reached by name without regard to case; QuerysFields) ---
  TMemTable VirtualTables{"VirtualTables"};
  TMemTable VirtualUsedFields{"VirtualUsedFields"};
  TMemTable VirtualJoins{"VirtualJoins"};
  TMemTable VirtualJoinFields{"VirtualJoinFields"};
  TMemTable VirtualGroupedFields{"VirtualGroupedFields"};
  TMemTable VirtualWhere{"VirtualWhere"};
  TMemTable VirtualHaving{"VirtualHaving"};
  TMemTable VirtualOrderedFields{"VirtualOrderedFields"};
  // The available columns list: one entry per field of every relation of the query
  // (AvailableColumnEntry), in the order the relations were added.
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
  TMemDataSource VirtualColumnsSrc{VirtualColumns};

  // --- Flags (false when created) ---
  // While the VirtualJoins view is restricted: true shows outer joins, false inner ones.
  bool OuterJoinView = false;
  // While the VirtualUsedFields view is restricted: true shows dimensions, false
  // aggregates.
  bool DimensionView = false;
  // The last generation selected "*" because no column was chosen.
  bool SelectAll = false;
  // Options of the statement as a whole (the join style, ...): part of every design
  // and undo step. Set them through SetOptions, which tells OnOptionsChanged.
  TStatementOptions Options;
  void SetOptions(const TStatementOptions &options);
  // Called after the options changed (by SetOptions, a design load, an undo step, or a
  // generation that switched to the WHERE style); the window shows them again.
  std::function<void()> OnOptionsChanged;
  // Whether a generation switched the join style on since the options were last set, and
  // forgets it: the undo history counts that switch as part of the state before the next
  // step, not as a step of its own.
  bool TakeStyleSwitchedByGeneration() { return std::exchange(FStyleSwitchedByGeneration, false); }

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
  // The column text of an available-columns entry "alias.FIELD (RELATION)" of a relation
  // of the query: ColumnText of its alias and field, whatever blanks the field holds. An
  // entry of another form gives its ColumnBaseText.
  std::string EntryColumnText(const std::string &entry) const;

  // A design load refuses a design whose index names a table file that is not beside the
  // index (missing, or left in the folder a moved design came from, where it may belong to
  // another design), instead of opening that table empty or reading that file. On in the
  // builder window and the command-line tool, where a missing file would silently drop
  // part of the query.
  bool DesignFilesRequired = false;

  // Name of the next join row; raised for every join made, never lowered, and kept
  // across runs and design loads for as long as the model lives.
  std::int32_t JoinCounter = 0;
  // The number in the next relation alias ("r" + number). The builder window sets it to
  // 0 when it is made; a design load raises it past every loaded alias.
  std::int32_t AliasCounter = 0;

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

  // --- Query operations (QuerysOperations.cpp); errors of the tables pass ---
  // Adds a relation of the catalog shown by the diagram object vertexId, whose fields are
  // fields: its VirtualTables row (inserted before the current row) with the next alias,
  // then one available-columns entry per field. Answers the alias.
  std::string AddRelation(const std::string &relation, std::int32_t vertexId,
                          const std::vector<std::string> &fields);
  // Adds a relation with an alias of its own (an imported statement's, a test's) behind
  // every stored relation (before the current one in the EarlierEditors layout), then its
  // available-columns entries. The alias counter moves past an alias rN, so that a
  // relation placed later gets an alias of its own.
  void AddRelationAs(const std::string &relation, const std::string &alias, std::int32_t vertexId,
                     const std::vector<std::string> &fields,
                     TRowLayout layout = TRowLayout::Ordered);
  // Replaces the whole query with query (QuerysPut.cpp): the tables are emptied and take
  // its relations (with their aliases and VertexIds, and fields[i] as the available
  // columns of relation i), its joins (named by the join counter, with their EdgeIds),
  // columns, conditions, groups and orders in order, and its options. The diagram is the
  // caller's: it shows the boxes and lines the Ids name. Errors of the tables pass.
  void PutQuery(const TQueryValue &query, const std::vector<std::vector<std::string>> &fields);
  // Gives the relation whose alias is alias the alias typed as newAlias (QuerysPut.cpp),
  // kept as a statement writes it: a name Firebird reads unquoted (letters, digits, "_" and
  // "$", starting with a letter, not a reserved word), or one in double quotes. Every
  // join, column, condition, group and order text that qualifies a field by the old alias
  // follows (RenameQualifier), as do the available columns and a procedure's arguments;
  // the joins are named afresh (PutQuery). Throws std::invalid_argument, whose text says
  // why, for an unknown alias and for an empty or unreadable name or one that another
  // relation answers to (Firebird compares unquoted names in upper case); nothing changes
  // then. Answers false, changing nothing, when the alias stays the same.
  bool RenameAlias(const std::string &alias, const std::string &newAlias);
  // The input arguments of the relation alias, a selectable procedure, as the statement
  // writes them between the parentheses after its name (Options.Arguments, through
  // SetOptions); an empty text leaves the call without arguments. The relation itself is
  // not looked at.
  void SetRelationArguments(const std::string &alias, const std::string &arguments);
  // Removes the current relation (VirtualTables.Delete). When the diagram shows its
  // vertex, everything that depends on it goes first (VirtualTablesBeforeDelete). Answers
  // what went with it.
  TRelationRemoval RemoveRelation();
  // Removes the relation that the diagram object vertexId shows, as RemoveRelation does;
  // nothing removed (and nullopt) when no relation has that vertex.
  std::optional<TRelationRemoval> RemoveRelationOfVertex(std::int32_t vertexId);
  // The name a join uses for the relation that the diagram object vertexId shows: its
  // alias, or its table name when it has none. Raises VertexWithoutRelation when no
  // relation has that vertex.
  std::string RelationOfVertex(std::int32_t vertexId);
  static const char *const VertexWithoutRelation;
  // Begins a join of two relations after the current join (InsertAtNextPosition): a new
  // VirtualJoins row, not yet stored and current, naming first and second. Answers its
  // JOINNAME. Whoever stores it numbers the joins' positions (StoreRow, NumberPositions).
  // In the EarlierEditors layout the row goes before the current join, numbered as that
  // layout numbers it.
  std::string BeginJoin(const std::string &first, const std::string &second,
                        TRowLayout layout = TRowLayout::Ordered);
  // Adds a stored join of two relations after the current join (as layout places it), with
  // its conditions in order. Answers its JOINNAME.
  std::string AddJoin(const std::string &first, const std::string &second, std::int32_t joinType,
                      const std::vector<TJoinCondition> &conditions,
                      TRowLayout layout = TRowLayout::Ordered);
  // Replaces the field conditions of the current join (VirtualJoins' current row, stored
  // or still being inserted) with conditions, in order; a pending condition is dropped.
  // The join itself is left as it is.
  void SetJoinConditions(const std::vector<TJoinCondition> &conditions);
  // Appends a field condition to the current join, behind its others, and stores it.
  void AddJoinCondition(const TJoinCondition &condition);
  // Whether a stored condition belongs to the join named joinName.
  bool JoinHasConditions(const std::string &joinName) const;
  // Removes the join named joinName wherever it is (with its conditions and its edge).
  void RemoveJoin(const std::string &joinName);
  // Removes the join whose edge is the diagram object edgeId, as RemoveJoin does; false
  // and nothing removed when no join has that edge.
  bool RemoveJoinOfEdge(std::int32_t edgeId);
  // Records edgeId as the diagram edge of the join named joinName; nothing when there is
  // no such join.
  void SetJoinEdge(const std::string &joinName, std::int32_t edgeId);
  // The outcome of RemoveJoinCondition.
  enum class TConditionRemoval { Removed, LastCondition, NoCondition };
  // Removes the current field condition of the current join (the current row of the
  // VirtualJoinFields view). A join keeps at least one condition: its only condition is
  // not removed (LastCondition), and with no current condition nothing is (NoCondition).
  // A pending change of the conditions is stored first.
  TConditionRemoval RemoveJoinCondition();
  // Sets the join type of the join named joinName (a JOINTYPE code) and stores it; false
  // when there is no such join.
  bool SetJoinType(const std::string &joinName, std::int32_t joinType);
  // "CUSTOMER r0": the relation and the alias of the relation a join names by alias; the
  // name itself when no relation has that alias.
  std::string RelationTextOfAlias(const std::string &alias) const;
  // Adds a column (VirtualUsedFields) after the current column with its base field,
  // field text, alias and DimAggre code, and stores it (StoreRow); a row that cannot be
  // stored is left pending, as the error leaves it.
  // With distinct the column's Distinct field is set (an aggregate over distinct values);
  // else it is left empty, as columns of earlier versions hold it. A dimAggre of 0, no
  // kind (it counts as a dimension), leaves DimAggre empty, as such columns hold it too.
  // layout places the row (TRowLayout).
  void AddColumn(const std::string &baseField, const std::string &fieldString,
                 const std::string &fieldAlias, std::int32_t dimAggre, bool distinct = false,
                 TRowLayout layout = TRowLayout::Ordered);
  // Add Column: columnText as a plain column (base field and field text columnText, no
  // alias, a dimension; when another column gives out the field's name already, the
  // alias DistinctOutputName proposes, as AliasText writes it), once only: when the column view
  // shows a column with that field text, that column becomes current and nothing is added (false).
  bool AddPlainColumn(const std::string &columnText);
  // Whether the query has an aggregate column and a dimension column that no GROUP BY
  // row names (by its field text): the statement would be refused.
  bool LacksGrouping();
  // "Group by all dimensions": adds every dimension column that no GROUP BY row names yet
  // to the GROUP BY list, in the order of the columns, after the list's rows. Answers how
  // many were added. The column view's restriction is left as it was.
  int GroupByAllDimensions();
  // A column alias that no other column of the query has as its output name (its alias,
  // else its field's name), derived from name: name itself when it is free, else name_2,
  // name_3, ... The letter case is ignored, as Firebird does for unquoted names.
  std::string DistinctOutputName(const std::string &name) const;
  // --- Edits of the pages and dialogs: each is one of these operations ---
  // The current column, in edit: its alias, or its DimAggre code. The edit stays pending
  // until the column is stored (StoreRow), as a typed cell's does.
  void EditColumnAlias(const std::string &alias);
  void EditColumnKind(std::int32_t dimAggre);
  // The current WHERE or HAVING condition (of conditions) goes into edit, its texts
  // unchanged, for the condition editors to change.
  void BeginConditionEdit(TMemTable &conditions);
  // Puts the texts into the condition being added or edited and stores it (StoreRow);
  // an empty Link is stored as link. False when no condition is being added or edited.
  bool StoreCondition(TMemTable &conditions, const TQueryCondition &texts, const std::string &link);
  // Adds a WHERE or HAVING condition (of conditions) with texts after the current one, as
  // layout places it, and stores it; a row that cannot be stored is left pending.
  void AddCondition(TMemTable &conditions, const TQueryCondition &texts,
                    TRowLayout layout = TRowLayout::Ordered);
  // Adds a GROUP BY or ORDER BY item (of items) after the current item (as layout places
  // it) and stores it; Descending counts for ORDER BY items only.
  void AddItem(TMemTable &items, const TQueryItem &item, TRowLayout layout = TRowLayout::Ordered);
  // Adds a GROUP BY or ORDER BY item (of items) made from the current column (its text,
  // alias and base field) after the current item, and stores it.
  void AddItemOfCurrentColumn(TMemTable &items);
  // The current join, in edit: its join type. Stored with the join.
  void EditJoinType(std::int32_t joinType);
  // A new condition of the current join right after its current one, pending.
  void BeginJoinCondition();
  // The field of the first (first) or second relation of the join condition being added
  // or edited. Nothing when no condition is being added or edited.
  void EditJoinConditionField(bool first, const std::string &field);
  // Removes the current row of a query table, with what the table's handlers take along
  // (a column's grouping, ordering and condition rows; a join's conditions and edge).
  // A row being inserted is dropped. False and nothing removed when there is no row.
  bool RemoveCurrentRow(TMemTable &table);

  // The position field of a positioned table (SelectPosition, JOINPOSITION, Position,
  // OrderPosition); null for a table without one.
  const char *PositionField(const TMemTable &table) const;
  // Rows of a positioned table stand in the order the user sees them: the grids show the
  // view, the statement walks the stored rows, and both follow stored order. The
  // operations below keep the position field equal to that order, 1, 2, ..., counted
  // over every stored row (also those a view restriction hides). A removal leaves a gap
  // in the numbers but not their order; a design keeps the positions it was loaded with
  // until one of these operations numbers them again (adding a row in the EarlierEditors
  // layout, TRowLayout, does not).
  //
  // Stores a pending change, then inserts a row right after the current row of the view,
  // or after every stored row when the view has no current row (an empty table), and
  // gives it the position of its place. The row is left unstored and current; the other
  // rows keep their positions until it is stored (StoreRow), so that a cancelled insert
  // leaves the table as it was. Raises a logic error for a table without a position
  // field.
  void InsertAtNextPosition(TMemTable &table);
  // Stores the pending change of a table (errors pass, and the row stays pending) and,
  // for a positioned table, then numbers the positions (NumberPositions). Nothing when
  // there is no pending change.
  void StoreRow(TMemTable &table);
  // Sets the position of every stored row of a positioned table to its place in stored
  // order, counted from 1; rows that hold their number already are not touched. Changed
  // rows are stored through the table's handlers, and the current row stays current.
  // The table must be in browse mode. Raises a logic error for a table without a
  // position field.
  void NumberPositions(TMemTable &table);
  // Exchanges the current row of a positioned table with the row before it (up) or
  // after it (down) in the view, in stored order and in position, and leaves the moved
  // row current; every other row keeps its place. A pending change is stored first; when
  // that fails nothing else happens and nothing is reported. At the first row (up) or
  // the last row (down) nothing happens at all. Before exchanging, the positions are
  // numbered (NumberPositions). Answers whether the row moved.
  bool MoveRowUp(TMemTable &table);
  bool MoveRowDown(TMemTable &table);
  // After diagram objects were renumbered (a design loaded beside shown objects): every
  // stored TableVertexN and ASSOCEDGE that holds a moved Id takes the new one.
  void FollowRenumberedObjects(const std::vector<TQuerysIdMove> &vertices,
                               const std::vector<TQuerysIdMove> &edges);

  // --- The available columns list (VirtualColumns) ---
  std::vector<std::string> AvailableColumns() const;
  void AddAvailableColumn(const std::string &entry);
  // Removes the first entry equal to entry; false when there is none.
  bool RemoveAvailableColumn(const std::string &entry);
  void SetAvailableColumns(const std::vector<std::string> &entries);

  // --- SQL generation ---
  // The query the tables hold (TakeQuery).
  TQueryValue Query() const { return TakeQuery(*this); }
  // The SELECT statement of the model, or the empty text when a check of the query
  // refuses (its message has then been shown, or its question answered No, through the
  // messenger). Line breaks are single line feeds. Sets SelectAll; a query without any
  // join switches the options to the WHERE style (SetOptions), which stays on until the
  // user switches it off. The tables, their cursors and views are left as they are.
  std::string BuildSQL();
  // The clauses of the statement of the model, rendered without any check (RenderSelect
  // and the others of QueryValue.h).
  std::string SelectClause() const;
  // The relations of the WHERE style that take part in no outer join; " FROM " alone
  // in the explicit style.
  std::string TableListClause() const;
  // The FROM clause with its JOIN ... ON parts.
  std::string FromClause() const;
  // The WHERE clause, with the inner joins first in the WHERE style.
  std::string WhereClause() const;
  std::string OrderByClause() const;
  std::string GroupByClause() const;
  std::string HavingClause() const;

  // --- Design files (QuerysFiles.cpp; docs/design-files.md) ---
  // Writes the nine query tables, the diagram (through Diagram()) and the index under the
  // base name, a path without extension, as eleven files; a table's bytes are checked to
  // read back as its rows before any file is written. The tables are open afterwards, each
  // at its first row, as after reading their files again. Errors are raised and leave the
  // tables open in normal mode with their rows; the index is written last, only when
  // everything else was written, and the old one is gone before any file is replaced.
  // An error names the file and why the system refused it ("No space left on device").
  // Leftover parts of a save of the design that was cut short are removed first.
  void SaveQuery(const std::string &baseName);
  // Replaces the nine query tables with those of the design whose index is the base name
  // + ".qrb" and adds the design's diagram objects to Diagram(). Each file named by the
  // index is read from beside the index when a file of its name is there, else from the
  // name stored. A missing table file opens its table empty (unless DesignFilesRequired).
  // A missing or damaged index, a missing diagram file or a damaged table file is refused
  // before anything changes; a diagram that fails to load raises EDesignDiagramError, and
  // then the tables hold the design's rows. Every file is read once: the tables take the
  // rows that were checked and the diagram loads the file it read for the check. The join
  // counter continues after the largest loaded join name, the alias counter after the
  // largest loaded alias. Nothing is written.
  void LoadQuery(const std::string &baseName);
  // A save writes each file beside its place as "<file>.part" and puts them in place
  // only when all are written, the index last. Whether a save of the base name was cut
  // short (killed, the machine stopped) while it put them in place: there is no index,
  // but its new index's part, and each file that part names is either in place or beside
  // it as a part. Such a design is whole again after FinishInterruptedSave; LoadQuery
  // refuses it meanwhile, saying so.
  bool InterruptedSave(const std::string &baseName) const;
  // Puts the files of a save cut short (InterruptedSave) in place, the index last; the
  // design then loads as the save would have left it. Raises EQueryDesignError naming
  // the file that cannot be moved, and when there is no such save.
  void FinishInterruptedSave(const std::string &baseName);
  // Removes the parts of the design's files that a save cut short left (regular files
  // named "<base>.<extension>.part" of the design's extensions, nothing else), unless
  // they are an interrupted save's that FinishInterruptedSave can still finish. SaveQuery
  // removes them itself; an open calls this. Nothing is removed while another save holds
  // the design's folder.
  void RemoveSaveLeftovers(const std::string &baseName) const;
  // 1 + the largest N of the aliases rN in VirtualTables, 0 when there is none: where the
  // alias counter continues after a load.
  std::int32_t NextAliasNumber() const;

  // --- The query in memory (QuerysFiles.cpp; QuerysHistory.h) ---
  // The stored rows of the nine query tables as their design files hold them (a pending
  // edit is not stored; the generation's Processed marks are left out, as null), the join
  // and alias counters and diagram.DiagramBytes(). A part
  // byte-equal to the same part of shareWith is shared with it instead of copied; a table
  // unchanged since shareWith was taken (its Version) is not written again.
  TQuerysState SaveState(TQuerysDiagram &diagram, const TQuerysState *shareWith = nullptr);
  // Puts the rows and counters of state in place as LoadQuery puts a design's (pending
  // edits are dropped; the tables are closed and opened again, so views and the join
  // link are rebuilt) and the diagram's objects with diagram.RestoreDiagram. Errors are
  // raised. Given present, the state the tables and the diagram hold now (as SaveState
  // took it), only the tables and the diagram whose parts differ from it are put in place
  // (pending edits dropped, their views selected anew); the others keep their rows and
  // current rows. Afterwards state's Versions are those of the tables.
  void LoadState(TQuerysDiagram &diagram, TQuerysState &state,
                 const TQuerysState *present = nullptr);

  // --- The window behind the model ---
  void SetMessenger(TQuerysMessenger *messenger) { FMessengerRef = messenger; }
  TQuerysMessenger *Messenger() const { return FMessengerRef; }
  void SetDiagram(TQuerysDiagram *diagram) { FDiagramRef = diagram; }
  TQuerysDiagram *Diagram() const { return FDiagramRef; }
  // Shown through the messenger; nothing happens without one.
  void ShowMessage(const std::string &text) const;
  // Asked through the messenger; No without one.
  bool AskYesNo(const std::string &text) const;

private:
  void DefineFields();
  void BindEvents();
  // PositionField, or a logic error for a table without one.
  const char *RequiredPositionField(const TMemTable &table) const;
  // A new row of a positioned table placed as layout says (InsertAtNextPosition for
  // Ordered), not yet stored; and its storing (StoreRow for Ordered, else the row alone).
  void InsertRow(TMemTable &table, TRowLayout layout);
  void StoreNewRow(TMemTable &table, TRowLayout layout);
  // The texts of a WHERE or HAVING row in editing, an empty Link as link.
  void SetConditionTexts(TMemTable &conditions, const TQueryCondition &texts,
                         const std::string &link);
  bool MoveRow(TMemTable &table, bool up);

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
  // When the diagram shows the relation's vertex: removes the joins naming its alias,
  // the columns made from its fields (with what uses them), every column, condition and
  // GROUP BY or ORDER BY item whose text names its alias (TextNamesAlias) and its
  // available columns, then its vertex. A relation whose vertex is not shown takes nothing with it.
  void VirtualTablesBeforeDelete(TMemTable &dataSet);
  void VirtualTablesAfterDelete(TMemTable &dataSet);

  bool FStyleSwitchedByGeneration = false;
  TQuerysMessenger *FMessengerRef = nullptr;
  TQuerysDiagram *FDiagramRef = nullptr;
};
