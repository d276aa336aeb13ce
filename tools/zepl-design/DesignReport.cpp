/*
 * Flattens a query value into plain strings once, then prints that report as indented text or as
 * one JSON object. Codes for join types, operators and links become words while the report is
 * made, so the two printers work from the report alone and need no query. The text printer passes
 * the stored bytes on as they are. The JSON printer first examines the design's texts to settle
 * one encoding, then converts its strings with it. Nothing is shared between calls, so either
 * printer may run first, or both.
 */
#include "DesignReport.h"

#include "FbSqlParams.h"
#include "QueryValue.h"
#include "QuerysCodes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A code that has no text in its table still shows up in the report instead of vanishing: 7 with
// an empty text gives "code 7".
std::string CodeText(std::int32_t code, std::string_view text) {
  return !text.empty() ? std::string(text) : "code " + std::to_string(code);
}

// A failed lookup gives an empty view, which CodeText turns into the number. OperatorText and
// LinkText work the same way.
std::string JoinTypeText(std::int32_t code) {
  const TJoinTypeText *type = FindJoinType(code);
  return CodeText(code, type != nullptr ? type->ReportText : std::string_view());
}

std::string OperatorText(std::int32_t code) {
  const TJoinOperatorText *op = FindJoinOperator(code);
  return CodeText(code, op != nullptr ? op->Text : std::string_view());
}

std::string LinkText(std::int32_t code) {
  const TJoinLinkText *link = FindJoinLink(code);
  return CodeText(code, link != nullptr ? link->Text : std::string_view());
}

// Strips spaces alone, not tabs or line breaks. For "  AND " first is 2 and the last non-blank is
// 4, so 4 - 2 + 1 = 3 characters remain.
std::string Trimmed(const std::string &text) {
  const std::size_t first = text.find_first_not_of(' ');
  // An empty or blank text must leave here, since substr throws when it starts at npos.
  if (first == std::string::npos)
    return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Links are copied untrimmed, the first row's too. ConditionLine and ConditionsJson trim them when
// they print. The values are given by position, so their order must match the fields of
// TReportCondition.
std::vector<TReportCondition> Conditions(const std::vector<TQueryCondition> &conditions) {
  std::vector<TReportCondition> report;
  for (const TQueryCondition &c : conditions)
    report.push_back({c.Link, c.Before, c.Left, c.Operator, c.Right, c.After});
  return report;
}

// Serves both GROUP BY and ORDER BY, copying Descending in either case. The JSON of a grouping
// leaves the flag out through ItemsJson's ordered argument.
std::vector<TReportItem> Items(const std::vector<TQueryItem> &items) {
  std::vector<TReportItem> report;
  for (const TQueryItem &item : items)
    report.push_back({item.Text, item.Alias, item.Descending});
  return report;
}

// One condition as the statement would read it; the first row's link is left out.
std::string ConditionLine(const TReportCondition &condition, bool first) {
  std::string line = first ? std::string() : Trimmed(condition.Link);
  // Empty parts are skipped and a space goes in only when the line already holds something, so no
  // leading or double blanks arise. Link " AND ", left "A.X", operator "=" and right "1" give "AND
  // A.X = 1".
  for (const std::string *part : {&condition.Before, &condition.Left, &condition.Operator,
                                  &condition.Right, &condition.After})
    if (!part->empty())
      line += (line.empty() ? "" : " ") + *part;
  return line;
}

// An expression T.NAME with alias N that sorts downwards reads "T.NAME as N DESC".
std::string ItemLine(const TReportItem &item) {
  std::string line = item.Expression;
  if (!item.Alias.empty())
    line += " as " + item.Alias;
  return line + (item.Descending ? " DESC" : "");
}

// The title is printed even for an empty list, with "(none)" under it, so an empty part of the
// design is told apart from one not reported.
void Section(std::string &text, const char *title, const std::vector<std::string> &lines) {
  text += title;
  text += ":\n";
  if (lines.empty())
    text += "  (none)\n";
  for (const std::string &line : lines)
    text += "  " + line + "\n";
}

// Whether the bytes are UTF-8: every sequence well formed, none longer than needed, no
// surrogate, nothing above U+10FFFF.
bool IsUtf8(const std::string &text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The high bits of the lead byte give the length of the sequence. A continuation byte
    // (10xxxxxx) or a byte from 0xF8 up cannot start one and gives 0.
    const std::size_t length = c < 0x80           ? 1
                               : (c >> 5) == 0x6  ? 2
                               : (c >> 4) == 0xE  ? 3
                               : (c >> 3) == 0x1E ? 4
                                                  : 0;
    // Refuses a sequence cut off by the end of the text, which also keeps the reads of text[i + k]
    // below inside the string.
    if (length == 0 || i + length > text.size())
      return false;
    // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. Bytes C3 A9 start with 3, and (3 << 6) | 0x29 gives 0xE9. A single byte is taken
    // whole, as the mask would cut its bit 6.
    std::uint32_t code = length == 1 ? c : c & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80)
        return false;
      code = (code << 6) | (next & 0x3F);
    }
    // The smallest code point that needs a sequence of that length, indexed by the length. Bytes
    // C0 AF decode to 0x2F, which is below 0x80 and so refused as longer than needed.
    static const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      return false;
    i += length;
  }
  return true;
}

