// The whole-design check of a load (QuerysFilesCheck.h).
#include "QuerysFilesCheck.h"

#include "DMQuerys.h"
#include "QuerysFiles.h"

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace QuerysDesign {

namespace {

bool IsLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80;
}

bool IsDelimited(const std::string &name) {
  if (name.size() < 3 || name.front() != '"' || name.back() != '"')
    return false;
  for (std::size_t i = 1; i + 1 < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == 0x7f)
      return false;
    if (c == '"') {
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
  TRowReader(const TReadTable &table) : FTable(table) {}

  int Count() const { return FTable.Rows == nullptr ? 0 : FTable.Rows->ViewCount(); }

  TMemValue Value(int row, const char *field) const {
    return FTable.Rows->ValueAt(row, FieldIndex(field));
  }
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

  [[noreturn]] void Refuse(int row, const std::string &what) const {
    throw EQueryDesignError("Table file \"" + FTable.FileName + "\", row " +
                            std::to_string(row + 1) + ": " + what);
  }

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

  void Name(int row, const char *field) const {
    const std::optional<std::string> name = Text(row, field);
    if (name && !IsIdentifier(*name))
      Refuse(row, std::string(field) + " \"" + *name + "\" is not an identifier");
  }
  void RelationName(int row, const char *field) const {
    const std::optional<std::string> name = Text(row, field);
    if (name && !IsRelationName(*name))
      Refuse(row, std::string(field) + " \"" + *name + "\" is not a relation name");
  }

private:
  // The checks name their fields by the same few literals, row after row: each is
  // looked up once.
  int FieldIndex(const char *field) const {
    for (const auto &[name, index] : FFieldIndexes)
      if (name == field)
        return index;
    const int index = FTable.Rows->FieldByName(field).Index();
    FFieldIndexes.emplace_back(field, index);
    return index;
  }

  const TReadTable &FTable;
  mutable std::vector<std::pair<const char *, int>> FFieldIndexes;
};

} // namespace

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

void CheckDesign(const TReadDesign &design) {
  const std::string diagram = " of diagram file \"" + design.DiagramFile + "\"";

  // Relations: by the name a join uses for them (the alias, else the relation's name).
  const TRowReader tables(design.Tables);
  std::map<std::string, int> joinNames;
  std::map<std::string, int> aliases;
  for (int row = 0; row < tables.Count(); ++row) {
    tables.Required(row, {"TableName"});
    tables.RelationName(row, "TableName");
    tables.Name(row, "TableAlias");
    const std::optional<std::string> alias = tables.Text(row, "TableAlias");
    if (alias) {
      const auto [at, added] = aliases.emplace(*alias, row);
      if (!added)
        tables.Refuse(row, "TableAlias \"" + *alias + "\" is also the alias of row " +
                               std::to_string(at->second + 1));
    }
    joinNames.emplace(alias ? *alias : *tables.Text(row, "TableName"), row);
    const std::optional<std::int32_t> vertex = tables.Integer(row, "TableVertexN");
    if (!vertex)
      tables.Refuse(row, "TableVertexN is empty");
    if (design.Diagram.VertexIds.count(*vertex) == 0)
      tables.Refuse(row, "TableVertexN " + std::to_string(*vertex) + " names no vertex" + diagram);
  }

  const TRowReader joins(design.Joins);
  for (int row = 0; row < joins.Count(); ++row) {
    joins.Required(row, {"JOINNAME", "TAB_1", "TAB_2"});
    joins.Code(row, "JOINTYPE", QuerysCodes::JoinInner, QuerysCodes::JoinFullOuter, "a join type");
    for (const char *side : {"TAB_1", "TAB_2"}) {
      const std::string name = *joins.Text(row, side);
      if (joinNames.count(name) == 0)
        joins.Refuse(row, std::string(side) + " \"" + name +
                              "\" names no relation of table file \"" + design.Tables.FileName +
                              "\"");
    }
    const std::optional<std::int32_t> edge = joins.Integer(row, "ASSOCEDGE");
    if (edge && design.Diagram.EdgeIds.count(*edge) == 0)
      joins.Refuse(row, "ASSOCEDGE " + std::to_string(*edge) + " names no edge" + diagram);
  }

  const TRowReader conditions(design.JoinFields);
  for (int row = 0; row < conditions.Count(); ++row) {
    conditions.Required(row, {"JOINNAME", "TAB_1FIELDNAME", "OPERATOR", "TAB_2FIELDNAME"});
    conditions.Code(row, "OPERATOR", QuerysCodes::OperatorEqual, QuerysCodes::OperatorLike,
                    "an operator");
    conditions.Code(row, "OPERATORLINK", QuerysCodes::LinkAnd, QuerysCodes::LinkOrNot, "a link");
  }

  const TRowReader columns(design.UsedFields);
  for (int row = 0; row < columns.Count(); ++row)
    columns.Required(row, {"FieldString"});

  for (const TReadTable *table : {&design.Where, &design.Having}) {
    const TRowReader where(*table);
    for (int row = 0; row < where.Count(); ++row)
      where.Required(row, {"ExpLeft", "Operator", "ExprRight"});
  }
}

} // namespace QuerysDesign
