#include "DMRelations.h"

#include "FbTextCodec.h"
#include "TFbError.h"
#include "TFbStatement.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <functional>
#include <iterator>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <thread>

const char *const TRelationsDM::RelationsSql =
    "SELECT * FROM RDB$RELATIONS\n"
    "WHERE NOT ( RDB$RELATION_NAME STARTING WITH 'RDB$' )\n"
    "ORDER BY RDB$RELATION_NAME";

const char *const TRelationsDM::RelationFieldsSql = "SELECT * FROM RDB$RELATION_FIELDS\n"
                                                    "WHERE RDB$RELATION_NAME=:RDB$RELATION_NAME\n"
                                                    "ORDER BY RDB$FIELD_POSITION";

// The domain and its character set are found by their unique indexes, a lookup per field.
const char *const TRelationsDM::FieldTypesSql =
    "SELECT RF.RDB$FIELD_NAME, RF.RDB$FIELD_SOURCE,\n"
    "  F.RDB$FIELD_TYPE, F.RDB$FIELD_SUB_TYPE, F.RDB$FIELD_LENGTH, F.RDB$FIELD_SCALE,\n"
    "  F.RDB$FIELD_PRECISION, F.RDB$CHARACTER_LENGTH, F.RDB$DIMENSIONS,\n"
    "  CS.RDB$CHARACTER_SET_NAME, CS.RDB$BYTES_PER_CHARACTER\n"
    "FROM RDB$RELATION_FIELDS RF\n"
    "LEFT JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE\n"
    "LEFT JOIN RDB$CHARACTER_SETS CS ON CS.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID\n"
    "WHERE RF.RDB$RELATION_NAME = ?\n"
    // A selectable procedure's fields are its output parameters; relations and procedures
    // share one name space, so one of the two parts at most has rows.
    "UNION ALL\n"
    "SELECT PP.RDB$PARAMETER_NAME, PP.RDB$FIELD_SOURCE,\n"
    "  F.RDB$FIELD_TYPE, F.RDB$FIELD_SUB_TYPE, F.RDB$FIELD_LENGTH, F.RDB$FIELD_SCALE,\n"
    "  F.RDB$FIELD_PRECISION, F.RDB$CHARACTER_LENGTH, F.RDB$DIMENSIONS,\n"
    "  CS.RDB$CHARACTER_SET_NAME, CS.RDB$BYTES_PER_CHARACTER\n"
    "FROM RDB$PROCEDURE_PARAMETERS PP\n"
    "LEFT JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = PP.RDB$FIELD_SOURCE\n"
    "LEFT JOIN RDB$CHARACTER_SETS CS ON CS.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID\n"
    "WHERE PP.RDB$PROCEDURE_NAME = ? AND PP.RDB$PARAMETER_TYPE = 1\n"
    "AND PP.RDB$PACKAGE_NAME IS NULL";

// Firebird 3, 4 and 5 alike: RDB$PROCEDURE_TYPE is 1 for a selectable procedure and 2 for
// an executable one (only databases older than Firebird 2.1 leave it null, and Firebird 3
// opens none of them). Packaged procedures (Firebird 3 and later, with Firebird's own
// packages from 4) are called by package and name and may share a name with a procedure
// outside: they are left out.
const char *const TRelationsDM::ProceduresSql =
    "SELECT RDB$PROCEDURE_NAME AS RDB$RELATION_NAME, RDB$SYSTEM_FLAG, RDB$OWNER_NAME\n"
    "FROM RDB$PROCEDURES\n"
    "WHERE RDB$PROCEDURE_TYPE = 1 AND RDB$PACKAGE_NAME IS NULL\n"
    "AND NOT ( RDB$PROCEDURE_NAME STARTING WITH 'RDB$' )\n"
    "ORDER BY RDB$PROCEDURE_NAME";