// How the texts of one report become JSON strings: as UTF-8 when every text of the design
// is UTF-8, else each byte as the character of the same number (ISO 8859-1), so that no
// byte is lost or replaced and a reader gets the stored bytes back by encoding to Latin-1.
struct TJsonTexts {
  // One choice for the whole report, told to the reader by the "texts" key.
  bool Latin1 = false;

  // The size is passed on so that a zero byte inside a text does not end it. fromUtf8 would put a
  // replacement character for malformed bytes, hence the test by AllUtf8 beforehand.
  QString operator()(const std::string &text) const {
    const auto size = static_cast<qsizetype>(text.size());
    return Latin1 ? QString::fromLatin1(text.data(), size) : QString::fromUtf8(text.data(), size);
  }
  // An empty text becomes JSON null here, where the call operator gives an empty string.
  QJsonValue Optional(const std::string &text) const {
    return text.empty() ? QJsonValue() : QJsonValue((*this)(text));
  }
};

// Collects pointers instead of copies; they stay good because the report outlives the call. One
// text that is not UTF-8 decides for the whole report, so a reader has a single encoding to undo.
bool AllUtf8(const TDesignReport &report) {
  std::vector<const std::string *> texts{&report.Design};
  for (const TReportRelation &relation : report.Relations)
    texts.insert(texts.end(), {&relation.Name, &relation.Alias, &relation.Arguments});
  for (const TReportJoin &join : report.Joins) {
    texts.insert(texts.end(), {&join.Name, &join.First, &join.Second});
    for (const TReportJoinCondition &c : join.Conditions)
      texts.insert(texts.end(), {&c.FirstField, &c.SecondField});
  }
  for (const TReportColumn &column : report.Columns)
    texts.insert(texts.end(), {&column.Expression, &column.Alias, &column.BaseField});
  for (const auto *conditions : {&report.Where, &report.Having})
    for (const TReportCondition &c : *conditions)
      texts.insert(texts.end(), {&c.Link, &c.Before, &c.Left, &c.Operator, &c.Right, &c.After});
  for (const auto *items : {&report.GroupBy, &report.OrderBy})
    for (const TReportItem &item : *items)
      texts.insert(texts.end(), {&item.Expression, &item.Alias});
  for (const std::string *text : texts)
    if (!IsUtf8(*text))
      return false;
  return true;
}

