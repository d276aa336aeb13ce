// Writes the seed inputs of the fuzz targets from files this program itself writes: a design
// of the sample database (examples/sample.sql) saved by the query model, its diagram in the
// binary and the text form, the builder's style library, and the statements of the catalog.
// Usage: zepl_fuzz_seeds FOLDER; each target's seeds go to FOLDER/<target>/.
#include "DCFiles.h"
#include "DCStreams.h"
#include "DMQuerys.h"
#include "FuzzSupport.h"
#include "ModelRows.h"
#include "gDesignDocument.h"
#include "gRepresentations.h"
#include "gStyles.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace modeltest;

namespace {

std::string Folder;

void Seed(const std::string &target, const std::string &name, const std::string &bytes) {
  fs::create_directories(Folder + "/" + target);
  zeplfuzz::WriteFile(Folder + "/" + target + "/seed-" + name, bytes.data(), bytes.size());
}

// Three relations of the sample database joined on their keys, with columns of both kinds,
// conditions, grouping and ordering, saved as the design "d" in the current folder.
void SaveSampleDesign(TQuerysDM &model, TDesignDocument &diagram, bool full, bool options) {
  const auto vertex = [&](TDCPoint p) {
    return diagram.Diagram().AddObject(std::make_unique<TTableVertex>(p, &diagram.Styles()))->Id;
  };
  const auto edge = [&](std::int32_t source, std::int32_t target) {
    auto *from = static_cast<TDCCustomVertex *>(diagram.Diagram().FindObject(source));
    auto *to = static_cast<TDCCustomVertex *>(diagram.Diagram().FindObject(target));
    return diagram.Diagram()
        .AddObject(std::make_unique<TJoinEdge>(from, to, TDCPoint{from->Right, from->Top},
                                               TDCPoint{to->Left, to->Top}, &diagram.Styles()))
        ->Id;
  };
  const std::int32_t customer = vertex({100, 100});
  AddTable(model, "CUSTOMER", "r0", customer);
  if (full) {
    const std::int32_t orders = vertex({400, 100});
    const std::int32_t lines = vertex({400, 350});
    AddTable(model, "ORDERS", "r1", orders);
    AddTable(model, "ORDER_LINE", "r2", lines);
    AddJoin(model, "r0", "r1", QuerysCodes::JoinInner, edge(customer, orders));
    AddJoinCondition(model, "CUSTNO", "CUSTNO");
    AddJoin(model, "r1", "r2", QuerysCodes::JoinLeftOuter, edge(orders, lines));
    AddJoinCondition(model, "ORDERNO", "ORDERNO");
    AddJoinCondition(model, "BRANCH", "PRODNO", QuerysCodes::OperatorLessEqual,
                     QuerysCodes::LinkOr);
    AddColumn(model, "r0.NAME", "", QuerysCodes::Dimension, "r0.NAME");
    AddColumn(model, "r1.ODATE", "ODATE", QuerysCodes::Dimension, "r1.ODATE");
    AddColumn(model, "SUM(r2.QTY)", "TOTAL", QuerysCodes::Aggregation, "r2.QTY");
    AddCondition(model, model.VirtualWhere, "r0.CITY", "LIKE", "'B%'", " AND ");
    AddCondition(model, model.VirtualWhere, "r1.ODATE", ">", "'2020-01-01'", " OR ");
    AddCondition(model, model.VirtualHaving, "SUM(r2.QTY)", ">", "10");
    AddGrouped(model, "r0.NAME");
    AddGrouped(model, "r1.ODATE", "ODATE");
    AddOrdered(model, "r0.NAME", "", QuerysCodes::Descending);
    AddOrdered(model, "SUM(r2.QTY)", "TOTAL");
  } else {
    AddColumn(model, "r0.NAME", "", QuerysCodes::Dimension, "r0.NAME");
  }
  for (const char *entry : {"r0.CUSTNO (CUSTOMER)", "r0.NAME (CUSTOMER)"})
    model.AddAvailableColumn(entry);
  if (options) {
    TStatementOptions statement;
    statement.JoinsInWhere = true;
    statement.Distinct = true;
    statement.FirstRows = 20;
    statement.SkipRows = 10;
    statement.Arguments["r0"] = "'Bonn', 20";
    model.SetOptions(statement);
  }
  std::remove("d.opt");
  model.SaveQuery("d");
}

std::vector<std::string> DesignFiles() {
  std::vector<std::string> files;
  for (const std::string &extension : zeplfuzz::DesignExtensions)
    files.push_back(zeplfuzz::ReadFile("d" + extension));
  return files;
}

void DesignSeeds(const std::string &name, bool full, bool options = false) {
  TDesignDocument diagram;
  SaveSampleDesign(diagram.Querys(), diagram, full, options);
  const std::vector<std::string> files = DesignFiles();
  Seed("fuzz_design_load", name, zeplfuzz::FrameDesign(files));
  // Table files: the selector byte is the table's place in the fuzz target's list (the
  // index first, then the tables in the order of the design's extensions after the diagram).
  const std::vector<int> selector = {0, -1, 1, 2, 3, 4, 5, 6, 7, 8, 9, -1};
  for (std::size_t i = 0; i < files.size(); ++i)
    if (selector[i] >= 0)
      Seed("fuzz_table_files", name + zeplfuzz::DesignExtensions[i],
           std::string(1, static_cast<char>(selector[i])) + files[i]);
  Seed("fuzz_sql_parser", name + ".sql", diagram.Querys().BuildSQL());
  Seed("fuzz_diagram_files", name + ".dgr", files[1]);
  Seed("fuzz_builder_diagram", name + ".dgr", files[1]);
  TDCTextWriter text;
  diagram.Diagram().SaveToText(text, diagram.Styles());
  Seed("fuzz_diagram_files", name + ".dgt", text.Text());
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::cerr << "usage: zepl_fuzz_seeds FOLDER\n";
    return 2;
  }
  Folder = fs::absolute(argv[1]).string();
  RegisterRepresentationClasses();
  if (chdir(zeplfuzz::WorkFolder().c_str()) != 0)
    return 1;