// RDB$PARAMETER_TYPE is 0 for an input and 1 for an output parameter.
const char *const TRelationsDM::ProcedureFieldsSql =
    "SELECT RDB$PARAMETER_NAME AS RDB$FIELD_NAME, RDB$PROCEDURE_NAME AS RDB$RELATION_NAME,\n"
    "RDB$FIELD_SOURCE, RDB$PARAMETER_NUMBER AS RDB$FIELD_POSITION, RDB$NULL_FLAG\n"
    "FROM RDB$PROCEDURE_PARAMETERS\n"
    "WHERE RDB$PROCEDURE_NAME=:RDB$RELATION_NAME AND RDB$PARAMETER_TYPE = 1\n"
    "AND RDB$PACKAGE_NAME IS NULL\n"
    "ORDER BY RDB$PARAMETER_NUMBER";

const char *const TRelationsDM::KindField = "RELATION_KIND";

const char *RelationKindText(TRelationKind kind) {
  switch (kind) {
  case TRelationKind::View:
    return "View";
  case TRelationKind::Procedure:
    return "Procedure";
  case TRelationKind::Table:
    break;
  }
  return "Table";
}

const char *const TRelationsDM::CatalogCancelledText =
    "Loading the catalog was cancelled: the Tables page lists no relations.";

namespace {

const char *const RelationNameField = "RDB$RELATION_NAME";
const char *const ViewBlrField = "RDB$VIEW_BLR";
const char *const RelationTypeField = "RDB$RELATION_TYPE";
const char *const NullFlagField = "RDB$NULL_FLAG";
const char *const FieldSourceField = "RDB$FIELD_SOURCE";
// The type columns of FieldTypesSql after the field's name and domain.
constexpr std::size_t TypeFieldCount = 9;

std::string Trimmed(std::string_view text) {
  while (!text.empty() && text.back() == ' ')
    text.remove_suffix(1);
  return std::string(text);
}

std::optional<int> NumberOf(const TMemValue &value) {
  if (const auto *number = std::get_if<std::int32_t>(&value))
    return *number;
  if (const auto *text = std::get_if<std::string>(&value)) {
    int number = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), number);
    if (error == std::errc())
      return number;
  }
  return std::nullopt;
}

std::string TextOf(const TMemValue &value) {
  const auto *text = std::get_if<std::string>(&value);
  return text ? Trimmed(*text) : std::string();
}

// The type columns in FieldTypesSql's order, then the field's domain.
TFbTypeCodes TypeCodes(const TMemValue *columns, const TMemValue &source) {
  TFbTypeCodes codes;
  codes.Type = NumberOf(columns[0]);
  codes.SubType = NumberOf(columns[1]);
  codes.Length = NumberOf(columns[2]);
  codes.Scale = NumberOf(columns[3]);
  codes.Precision = NumberOf(columns[4]);
  codes.CharLength = NumberOf(columns[5]);
  codes.Dimensions = NumberOf(columns[6]);
  codes.CharacterSet = TextOf(columns[7]);
  codes.BytesPerChar = NumberOf(columns[8]);
  codes.Source = TextOf(source);
  return codes;
}

// Result sets are filled by this module only: the read-only switch is off and controls
// hear nothing while rows go in, and one Data notification follows.
class TFilling {
public:
  explicit TFilling(TMemTable &table) : FQuiet(table), FTable(table) { FTable.SetReadOnly(false); }
  ~TFilling() { FTable.SetReadOnly(true); }
  TFilling(const TFilling &) = delete;
  TFilling &operator=(const TFilling &) = delete;

private:
  const TMemControlsDisabled FQuiet; // made first, ended last
  TMemTable &FTable;
};

// Adds a field for every column the table does not have yet (fields are found by name,
// never by position, and a table keeps the fields it once had). The table is closed.
void DefineFields(TMemTable &table, const TFbStatement &statement) {
  for (std::size_t i = 0; i < statement.ColumnCount(); ++i) {
    const TFbColumn &column = statement.Column(i);
    if (table.FindField(column.Name))
      continue;
    if (column.Type == TFbColumnType::Integer && column.Length <= 4)
      table.AddField(column.Name, TMemFieldType::Integer);
    else if (column.Type == TFbColumnType::Text)
      table.AddField(column.Name, TMemFieldType::Text, column.Length);
    else
      table.AddField(column.Name, TMemFieldType::Text, std::numeric_limits<int>::max());
  }
}