// Unlike the text form, the first row keeps its link here. A blank link, as well as an empty
// before or after, is written as null, while left, operator and right remain strings even when
// empty.
QJsonArray ConditionsJson(const std::vector<TReportCondition> &conditions,
                          const TJsonTexts &texts) {
  QJsonArray array;
  for (const TReportCondition &c : conditions)
    array.append(QJsonObject{{"link", texts.Optional(Trimmed(c.Link))},
                             {"before", texts.Optional(c.Before)},
                             {"left", texts(c.Left)},
                             {"operator", texts(c.Operator)},
                             {"right", texts(c.Right)},
                             {"after", texts.Optional(c.After)}});
  return array;
}

QJsonArray ItemsJson(const std::vector<TReportItem> &items, bool ordered, const TJsonTexts &texts) {
  QJsonArray array;
  for (const TReportItem &item : items) {
    QJsonObject object{{"expression", texts(item.Expression)},
                       {"alias", texts.Optional(item.Alias)}};
    // Groupings have no direction, so their objects carry no "descending" key at all.
    if (ordered)
      object.insert("descending", item.Descending);
    array.append(object);
  }
  return array;
}

} // namespace

TDesignReport MakeDesignReport(const TQueryValue &query, const std::string &design) {
  TDesignReport report;
  report.Design = design;
  for (const TQueryRelation &relation : query.Relations)
    report.Relations.push_back({relation.Name, relation.Alias, relation.Arguments});
  for (const TQueryJoin &join : query.Joins) {
    // The reference stays valid through the inner loop, as only the row's own conditions grow
    // there and not report.Joins.
    TReportJoin &row = report.Joins.emplace_back(
        TReportJoin{join.Name, JoinTypeText(join.Type), join.First, join.Second, {}});
    // The link is chosen before the new row is added, so the first condition sees an empty list
    // and gets no link; the later ones get the word for their code.
    for (const TQueryJoinCondition &c : join.Conditions)
      row.Conditions.push_back({row.Conditions.empty() ? std::string() : LinkText(c.Link),
                                c.FirstField, OperatorText(c.Operator), c.SecondField});
  }
  for (const TQueryColumn &column : query.Columns)
    report.Columns.push_back({column.Text, column.Alias, column.IsAggregate(), column.BaseField});
  report.Where = Conditions(query.Where);
  report.GroupBy = Items(query.GroupBy);
  report.Having = Conditions(query.Having);
  report.OrderBy = Items(query.OrderBy);
  report.JoinsInWhere = query.Options.JoinsInWhere;
  // The statement is rendered just to find its parameters, and its text is not kept.
  report.Parameters = SqlParamKeys(RenderStatement(query));
  return report;
}

std::string DesignReportText(const TDesignReport &report) {
  std::string text = "Design: " + report.Design + "\n";
  // One list serves the relations, joins and columns in turn, so it is cleared before the joins
  // and the columns.
  std::vector<std::string> lines;
  for (const TReportRelation &relation : report.Relations)
    lines.push_back(relation.Alias + "  " + relation.Name +
                    (relation.Arguments.empty() ? "" : "(" + relation.Arguments + ")"));
  Section(text, "Relations", lines);

  lines.clear();
  for (const TReportJoin &join : report.Joins) {
    std::string line = join.First + " " + join.Type + " JOIN " + join.Second + " ON";
    // A first condition has an empty link and starts right after ON: "C LEFT OUTER JOIN O ON C.ID
    // = O.CUST". A second one adds, say, " AND C.X = O.X" to the same line.
    for (const TReportJoinCondition &c : join.Conditions)
      line += (c.Link.empty() ? "" : " " + c.Link) + " " + join.First + "." + c.FirstField + " " +
              c.Operator + " " + join.Second + "." + c.SecondField;
    // Without this note the line would end in a bare ON.
    if (join.Conditions.empty())
      line += " (no condition)";
    lines.push_back(line);
  }
  Section(text, "Joins", lines);

  lines.clear();
  for (const TReportColumn &column : report.Columns)
    lines.push_back(column.Expression + (column.Alias.empty() ? "" : " as " + column.Alias) +
                    (column.Aggregate ? "  (aggregate)" : "  (dimension)"));
  Section(text, "Columns", lines);

  const auto conditionLines = [](const std::vector<TReportCondition> &conditions) {
    std::vector<std::string> result;
    // The index tells ConditionLine which row is the first and so loses its link; WHERE and HAVING
    // count separately.
    for (std::size_t i = 0; i < conditions.size(); ++i)
      result.push_back(ConditionLine(conditions[i], i == 0));
    return result;
  };
  const auto itemLines = [](const std::vector<TReportItem> &items) {
    std::vector<std::string> result;
    for (const TReportItem &item : items)
      result.push_back(ItemLine(item));
    return result;
  };
  Section(text, "Where", conditionLines(report.Where));
  Section(text, "Group by", itemLines(report.GroupBy));
  Section(text, "Having", conditionLines(report.Having));
  Section(text, "Order by", itemLines(report.OrderBy));
  // Only a design whose options are not the defaults has options to tell.
  if (report.JoinsInWhere)
    Section(text, "Options", {"inner joins in the WHERE clause"});
  if (!report.Parameters.empty())
    Section(text, "Parameters", report.Parameters);
  return text;
}

