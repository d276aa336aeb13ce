// The whole-design check of a load (QuerysFilesCheck.h).
#include "QuerysFilesCheck.h"

#include "DMQuerys.h"
#include "QuerysFiles.h"
#include "QuerysTexts.h"

#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace F = QuerysFields;

namespace QuerysDesign {

namespace {

// Bytes from 0x80 up count as letters, so a name in a multi-byte encoding such as UTF-8 passes
// byte by byte without being decoded.
bool IsLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80;
}

// Accepts a name in double quotes with at least one character between them; a quote inside must be
// doubled. The size test refuses "" before the loop looks at anything.
bool IsDelimited(const std::string &name) {
  if (name.size() < 3 || name.front() != '"' || name.back() != '"')
    return false;
  for (std::size_t i = 1; i + 1 < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == 0x7f)
      return false;
    if (c == '"') {
      // The second quote of a pair must lie before the closing one, hence i + 2. In "A""B" (size
      // 6) the quote at 2 pairs with the one at 3; in "A"" (size 4) the quote at 2 could pair only
      // with the closing quote, so the name is refused.
      if (i + 2 >= name.size() || name[i + 1] != '"')
        return false;
      ++i;
    }
  }
  return true;
}

// Reads the rows of one table file and words the errors about them.
class TRowReader {
public:
  // Keeps a reference, so the table must outlive the reader.
  TRowReader(const TReadTable &table) : FTable(table) {}

  // A table without rows data counts as empty. The row loops of CheckDesign then never run, which
  // is what keeps the other methods, which use Rows untested, from a null pointer.
  int Count() const { return FTable.Rows == nullptr ? 0 : FTable.Rows->ViewCount(); }

  TMemValue Value(int row, const char *field) const {
    return FTable.Rows->ValueAt(row, FieldIndex(field));
  }
  // Gives nothing for a null and also for a value of another type. Callers that dereference the
  // result at once rely on an earlier Required and on the field holding text.
  std::optional<std::string> Text(int row, const char *field) const {
    const TMemValue value = Value(row, field);
    if (const auto *text = std::get_if<std::string>(&value))
      return *text;
    return std::nullopt;
  }
  std::optional<std::int32_t> Integer(int row, const char *field) const {
    const TMemValue value = Value(row, field);
    if (const auto *number = std::get_if<std::int32_t>(&value))
      return *number;
    return std::nullopt;
  }

  // Never returns, so code after a failed check may take the condition as met. Rows count from 0
  // in the code and from 1 in the message: row 0 is reported as "row 1".
  [[noreturn]] void Refuse(int row, const std::string &what) const {
    throw EQueryDesignError("Table file \"" + QuerysTexts::Printable(FTable.FileName) + "\", row " +
                            std::to_string(row + 1) + ": " + what);
  }

  // Refuses only nulls; a text of length zero passes here and is left to the checks that follow.
  void Required(int row, std::initializer_list<const char *> fields) const {
    for (const char *field : fields)
      if (std::holds_alternative<std::monostate>(Value(row, field)))
        Refuse(row, std::string(field) + " is empty");
  }

  // A code field: null reads as 0; any other value must lie in first..last.
  void Code(int row, const char *field, std::int32_t first, std::int32_t last,
            const char *kind) const {
    const std::optional<std::int32_t> code = Integer(row, field);
    if (code && (*code < first || *code > last))
      Refuse(row, std::string(field) + " " + std::to_string(*code) + " is not " + kind);
  }

  // A null alias is accepted, as aliases are optional. AliasFault returns an empty text for a
  // usable alias, otherwise the words that end the message.
  void Alias(int row, const char *field) const {
    const std::optional<std::string> name = Text(row, field);
    if (!name)
      return;
    const std::string fault = QuerysTexts::AliasFault(*name);
    if (!fault.empty())
      Refuse(row, std::string(field) + " \"" + QuerysTexts::Printable(*name) + "\" " + fault);
  }

  // No text of the row holds a control character.
  void Texts(int row) const {
    for (int i = 0; i < FTable.Rows->FieldCount(); ++i) {
      const TMemValue value = FTable.Rows->ValueAt(row, i);
      const auto *text = std::get_if<std::string>(&value);
      if (text != nullptr && QuerysTexts::HasControlCharacter(*text))
        Refuse(row, FTable.Rows->Fields(i).FieldName() + " \"" + QuerysTexts::Printable(*text) +
                        "\" holds a control character");
    }
  }

private:
  // The checks name their fields by the same few literals, row after row: each is
  // looked up once.
  int FieldIndex(const char *field) const {
    // This compares addresses, not characters. The same name at another address merely gets an
    // entry of its own with the same index, so the result stays right.
    for (const auto &[name, index] : FFieldIndexes)
      if (name == field)
        return index;
    const int index = FTable.Rows->FieldByName(field).Index();
    FFieldIndexes.emplace_back(field, index);
    return index;
  }