  DesignSeeds("sample", true);
  DesignSeeds("one-relation", false);
  DesignSeeds("options", true, true);

  // The builder's style library as a library stream.
  {
    const std::unique_ptr<TDCStyleLibrary> library = MakeBuilderStyleLibrary();
    TDCWriter writer;
    library->SaveToWriter(writer);
    Seed("fuzz_diagram_styles", "builder-styles", writer.Bytes());
  }
  // An empty diagram.
  {
    TDesignDocument diagram;
    TDCWriter writer;
    diagram.Diagram().SaveToStream(writer, diagram.Styles());
    Seed("fuzz_diagram_files", "empty.dgr", writer.Bytes());
  }
  // Statements with named and plain parameters, literals, quoted names and comments.
  const std::vector<std::string> statements = {
      "SELECT RDB$FIELD_NAME, RDB$NULL_FLAG FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = "
      ":RDB$RELATION_NAME ORDER BY RDB$FIELD_POSITION",
      "SELECT * FROM ORDERS WHERE CUSTNO = ? AND ODATE > :FROM_DATE",
      "SELECT 'a:b', \"X:Y\" FROM T -- :NOT_A_PARAM\nWHERE A = :A /* :B */ AND C = ':C'",
      "SELECT ::X, :1, : FROM T WHERE N = 'it''s' AND M = \"q\"\"q\"",
  };
  for (std::size_t i = 0; i < statements.size(); ++i)
    Seed("fuzz_sql_params", "statement-" + std::to_string(i + 1), statements[i]);
  // Database texts: the first byte picks the code page (fuzz_text_codec.cpp's list), the
  // rest are its bytes: UTF-8 and stray bytes with none, WIN1252, KOI8-R and Shift-JIS.
  const std::vector<std::string> texts = {
      std::string(1, '\0') + "M\xc3\xbcller M\xfcller \xed\xa0\x80 \xe2\x82",
      "\x01Gr\xf6\xdf"
      "e \x80 \x81 \xd8re",
      "\x04\xf0\xd2\xc9\xd7\xc5\xd4",
      "\x06\x93\xfa\x96\x7b \x93",
  };
  for (std::size_t i = 0; i < texts.size(); ++i)
    Seed("fuzz_text_codec", "text-" + std::to_string(i + 1), texts[i]);
  // SELECT statements as people write them, one construct of the grammar after another.
  const std::vector<std::string> selects = {
      "select c.NAME, count(*) as N, sum(o.AMOUNT) total from CUSTOMER c\n"
      "  left outer join ORDERS o on (o.CUSTNO = c.CUSTNO) -- per customer\n"
      "where c.CITY in ('Bonn', 'Köln') and o.ODATE between :a and ? /* dates */\n"
      "group by c.NAME having sum(o.AMOUNT) > 100 order by 3 desc nulls last, c.NAME",
      "SELECT FIRST 10 SKIP (:s) DISTINCT r0.\"Unit Price\" FROM \"Order Details\" r0, "
      "PRODUCT r1 NATURAL JOIN X CROSS JOIN Y JOIN Z USING (A, B) WHERE r0.PRODNO = r1.PRODNO "
      "AND r1.TITLE STARTING WITH 'A' AND r1.TITLE NOT CONTAINING 'it''s' AND r1.N IS NOT NULL",
      "WITH RECURSIVE T (ID) AS (SELECT ID FROM N WHERE P IS NULL UNION ALL SELECT n.ID FROM N n "
      "JOIN T ON n.P = T.ID) SELECT * FROM T PLAN (T NATURAL) UNION SELECT ID FROM M "
      "ORDER BY 1 ROWS 1 TO 5 FOR UPDATE OF ID WITH LOCK",
      "SELECT CASE WHEN a > 0 THEN CAST(a AS VARCHAR(10)) ELSE 'none' END, EXTRACT(YEAR FROM d), "
      "(SELECT MAX(x) FROM u WHERE u.k = t.k), ROW_NUMBER() OVER (PARTITION BY k ORDER BY d) "
      "FROM PROC(1, 'x') p, (SELECT k FROM v) AS w (k) WHERE EXISTS (SELECT 1 FROM u) AND a > "
      "ANY (SELECT b FROM u) AND SINGULAR (SELECT 1 FROM u) AND a IS DISTINCT FROM b "
      "OFFSET 2 ROWS FETCH NEXT 3 ROWS ONLY",
      "select c.NAME, count(distinct p.ORDERNO), list(p.AMOUNT, '; ') from ORDERS_OF_CITY(\n"
      "  :CITY, 20 -- from 20 on\n) p join CUSTOMER c on c.CUSTNO = p.CUSTNO\n"
      "where p.AMOUNT > ? group by c.NAME order by 2 desc rows 2 to 4",
  };
  for (std::size_t i = 0; i < selects.size(); ++i)
    Seed("fuzz_sql_parser", "select-" + std::to_string(i + 1), selects[i]);
  return 0;
}