std::string DesignReportJson(const TDesignReport &report) {
  // Settled before any text is converted, because one setting must hold for the whole object.
  const TJsonTexts texts{!AllUtf8(report)};
  QJsonArray relations;
  for (const TReportRelation &relation : report.Relations) {
    QJsonObject object{{"name", texts(relation.Name)}, {"alias", texts.Optional(relation.Alias)}};
    // The key is left out for a relation without arguments, whereas a missing alias is written as
    // null.
    if (!relation.Arguments.empty())
      object.insert("arguments", texts(relation.Arguments));
    relations.append(object);
  }

  QJsonArray joins;
  for (const TReportJoin &join : report.Joins) {
    QJsonArray conditions;
    for (const TReportJoinCondition &c : join.Conditions)
      conditions.append(QJsonObject{{"link", texts.Optional(c.Link)},
                                    {"first_field", texts(c.FirstField)},
                                    {"operator", texts(c.Operator)},
                                    {"second_field", texts(c.SecondField)}});
    joins.append(QJsonObject{{"name", texts(join.Name)},
                             {"type", texts(join.Type)},
                             {"first", texts(join.First)},
                             {"second", texts(join.Second)},
                             {"conditions", conditions}});
  }

  QJsonArray columns;
  for (const TReportColumn &column : report.Columns)
    columns.append(QJsonObject{{"expression", texts(column.Expression)},
                               {"alias", texts.Optional(column.Alias)},
                               {"kind", column.Aggregate ? "aggregate" : "dimension"},
                               {"base_field", texts.Optional(column.BaseField)}});

  // QJsonObject keeps its keys sorted, so the output follows the alphabet and not the order given
  // here.
  QJsonObject root{{"format", 1},
                   {"texts", texts.Latin1 ? "latin-1" : "utf-8"},
                   {"design", texts(report.Design)},
                   {"relations", relations},
                   {"joins", joins},
                   {"columns", columns},
                   {"where", ConditionsJson(report.Where, texts)},
                   {"group_by", ItemsJson(report.GroupBy, false, texts)},
                   {"having", ConditionsJson(report.Having, texts)},
                   {"order_by", ItemsJson(report.OrderBy, true, texts)}};
  // Options and parameters are keys that appear only when there is something to tell, as in the
  // text form.
  if (report.JoinsInWhere)
    root.insert("options", QJsonObject{{"joins_in_where", true}});
  if (!report.Parameters.empty()) {
    QJsonArray parameters;
    for (const std::string &key : report.Parameters)
      parameters.append(texts(key));
    root.insert("parameters", parameters);
  }
  // toJson writes UTF-8 in both cases. In a "latin-1" report the stored byte E9 comes out as C3
  // A9, so a reader decodes the JSON first and then encodes the string to Latin-1.
  return QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
}