  const TReadTable &FTable;
  // Mutable so that the const readers can fill it. It stores the pointers themselves, so field
  // names must outlive the reader, as literals and constants do.
  mutable std::vector<std::pair<const char *, int>> FFieldIndexes;
};

} // namespace

// Wider than IsIdentifier: blanks, dots and quotes pass, so MY TABLE is a relation name though it
// is no identifier. Only an empty name or a control character fails.
bool IsRelationName(const std::string &name) {
  if (name.empty())
    return false;
  for (const char ch : name) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7f)
      return false;
  }
  return true;
}

// An undelimited name starts with a letter; digits, _ and $ may only follow. A1$ passes, 1A and _A
// do not. The test for empty must come first, because front() needs a character.
bool IsIdentifier(const std::string &name) {
  if (name.empty())
    return false;
  if (name.front() == '"')
    return IsDelimited(name);
  if (!IsLetter(static_cast<unsigned char>(name.front())))
    return false;
  for (const char ch : name) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (!IsLetter(c) && !(c >= '0' && c <= '9') && c != '_' && c != '$')
      return false;
  }
  return true;
}

// The relation a column's base field "name.FIELD" belongs to: the name before the first
// dot outside double quotes; nothing for a base without one.
static std::optional<std::string> BaseRelation(const std::string &base) {
  // A doubled quote flips this twice and so leaves it unchanged. For "A.B".C the dot at 2 is
  // inside quotes and skipped, and the dot at 5 ends the relation, which is returned with its
  // quotes.
  bool quoted = false;
  for (std::size_t i = 0; i < base.size(); ++i) {
    if (base[i] == '"')
      quoted = !quoted;
    else if (base[i] == '.' && !quoted)
      return i > 0 ? std::optional<std::string>(base.substr(0, i)) : std::nullopt;
  }
  return std::nullopt;
}