void AssignInteger(TMemValue &value, std::int64_t number, TMemFieldType type) {
  if (type == TMemFieldType::Integer && number >= std::numeric_limits<std::int32_t>::min() &&
      number <= std::numeric_limits<std::int32_t>::max())
    value.emplace<std::int32_t>(static_cast<std::int32_t>(number));
  else
    value.emplace<std::string>(std::to_string(number));
}

TMemValue ToMemValue(TFbValue &&value, TMemFieldType type) {
  if (auto *text = std::get_if<std::string>(&value))
    return std::move(*text);
  if (const auto *number = std::get_if<std::int64_t>(&value)) {
    TMemValue result;
    AssignInteger(result, *number, type);
    return result;
  }
  if (const auto *real = std::get_if<double>(&value)) {
    char text[32];
    auto [end, error] = std::to_chars(text, text + sizeof text, *real);
    return std::string(text, end);
  }
  return std::monostate{};
}

} // namespace

// Replaces the rows of the open table with the statement's result, first row current.
// The rows are stored in one bulk load, which stores all or none: a failed fetch leaves
// the table empty. mend, when given, may change each row before it is stored. Blob
// columns planned as ids are stored as their blob ids (for a deferred field to read
// later), and blobGeneration receives the attachment they belong to.
TRelationsDM::TRows TRelationsDM::FetchRows(std::size_t width, std::size_t expected,
                                            TFbStatement &statement,
                                            const std::vector<TColumnPlan> &plan,
                                            const TRowMend &mend, std::uint64_t *blobGeneration,
                                            std::atomic<std::size_t> *fetched,
                                            const std::atomic<bool> *stop) {
  TRows rows;
  rows.reserve(expected);
  while (statement.Fetch()) {
    if (stop != nullptr && *stop)
      throw TFbError(CatalogCancelledText, TFbError::CancelledCode);
    if (fetched != nullptr)
      ++*fetched;
    std::vector<TMemValue> &row = rows.emplace_back(width);
    for (std::size_t i = 0; i < plan.size(); ++i) {
      const TColumnPlan &column = plan[i];
      TMemValue &value = row[column.Field];
      switch (column.Read) {
      case TColumnRead::Text:
        // Read in place; an empty text is stored as null, which the row holds already.
        if (const std::optional<std::string_view> text = statement.TextView(i))
          if (!text->empty())
            value.emplace<std::string>(*text);
        break;
      case TColumnRead::Integer:
        if (const std::optional<std::int64_t> number = statement.IntegerValue(i))
          AssignInteger(value, *number, column.Type);
        break;
      case TColumnRead::BlobId:
        if (const std::optional<TFbBlobId> id = statement.BlobId(i)) {
          value.emplace<std::string>(reinterpret_cast<const char *>(&id->Quad), sizeof id->Quad);
          *blobGeneration = id->Generation;
        }
        break;
      case TColumnRead::Value:
        value = ToMemValue(statement.Value(i), column.Type);
        break;
      }
    }
    if (mend)
      mend(row);
  }
  return rows;
}

void TRelationsDM::LoadRows(TMemTable &table, TFbStatement &statement,
                            const std::vector<TColumnPlan> &plan, const TRowMend &mend,
                            std::uint64_t *blobGeneration) {
  // A result set is mostly refilled with about as many rows as it held.
  TRows rows = FetchRows(static_cast<std::size_t>(table.FieldCount()),
                         static_cast<std::size_t>(table.StoredCount()), statement, plan, mend,
                         blobGeneration);
  TFilling filling(table);
  table.EmptyTable();
  table.AppendRows(std::move(rows));
}

