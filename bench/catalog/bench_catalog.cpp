// How much the catalog layer costs over the Firebird client library itself. Each pair
// runs the same statements on the same generated database (10,000 relations, embedded
// engine): *_Layer through TRelationsDM (result sets filled into TMemTables, the fields
// following the current relation), *_Bare as a plain loop of ISC calls that only fetches.
// Layer time divided by Bare time is the layer's overhead. The bare side attaches in
// UTF8 as the layer does: the engine's conversion of every text it sends into the
// attachment's character set is server work that any client reading names in UTF8 pays.
//
// The database is generated on the first run (this takes a while) and kept at
// ZEPL_BENCH_CATALOG_DB in the build folder.
#include "BenchRatio.h"
#include "DMRelations.h"
#include "FbClientApi.h"
#include "TestSupport.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int RelationCount = 10000;
constexpr int SwitchCount = 1000;
const std::string Database = ZEPL_BENCH_CATALOG_DB;

void GenerateDatabase() {
  if (std::filesystem::exists(Database))
    return;
  std::cerr << "generating " << Database << " with " << RelationCount << " relations...\n";
  // One transaction per batch: a commit per table would take minutes.
  std::string script = "SET AUTODDL OFF;\n";
  for (int i = 0; i < RelationCount; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "T%05d", i);
    script += std::string("CREATE TABLE ") + name +
              " (ID INTEGER NOT NULL, NAME VARCHAR(30), AMOUNT NUMERIC(12,2), NOTE VARCHAR(80),"
              " CREATED TIMESTAMP);\n";
    if (i % 500 == 499)
      script += "COMMIT;\n";
  }
  // Generated under another name first, so that an interrupted run leaves no half file.
  const std::string partial = Database + ".partial";
  std::filesystem::remove(partial);
  zepltest::CreateDatabase(partial, script);
  std::filesystem::rename(partial, Database);
}

// The bare side: the two statements prepared once per benchmark, run with plain calls.
class TBareCatalog {
public:
  TBareCatalog() : Api(FbClientApi()) {
    std::string dpb = {isc_dpb_version1, isc_dpb_user_name, 6};
    dpb += "SYSDBA";
    dpb += static_cast<char>(isc_dpb_lc_ctype);
    dpb += static_cast<char>(4);
    dpb += "UTF8";
    Api.AttachDatabase(Status, 0, Database.c_str(), &Db, static_cast<short>(dpb.size()),
                       dpb.data());
    Check();
    static const char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed,
                               isc_tpb_rec_version, isc_tpb_nowait};
    Api.StartTransaction(Status, &Tr, 1, &Db, static_cast<short>(sizeof tpb), tpb);
    Check();
  }
  ~TBareCatalog() {
    Api.CommitTransaction(Status, &Tr);
    Api.DetachDatabase(Status, &Db);
  }

  struct TPrepared {
    isc_stmt_handle Handle = 0;
    std::vector<char> Sqlda;
    std::vector<char> Data;
    std::vector<short> Nulls;
    XSQLDA *Out() { return reinterpret_cast<XSQLDA *>(Sqlda.data()); }
  };

  void Prepare(TPrepared &statement, const char *sql) {
    Api.AllocateStatement(Status, &Db, &statement.Handle);
    Check();
    statement.Sqlda.assign(XSQLDA_LENGTH(40), 0);
    XSQLDA *out = statement.Out();
    out->version = SQLDA_VERSION1;
    out->sqln = 40;
    Api.Prepare(Status, &Tr, &statement.Handle, 0, sql, SQL_DIALECT_V6, out);
    Check();
    std::size_t size = 0;
    for (int i = 0; i < out->sqld; ++i)
      size += (static_cast<std::size_t>(out->sqlvar[i].sqllen) + 2 + 7) / 8 * 8;
    statement.Data.assign(size, 0);
    statement.Nulls.assign(static_cast<std::size_t>(out->sqld), 0);
    size = 0;
    for (int i = 0; i < out->sqld; ++i) {
      out->sqlvar[i].sqldata = statement.Data.data() + size;
      out->sqlvar[i].sqlind = &statement.Nulls[static_cast<std::size_t>(i)];
      size += (static_cast<std::size_t>(out->sqlvar[i].sqllen) + 2 + 7) / 8 * 8;
    }
  }

  // Executes with an optional text parameter and fetches every row; returns the rows.
  int Run(TPrepared &statement, const std::string *param) {
    std::vector<char> inStorage(XSQLDA_LENGTH(1), 0);
    auto *in = reinterpret_cast<XSQLDA *>(inStorage.data());
    in->version = SQLDA_VERSION1;
    in->sqln = in->sqld = 1;
    short notNull = 0;
    if (param) {
      in->sqlvar[0].sqltype = SQL_TEXT | 1;
      in->sqlvar[0].sqllen = static_cast<short>(param->size());
      in->sqlvar[0].sqldata = const_cast<char *>(param->data());
      in->sqlvar[0].sqlind = &notNull;
    }
    Api.Execute(Status, &Tr, &statement.Handle, SQL_DIALECT_V6, param ? in : nullptr);
    Check();
    int rows = 0;
    while (Api.Fetch(Status, &statement.Handle, SQL_DIALECT_V6, statement.Out()) == 0)
      ++rows;
    Api.FreeStatement(Status, &statement.Handle, DSQL_close);
    return rows;
  }

  // The relation name of the row fetched last (first column found by name).
  std::string RelationName(TPrepared &statement) {
    XSQLDA *out = statement.Out();
    for (int i = 0; i < out->sqld; ++i)
      if (std::string(out->sqlvar[i].aliasname, out->sqlvar[i].aliasname_length) ==
          "RDB$RELATION_NAME") {
        std::string name(out->sqlvar[i].sqldata, out->sqlvar[i].sqllen);
        return name.substr(0, name.find_last_not_of(' ') + 1);
      }
    return {};
  }

  void Free(TPrepared &statement) { Api.FreeStatement(Status, &statement.Handle, DSQL_drop); }

  const TFbClientApi &Api;
  ISC_STATUS_ARRAY Status{};
  isc_db_handle Db = 0;
  isc_tr_handle Tr = 0;