// Raises EQueryDesignError at the first fault found and leaves the design unchanged. The order
// matters: the relations fill vertexOf, which the joins and the base fields look up, and the joins
// fill joinRows, which the join conditions look up.
void CheckDesign(const TReadDesign &design) {
  const std::string diagram =
      " of diagram file \"" + QuerysTexts::Printable(design.DiagramFile) + "\"";
  const std::string ofTables =
      " of table file \"" + QuerysTexts::Printable(design.Tables.FileName) + "\"";

  for (const TReadTable *table : {&design.Tables, &design.Joins, &design.JoinFields,
                                  &design.UsedFields, &design.GroupedFields, &design.OrderedFields,
                                  &design.Where, &design.Having, &design.Columns}) {
    const TRowReader rows(*table);
    for (int row = 0; row < rows.Count(); ++row)
      rows.Texts(row);
  }

  // Relations: by the name a join uses for them (the alias, else the relation's name).
  const TRowReader tables(design.Tables);
  std::map<std::string, std::int32_t> vertexOf; // by the name a join uses
  // These two maps hold the row that first used an alias or a box, so that a duplicate can be
  // reported with both rows.
  std::map<std::string, int> aliases;
  std::map<std::int32_t, int> boxes;
  for (int row = 0; row < tables.Count(); ++row) {
    tables.Required(row, {F::TableName});
    const std::string name = *tables.Text(row, F::TableName);
    if (!IsRelationName(name))
      tables.Refuse(row, std::string(F::TableName) + " \"" + QuerysTexts::Printable(name) +
                             "\" is not a relation name");
    tables.Alias(row, F::TableAlias);
    const std::optional<std::string> alias = tables.Text(row, F::TableAlias);
    if (alias) {
      // emplace leaves an existing entry alone and returns it. With the same alias in rows 0 and
      // 2, the message is about row 3 and names row 1.
      const auto [at, added] = aliases.emplace(*alias, row);
      if (!added)
        tables.Refuse(row, std::string(F::TableAlias) + " \"" + *alias +
                               "\" is also the alias of row " + std::to_string(at->second + 1));
    }
    const std::optional<std::int32_t> vertex = tables.Integer(row, F::TableVertexN);
    if (!vertex)
      tables.Refuse(row, std::string(F::TableVertexN) + " is empty");
    if (design.Diagram.VertexIds.count(*vertex) == 0)
      tables.Refuse(row, std::string(F::TableVertexN) + " " + std::to_string(*vertex) +
                             " names no vertex" + diagram);
    // A vertex without an entry in VertexRelations is not compared by name; its existence was
    // tested above.
    const auto shown = design.Diagram.VertexRelations.find(*vertex);
    if (shown != design.Diagram.VertexRelations.end() && shown->second != name)
      tables.Refuse(row, std::string(F::TableVertexN) + " " + std::to_string(*vertex) +
                             " is the box of relation \"" + QuerysTexts::Printable(shown->second) +
                             "\"" + diagram + ", not of \"" + QuerysTexts::Printable(name) + "\"");
    const auto [box, newBox] = boxes.emplace(*vertex, row);
    if (!newBox)
      tables.Refuse(row, std::string(F::TableVertexN) + " " + std::to_string(*vertex) +
                             " is also the box of row " + std::to_string(box->second + 1));
    // A relation with an alias is entered under the alias alone, so a join that uses its table
    // name finds nothing unless another row supplies that name. An entry already present is kept.
    vertexOf.emplace(alias ? *alias : name, *vertex);
  }

  const TRowReader joins(design.Joins);
  std::map<std::string, int> joinRows;
  for (int row = 0; row < joins.Count(); ++row) {
    joins.Required(row, {F::JoinName, F::Tab1, F::Tab2});
    joins.Code(row, F::JoinType, QuerysCodes::JoinInner, QuerysCodes::JoinFullOuter, "a join type");
    const std::string joinName = *joins.Text(row, F::JoinName);
    const auto [named, added] = joinRows.emplace(joinName, row);
    if (!added)
      joins.Refuse(row, std::string(F::JoinName) + " \"" + QuerysTexts::Printable(joinName) +
                            "\" is also the name of the join of row " +
                            std::to_string(named->second + 1));
    // The boxes of TAB_1 and TAB_2, in that order, for comparison with the ends of the edge.
    std::int32_t ends[2] = {0, 0};
    int side = 0;
    for (const char *tab : {F::Tab1, F::Tab2}) {
      const std::string name = *joins.Text(row, tab);
      const auto relation = vertexOf.find(name);
      if (relation == vertexOf.end())
        joins.Refuse(row, std::string(tab) + " \"" + QuerysTexts::Printable(name) +
                              "\" names no relation" + ofTables);
      ends[side++] = relation->second;
    }
    // The edge is optional: a join with a null here is accepted without a look at the diagram.
    const std::optional<std::int32_t> edge = joins.Integer(row, F::AssocEdge);
    if (edge && design.Diagram.EdgeIds.count(*edge) == 0)
      joins.Refuse(row, std::string(F::AssocEdge) + " " + std::to_string(*edge) + " names no edge" +
                            diagram);
    if (edge) {
      // Sets make the direction irrelevant: an edge from 3 to 5 fits TAB_1 in box 5 and TAB_2 in
      // box 3. A join of box 4 with itself gives {4} and fits only an edge with both ends at 4. An
      // edge without recorded ends is not compared.
      const auto joined = design.Diagram.EdgeEnds.find(*edge);
      if (joined != design.Diagram.EdgeEnds.end() &&
          std::set<std::int32_t>{joined->second.first, joined->second.second} !=
              std::set<std::int32_t>{ends[0], ends[1]})
        joins.Refuse(row, std::string(F::AssocEdge) + " " + std::to_string(*edge) +
                              " joins other boxes" + diagram + " than those of TAB_1 and TAB_2");
    }
  }

  const TRowReader conditions(design.JoinFields);
  // Several conditions may name the same join, and a join that no condition names is not refused.
  for (int row = 0; row < conditions.Count(); ++row) {
    conditions.Required(row, {F::JoinName, F::Tab1FieldName, F::JoinOperator, F::Tab2FieldName});
    conditions.Code(row, F::JoinOperator, QuerysCodes::OperatorEqual, QuerysCodes::OperatorLike,
                    "an operator");
    conditions.Code(row, F::OperatorLink, QuerysCodes::LinkAnd, QuerysCodes::LinkOrNot, "a link");
    const std::string joinName = *conditions.Text(row, F::JoinName);
    if (joinRows.count(joinName) == 0)
      conditions.Refuse(row, std::string(F::JoinName) + " \"" + QuerysTexts::Printable(joinName) +
                                 "\" names no join of table file \"" +
                                 QuerysTexts::Printable(design.Joins.FileName) + "\"");
  }

  for (const TReadTable *table :
       {&design.UsedFields, &design.GroupedFields, &design.OrderedFields}) {
    const TRowReader items(*table);
    for (int row = 0; row < items.Count(); ++row) {
      items.Required(row, {F::FieldString});
      items.Alias(row, F::FieldAlias);
      const std::optional<std::string> base = items.Text(row, F::BaseField);
      // Only a base with a relation part is looked up; a null base, or one without a dot outside
      // quotes, passes. As in the joins, the part must be the alias where the relation has one.
      const std::optional<std::string> relation = base ? BaseRelation(*base) : std::nullopt;
      if (relation && vertexOf.count(*relation) == 0)
        items.Refuse(row, std::string(F::BaseField) + " \"" + QuerysTexts::Printable(*base) +
                              "\" names no relation" + ofTables);
    }
  }

  // A condition needs its right side even if there is nothing to compare with: an empty text
  // passes, a null does not.
  for (const TReadTable *table : {&design.Where, &design.Having}) {
    const TRowReader where(*table);
    for (int row = 0; row < where.Count(); ++row)
      where.Required(row, {F::ExpLeft, F::ConditionOperator, F::ExprRight});
  }
}

} // namespace QuerysDesign