void TRelationsDM::FetchCatalog(TCatalogRead &read, std::atomic<std::size_t> &fetched,
                                const std::atomic<bool> &stop) {
  FRelationsQuery->Execute();
  TRows relations = FetchRows(read.Width, read.Expected, *FRelationsQuery, FRelationsPlan,
                              read.Kinds, &FRelationsBlobGeneration, &fetched, &stop);
  FProceduresQuery->Execute();
  TRows procedures = FetchRows(read.Width, 0, *FProceduresQuery, FProceduresPlan,
                               read.ProcedureKind, nullptr, &fetched, &stop);
  // Both come ordered by name, which Firebird compares as the bytes this comparison does.
  const std::size_t name = read.NameIndex;
  read.Rows.reserve(relations.size() + procedures.size());
  std::merge(std::make_move_iterator(relations.begin()), std::make_move_iterator(relations.end()),
             std::make_move_iterator(procedures.begin()), std::make_move_iterator(procedures.end()),
             std::back_inserter(read.Rows),
             [name](const std::vector<TMemValue> &a, const std::vector<TMemValue> &b) {
               const auto *left = std::get_if<std::string>(&a[name]);
               const auto *right = std::get_if<std::string>(&b[name]);
               return left && right && *left < *right;
             });
  if (stop)
    throw TFbError(CatalogCancelledText, TFbError::CancelledCode);
  read.Keys.Read(MasterConnection);
}

void TRelationsDM::FillCatalog(TCatalogRead &read) {
  // RelationFields opens second and is filled when it is open; until then the
  // notifications of Relations find nothing to follow.
  Relations.Open();
  {
    TFilling filling(Relations);
    Relations.EmptyTable();
    Relations.AppendRows(std::move(read.Rows));
  }
  Keys = std::move(read.Keys);
  RelationFields.Open();
  FollowRelations();
}

// A view has its BLR on every Firebird; RDB$RELATION_TYPE (1 for a view, from Firebird 2.5)
// is read too where it is there. The BLR arrives as its blob id: it is not read.
TRelationsDM::TRowMend TRelationsDM::RelationKinds() const {
  const auto kind = static_cast<std::size_t>(FKindField->Index());
  const TMemField *blr = Relations.FindField(ViewBlrField);
  const TMemField *type = Relations.FindField(RelationTypeField);
  const int blrIndex = blr ? blr->Index() : -1;
  const int typeIndex = type ? type->Index() : -1;
  return [kind, blrIndex, typeIndex](std::vector<TMemValue> &row) {
    bool view = blrIndex >= 0 && !IsNullValue(row[static_cast<std::size_t>(blrIndex)]);
    if (typeIndex >= 0)
      if (const auto *number = std::get_if<std::int32_t>(&row[static_cast<std::size_t>(typeIndex)]))
        view = view || *number == 1;
    row[kind] = std::string(RelationKindText(view ? TRelationKind::View : TRelationKind::Table));
  };
}

std::optional<TRelationKind> TRelationsDM::KindOf(const std::string &relation) const {
  if (!Relations.Active() || FRelationNameField == nullptr || FKindField == nullptr)
    return std::nullopt;
  const auto row = Relations.FindStored(RelationNameField, relation);
  if (!row)
    return std::nullopt;
  const TMemValue value = Relations.StoredRowValue(*row, KindField);
  const auto *text = std::get_if<std::string>(&value);
  for (TRelationKind kind : {TRelationKind::View, TRelationKind::Procedure})
    if (text && *text == RelationKindText(kind))
      return kind;
  return TRelationKind::Table;
}

std::vector<TRelationsDM::TColumnPlan>
TRelationsDM::PlanColumns(const TMemTable &table, const TFbStatement &statement, bool blobsAsIds) {
  std::vector<TColumnPlan> plan;
  plan.reserve(statement.ColumnCount());
  for (std::size_t i = 0; i < statement.ColumnCount(); ++i) {
    const TFbColumn &column = statement.Column(i);
    const TMemField &field = table.FieldByName(column.Name);
    TColumnRead read = TColumnRead::Value;
    if (blobsAsIds && column.Type == TFbColumnType::Blob)
      read = TColumnRead::BlobId;
    else if (statement.DirectRead(i) == TFbStatement::TDirectRead::Text)
      read = TColumnRead::Text;
    else if (statement.DirectRead(i) == TFbStatement::TDirectRead::Integer)
      read = TColumnRead::Integer;
    plan.push_back({static_cast<std::size_t>(field.Index()), field.DataType(), read});
  }
  return plan;
}

TRelationsDM::TRelationsDM() : Relations("Relations"), RelationFields("RelationFields") {
  Relations.SetReadOnly(true);
  RelationFields.SetReadOnly(true);
  MasterConnection.BeforeDisconnect = [this] { CloseQueries(); };
  FRelationsSubscription =
      Relations.Subscribe([this](TMemTable &, TMemChange) { FollowRelations(); });
}

