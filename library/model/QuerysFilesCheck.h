#pragma once
// The whole-design check of a load: the rows a design's files hold, read into private
// tables, are checked against each other, against the rules of their tables and against the
// diagram file before anything of them reaches the model.
#include "QuerysUI.h"

#include <string>

class TMemTable;

namespace QuerysDesign {

// One table file of a design as read: Rows is null when the file does not exist (its
// table opens empty).
struct TReadTable {
  const TMemTable *Rows = nullptr;
  std::string FileName;
};

struct TReadDesign {
  TReadTable Tables;        // VirtualTables
  TReadTable Joins;         // VirtualJoins
  TReadTable JoinFields;    // VirtualJoinFields
  TReadTable UsedFields;    // VirtualUsedFields
  TReadTable GroupedFields; // VirtualGroupedFields
  TReadTable OrderedFields; // VirtualOrderedFields
  TReadTable Where;         // VirtualWhere
  TReadTable Having;        // VirtualHaving
  TReadTable Columns;       // VirtualColumns
  std::string DiagramFile;
  TQuerysDiagramContent Diagram;
};

// Raises EQueryDesignError naming the file and the row (1 for the first stored row) of the
// first rule a design breaks:
// - a required field is null (TableName; JOINNAME, TAB_1, TAB_2; the join conditions'
//   JOINNAME, TAB_1FIELDNAME, OPERATOR, TAB_2FIELDNAME; a column's FieldString; ExpLeft,
//   Operator and ExprRight of WHERE and HAVING conditions);
// - a text of any table with a control character (QuerysTexts.h);
// - a code outside its table (JOINTYPE, OPERATOR, OPERATORLINK);
// - an alias (of a relation, a column, a GROUP BY or ORDER BY item) that is not a name
//   or is a reserved word standing bare; a relation alias given twice;
// - two joins of the same JOINNAME, a join condition whose JOINNAME names no join;
// - a join whose TAB_1 or TAB_2 names no relation of the design (by alias, or by name for
//   a relation without one); a column or item whose BaseField starts with a name that is
//   no relation of the design;
// - a relation whose TableVertexN names no vertex of the diagram file, or a box that
//   shows another relation, or the box of another relation; a join whose ASSOCEDGE (when
//   it has one) names no edge of it, or an edge that joins other boxes.
// Texts are shown with their control characters escaped.
void CheckDesign(const TReadDesign &design);

// A name the statement may hold as it is: a regular identifier (a letter, then letters,
// digits, "_" and "$"; bytes of 128 and above count as letters) or a delimited one (in
// double quotes, inner double quotes doubled, no control characters).
bool IsIdentifier(const std::string &name);

// A relation's name as the catalog holds it: any text without control characters. The
// statement writes it quoted when Firebird would not read it unquoted as itself
// ("Order Details"), so the name can never change what the statement does.
bool IsRelationName(const std::string &name);

} // namespace QuerysDesign