private:
  void Check() { ThrowIfFailed(Api, Status); }
};

// Every tenth relation, so that the switches spread over the list.
std::vector<int> SwitchRows() {
  std::vector<int> rows;
  for (int i = 0; i < SwitchCount; ++i)
    rows.push_back(i * (RelationCount / SwitchCount));
  return rows;
}

void OpenCatalog(TRelationsDM &dm) {
  dm.ApplyDatabaseName(Database);
  dm.ApplyUserName("SYSDBA");
  dm.OpenCatalog();
}

void BM_OpenRelations_Layer(benchmark::State &state) {
  TRelationsDM dm;
  OpenCatalog(dm);
  for (auto _ : state) {
    dm.OpenQueries();
    benchmark::DoNotOptimize(dm.Relations.RecordCount());
  }
  state.counters["relations"] = dm.Relations.RecordCount();
}

void BM_OpenRelations_Bare(benchmark::State &state) {
  TBareCatalog bare;
  int rows = 0;
  for (auto _ : state) {
    TBareCatalog::TPrepared relations, fields;
    bare.Prepare(relations, TRelationsDM::RelationsSql);
    bare.Prepare(fields, "SELECT * FROM RDB$RELATION_FIELDS\n"
                         "WHERE RDB$RELATION_NAME=?\n"
                         "ORDER BY RDB$FIELD_POSITION");
    rows = bare.Run(relations, nullptr);
    const std::string first = "MON$ATTACHMENTS";
    benchmark::DoNotOptimize(bare.Run(fields, &first));
    bare.Free(fields);
    bare.Free(relations);
  }
  state.counters["relations"] = rows;
}

void BM_SwitchFields_Layer(benchmark::State &state) {
  TRelationsDM dm;
  OpenCatalog(dm);
  const std::vector<int> rows = SwitchRows();
  for (auto _ : state)
    for (int row : rows) {
      dm.Relations.MoveTo(row);
      benchmark::DoNotOptimize(dm.RelationFields.RecordCount());
    }
  state.SetItemsProcessed(state.iterations() * SwitchCount);
}

void BM_SwitchFields_Bare(benchmark::State &state) {
  TBareCatalog bare;
  TBareCatalog::TPrepared relations, fields;
  bare.Prepare(relations, TRelationsDM::RelationsSql);
  bare.Prepare(fields, "SELECT * FROM RDB$RELATION_FIELDS\n"
                       "WHERE RDB$RELATION_NAME=?\n"
                       "ORDER BY RDB$FIELD_POSITION");
  // The names the layer moves to, read once outside the measurement.
  std::vector<std::string> names;
  {
    const std::vector<int> rows = SwitchRows();
    bare.Api.Execute(bare.Status, &bare.Tr, &relations.Handle, SQL_DIALECT_V6, nullptr);
    ThrowIfFailed(bare.Api, bare.Status);
    std::size_t next = 0;
    for (int index = 0; next < rows.size() && bare.Api.Fetch(bare.Status, &relations.Handle,
                                                             SQL_DIALECT_V6, relations.Out()) == 0;
         ++index)
      if (index == rows[next]) {
        names.push_back(bare.RelationName(relations));
        ++next;
      }
    bare.Api.FreeStatement(bare.Status, &relations.Handle, DSQL_close);
  }
  for (auto _ : state)
    for (const std::string &name : names)
      benchmark::DoNotOptimize(bare.Run(fields, &name));
  state.SetItemsProcessed(state.iterations() * static_cast<long>(names.size()));
  bare.Free(fields);
  bare.Free(relations);
}

BENCHMARK(BM_OpenRelations_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenRelations_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwitchFields_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwitchFields_Bare)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  try {
    GenerateDatabase();
  } catch (const std::exception &error) {
    std::cerr << error.what() << '\n';
    return 1;
  }
  TBenchRecorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  benchmark::Shutdown();
  recorder.PrintRatio("catalog_relation_list", "BM_OpenRelations_Layer", "BM_OpenRelations_Bare",
                      1.2);
  recorder.PrintRatio("catalog_field_switches", "BM_SwitchFields_Layer", "BM_SwitchFields_Bare",
                      1.1);
  return 0;
}