TRelationsDM::~TRelationsDM() {
  Relations.Unsubscribe(FRelationsSubscription);
  CloseCatalog();
  MasterConnection.BeforeDisconnect = nullptr;
}

void TRelationsDM::OpenQueries() {
  if (!MasterConnection.Connected())
    throw std::runtime_error("The catalog is not connected to a database.");
  CloseQueries();
  try {
    TCatalogRead read;
    if (WhileLoading) {
      ReadCatalogAside(read);
    } else {
      std::atomic<std::size_t> fetched{0};
      const std::atomic<bool> stop{false};
      PrepareCatalog(read);
      PlanCatalog(read);
      FetchCatalog(read, fetched, stop);
    }
    FillCatalog(read);
  } catch (...) {
    CloseQueries();
    throw;
  }
}

void TRelationsDM::PrepareCatalog(TCatalogRead &read) {
  read.RelationsQuery = std::make_unique<TFbStatement>(MasterConnection, RelationsSql);
  read.RelationFieldsQuery = std::make_unique<TFbStatement>(MasterConnection, RelationFieldsSql);
  read.ProceduresQuery = std::make_unique<TFbStatement>(MasterConnection, ProceduresSql);
  read.ProcedureFieldsQuery = std::make_unique<TFbStatement>(MasterConnection, ProcedureFieldsSql);
}

void TRelationsDM::PlanCatalog(TCatalogRead &read) {
  FRelationsQuery = std::move(read.RelationsQuery);
  FRelationFieldsQuery = std::move(read.RelationFieldsQuery);
  FProceduresQuery = std::move(read.ProceduresQuery);
  FProcedureFieldsQuery = std::move(read.ProcedureFieldsQuery);
  DefineFields(Relations, *FRelationsQuery);
  if (!Relations.FindField(KindField))
    Relations.AddField(KindField, TMemFieldType::Text, 16);
  DeferBlobs();
  DefineFields(RelationFields, *FRelationFieldsQuery);
  DeferNullFlags();
  // The tables' fields stay as they are while the queries are open: how the columns
  // reach them is worked out once. The procedures' columns are among the relations'.
  FRelationsPlan = PlanColumns(Relations, *FRelationsQuery, true);
  FRelationFieldsPlan = PlanColumns(RelationFields, *FRelationFieldsQuery, false);
  FProceduresPlan = PlanColumns(Relations, *FProceduresQuery, false);
  FProcedureFieldsPlan = PlanColumns(RelationFields, *FProcedureFieldsQuery, false);
  FRelationNameField = &Relations.FieldByName(RelationNameField);
  FKindField = &Relations.FieldByName(KindField);
  FDomainNullFlags = DomainNullFlags();
  // What the reading needs of the tables, so that it needs no table.
  read.Width = static_cast<std::size_t>(Relations.FieldCount());
  // A result set is mostly refilled with about as many rows as it held.
  read.Expected = static_cast<std::size_t>(Relations.StoredCount());
  read.NameIndex = static_cast<std::size_t>(FRelationNameField->Index());
  read.Kinds = RelationKinds();
  const auto kind = static_cast<std::size_t>(FKindField->Index());
  read.ProcedureKind = [kind](std::vector<TMemValue> &row) {
    row[kind] = std::string(RelationKindText(TRelationKind::Procedure));
  };
}

void TRelationsDM::ReadCatalogAside(TCatalogRead &read) {
  // Where the load stands: the reader prepares, waits for the owning thread's plan, reads.
  enum class TStage { Preparing, Prepared, Planned, Done };
  std::mutex mutex;
  std::condition_variable planned;
  TStage stage = TStage::Preparing;
  std::exception_ptr failure;
  std::atomic<std::size_t> fetched{0};
  std::atomic<bool> stop{false};
  const auto end = [&](std::exception_ptr error) {
    const std::lock_guard lock(mutex);
    if (error && !failure)
      failure = error;
    stage = TStage::Done;
  };
  std::thread reader([&] {
    try {
      PrepareCatalog(read);
    } catch (...) {
      end(std::current_exception());
      return;
    }
    {
      std::unique_lock lock(mutex);
      if (stop) {
        stage = TStage::Done;
        return;
      }
      stage = TStage::Prepared;
      planned.wait(lock, [&] { return stage != TStage::Prepared; });
      if (stage == TStage::Done)
        return;
    }
    try {
      FetchCatalog(read, fetched, stop);
      end(nullptr);
    } catch (...) {
      end(std::current_exception());
    }
  });
  // Called on the owning thread: its part of the load runs there, between the reads.
  const auto loaded = [&] {
    const std::lock_guard lock(mutex);
    if (stage == TStage::Prepared) {
      try {
        PlanCatalog(read);
        stage = TStage::Planned;
      } catch (...) {
        failure = std::current_exception();
        stage = TStage::Done;
      }
      planned.notify_all();
    }
    return stage == TStage::Done;
  };
  bool given = true;
  try {
    given = !WhileLoading(loaded, [&] { return fetched.load(); }) || !loaded();
  } catch (...) {
    given = true;
  }
  if (given) {
    stop = true;
    {
      const std::lock_guard lock(mutex);
      if (stage == TStage::Prepared) {
        stage = TStage::Done;
        planned.notify_all();
      }
    }
    const auto finished = [&] {
      const std::lock_guard lock(mutex);
      return stage == TStage::Done;
    };
    // The call that runs is asked to stop (one that starts later sees stop); a server that
    // does not act on that is cut off.
    using TClock = std::chrono::steady_clock;
    const TClock::time_point until = TClock::now() + std::chrono::seconds(1);
    while (!finished() && TClock::now() < until) {
      MasterConnection.Cancel();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!finished())
      MasterConnection.Abort();
  }
  reader.join();
  if (given)
    throw TFbError(CatalogCancelledText, TFbError::CancelledCode);
  if (failure)
    std::rethrow_exception(failure);
}

void TRelationsDM::DeferBlobs() {
  for (std::size_t i = 0; i < FRelationsQuery->ColumnCount(); ++i)
    if (FRelationsQuery->Column(i).Type == TFbColumnType::Blob)
      Relations.SetDeferred(FRelationsQuery->Column(i).Name,
                            [this, column = static_cast<int>(i)](const TMemValue &token) {
                              return ReadRelationsBlob(token, column);
                            });
}

TMemValue TRelationsDM::ReadRelationsBlob(const TMemValue &token, int column) const {
  const auto *bytes = std::get_if<std::string>(&token);
  if (!FRelationsQuery)
    throw std::runtime_error(
        "The catalog has been closed: the relation list's blob values can no longer be read.");
  TFbBlobId id{0, FRelationsBlobGeneration, column};
  if (bytes == nullptr || bytes->size() != sizeof id.Quad)
    throw std::logic_error("A relation list blob lost its id.");
  std::memcpy(&id.Quad, bytes->data(), sizeof id.Quad);
  return FRelationsQuery->ReadBlob(id);
}

void TRelationsDM::CloseQueries() noexcept {
  RelationFields.Close();
  Relations.Close();
  FProcedureFieldsQuery.reset();
  FProceduresQuery.reset();
  FRelationFieldsQuery.reset();
  FRelationsQuery.reset();
  FFieldsRelation.reset();
  FRelationsPlan.clear();
  FRelationFieldsPlan.clear();
  FProceduresPlan.clear();
  FProcedureFieldsPlan.clear();
  FRelationNameField = nullptr;
  FKindField = nullptr;
  FDomainNullFlags = nullptr;
  FFieldTypes.clear();
  FFieldTypesQuery.reset();
  Keys.Clear();
}

void TRelationsDM::FollowRelations() {
  if (!RelationFields.Active() || !Relations.Active() || !FRelationFieldsQuery ||
      !FRelationNameField)
    return;
  std::optional<std::string> current;
  bool procedure = false;
  if (!Relations.IsEmpty()) {
    current = FRelationNameField->AsString();
    procedure = FKindField->AsString() == RelationKindText(TRelationKind::Procedure);
  }
  if (current != FFieldsRelation)
    RunRelationFields(current, procedure);
}

void TRelationsDM::RunRelationFields(const std::optional<std::string> &relationName,
                                     bool procedure) {
  FFieldsRelation.reset();
  TFbStatement &query = procedure ? *FProcedureFieldsQuery : *FRelationFieldsQuery;
  try {
    if (relationName) {
      query.SetParam(RelationNameField, relationName);
      query.Execute();
      LoadRows(RelationFields, query, procedure ? FProcedureFieldsPlan : FRelationFieldsPlan,
               FDomainNullFlags);
    } else {
      TFilling filling(RelationFields);
      RelationFields.EmptyTable();
    }
  } catch (...) {
    query.Close();
    TFilling filling(RelationFields);
    RelationFields.EmptyTable();
    throw;
  }
  FFieldsRelation = relationName;
}

// A field is NOT NULL by its own flag or by its domain's (RDB$FIELD_SOURCE); the field
// query reads only the field's own, so the domain's is added. Which domains are NOT NULL
// is read only when a flag is first read (finding them reads a domain per field of the
// whole database), so the flag is stored as a token of what it needs: the domain's name,
// then, when the field has a flag of its own, a zero byte and that flag as text.

void TRelationsDM::DeferNullFlags() {
  if (RelationFields.FindField(NullFlagField) == nullptr)
    return;
  if (RelationFields.FindField(FieldSourceField) == nullptr)
    RelationFields.SetDeferred(NullFlagField, nullptr);
  else
    RelationFields.SetDeferred(NullFlagField,
                               [this](const TMemValue &token) { return NullFlagOf(token); });
}

TRelationsDM::TRowMend TRelationsDM::DomainNullFlags() const {
  const TMemField *flag = RelationFields.FindField(NullFlagField);
  const TMemField *domain = RelationFields.FindField(FieldSourceField);
  if (!flag || !domain)
    return {};
  const auto flagIndex = static_cast<std::size_t>(flag->Index());
  const auto domainIndex = static_cast<std::size_t>(domain->Index());
  return [flagIndex, domainIndex](std::vector<TMemValue> &row) {
    TMemValue &own = row[flagIndex];
    const auto *name = std::get_if<std::string>(&row[domainIndex]);
    if (!name && IsNullValue(own))
      return;
    std::string token = name ? *name : std::string();
    if (const auto *number = std::get_if<std::int32_t>(&own))
      token.append(1, '\0').append(std::to_string(*number));
    else if (const auto *text = std::get_if<std::string>(&own))
      token.append(1, '\0').append(*text);
    own = std::move(token);
  };
}

TMemValue TRelationsDM::NullFlagOf(const TMemValue &token) const {
  const auto *text = std::get_if<std::string>(&token);
  if (text == nullptr)
    throw std::logic_error("A field's NOT NULL flag lost its domain.");
  const std::size_t split = text->find('\0');
  const bool hasOwn = split != std::string::npos;
  const std::string own = hasOwn ? text->substr(split + 1) : std::string();
  if (own == "1" || Keys.NotNullDomain(text->substr(0, split)))
    return std::string("1");
  return hasOwn ? TMemValue{own} : TMemValue{};
}

void TRelationsDM::ApplyDatabaseName(const std::string &databaseName) {
  if (MasterConnection.DatabaseName() != databaseName)
    MasterConnection.SetDatabaseName(databaseName);
}

void TRelationsDM::ApplyUserName(const std::string &userName) {
  if (MasterConnection.UserName() != userName)
    MasterConnection.SetUserName(userName);
}

void TRelationsDM::ApplyPassword(std::string_view password) {
  if (!MasterConnection.PasswordEquals(password))
    MasterConnection.SetPassword(password);
}

void TRelationsDM::ApplyCodePage(const std::string &codePage) {
  const std::string name = TFbTextCodec::CharacterSetName(codePage);
  if (!codePage.empty() && name.empty())
    throw std::invalid_argument(TFbTextCodec::UnknownText(codePage));
  if (MasterConnection.CodePage() != name)
    MasterConnection.SetCodePage(name);
}

void TRelationsDM::OpenCatalog() {
  MasterConnection.Connect();
  try {
    OpenQueries();
  } catch (const TFbError &error) {
    // A load the user gave up keeps the connection: the builder goes on without a catalog.
    if (std::string(error.what()) != CatalogCancelledText)
      MasterConnection.Disconnect();
    throw;
  } catch (...) {
    MasterConnection.Disconnect();
    throw;
  }
}

void TRelationsDM::CloseCatalog() noexcept {
  CloseQueries();
  MasterConnection.Disconnect();
}

std::optional<TFbFieldType> TRelationsDM::FieldType(const std::string &relation,
                                                    const std::string &field) const {
  if (!QueriesOpen())
    return std::nullopt;
  auto held = FFieldTypes.find(relation);
  if (held == FFieldTypes.end()) {
    // A failed read is kept as a relation without types, so that a lost connection costs
    // one error, not one per paint.
    held = FFieldTypes.emplace(relation, TFieldTypes()).first;
    held->second = ReadFieldTypes(relation);
  }
  const auto found = held->second.find(field);
  if (found == held->second.end())
    return std::nullopt;
  return found->second;
}

TRelationsDM::TFieldTypes TRelationsDM::ReadFieldTypes(const std::string &relation) const {
  if (!FFieldTypesQuery)
    FFieldTypesQuery = std::make_unique<TFbStatement>(const_cast<TFbConnection &>(MasterConnection),
                                                      FieldTypesSql);
  TFbStatement &query = *FFieldTypesQuery;
  TFieldTypes types;
  query.SetParam(std::size_t{0}, relation);
  query.SetParam(std::size_t{1}, relation);
  query.Execute();
  try {
    TMemValue values[TypeFieldCount];
    while (query.Fetch()) {
      const TMemValue name = ToMemValue(query.Value(0), TMemFieldType::Text);
      const TMemValue source = ToMemValue(query.Value(1), TMemFieldType::Text);
      for (std::size_t i = 0; i < TypeFieldCount; ++i)
        values[i] = ToMemValue(query.Value(2 + i), TMemFieldType::Integer);
      types.emplace(TextOf(name), FbFieldType(TypeCodes(values, source)));
    }
  } catch (...) {
    query.Close();
    throw;
  }
  return types;
}

namespace {

std::string_view TrimmedText(const TFbStatement &statement, std::size_t column) {
  std::string_view text = statement.TextView(column).value_or(std::string_view());
  while (!text.empty() && text.back() == ' ')
    text.remove_suffix(1);
  return text;
}

} // namespace

std::vector<std::string> RelationFieldNames(TFbConnection &connection,
                                            const std::string &relation) {
  TFbStatement statement(connection, "SELECT RDB$FIELD_NAME FROM RDB$RELATION_FIELDS\n"
                                     "WHERE RDB$RELATION_NAME = ?\n"
                                     "ORDER BY RDB$FIELD_POSITION");
  statement.SetParam(std::size_t{0}, relation);
  statement.Execute();
  std::vector<std::string> names;
  while (statement.Fetch())
    names.emplace_back(TrimmedText(statement, 0));
  return names;
}

std::vector<TProcedureInput> ProcedureInputs(TFbConnection &connection,
                                             const std::string &procedure) {
  // Only a parameter's own default (PARAM = value) is counted: a call that leaves out a
  // parameter whose default is only its domain's is not promised to work.
  TFbStatement statement(connection,
                         "SELECT RDB$PARAMETER_NAME, IIF(RDB$DEFAULT_SOURCE IS NULL, 0, 1)\n"
                         "FROM RDB$PROCEDURE_PARAMETERS\n"
                         "WHERE RDB$PROCEDURE_NAME = ? AND RDB$PARAMETER_TYPE = 0\n"
                         "AND RDB$PACKAGE_NAME IS NULL\n"
                         "ORDER BY RDB$PARAMETER_NUMBER");
  statement.SetParam(std::size_t{0}, procedure);
  statement.Execute();
  std::vector<TProcedureInput> inputs;
  while (statement.Fetch())
    inputs.push_back(
        {std::string(TrimmedText(statement, 0)), statement.IntegerValue(1).value_or(0) != 0});
  return inputs;
}
