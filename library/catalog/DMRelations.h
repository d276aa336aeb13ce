#pragma once
// The catalog module: one connection to the database and two read-only result sets over
// its system tables, the relation list (Relations: tables, views and selectable stored
// procedures) and the fields of the relation that is current in that list (RelationFields:
// a procedure's fields are its output parameters). The builder window shows them in its grids
// and moves the current row of Relations; RelationFields follows on its own, through
// the change notifications of Relations (so, while Relations' controls are disabled, it
// follows at the last EnableControls).
//
// Names reach the result sets without the trailing blanks of the catalog's CHAR(31)
// columns; every text is UTF-8, as the connection delivers it (TFbConnection.h).
#include "FbFieldTypes.h"
#include "TFbConnection.h"
#include "TMemDataSource.h"
#include "TMemTable.h"
#include "TRelationKeys.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TFbStatement;

// The field names of one relation by position, without trailing blanks; empty when the
// database has no relation of that name (a procedure's outputs: ProcedureOutputs.h). The
// name is bound as a parameter, never written into the statement.
std::vector<std::string> RelationFieldNames(TFbConnection &connection, const std::string &relation);

// An input parameter of a stored procedure.
struct TProcedureInput {
  std::string Name;
  // Declared with a default value of its own: a call may leave it out when it leaves out
  // every parameter after it too.
  bool HasDefault = false;
  bool operator==(const TProcedureInput &) const = default;
};

// The input parameters of the stored procedure procedure, in their order; empty when it has
// none or there is no such procedure. Bound as RelationFieldNames binds its name.
std::vector<TProcedureInput> ProcedureInputs(TFbConnection &connection,
                                             const std::string &procedure);

// What a row of the relation list is (TRelationsDM::KindField holds its text).
enum class TRelationKind { Table, View, Procedure };
const char *RelationKindText(TRelationKind kind);

class TRelationsDM {
public:
  // The relation list: every relation (table or view) whose name does not begin with
  // RDB$, by name. Three lines joined by line feeds.
  static const char *const RelationsSql;
  // The selectable stored procedures that join the relation list: outside packages, whose
  // names do not begin with RDB$, by name; their columns are named after the relation
  // list's.
  static const char *const ProceduresSql;
  // A procedure's output parameters as RelationFields' rows (its columns are named after
  // the fields query's); :RDB$RELATION_NAME is bound to the procedure's name.
  static const char *const ProcedureFieldsSql;
  // The field of Relations, beside the catalog's columns, that tells a row's kind:
  // RelationKindText of TRelationKind ("Table", "View", "Procedure").
  static const char *const KindField;
  // The fields of one relation, by position; :RDB$RELATION_NAME is bound to the
  // current relation's name, never written into the text.
  static const char *const RelationFieldsSql;
  // The declared types of one relation's fields (FieldType): each field's name and
  // domain, its domain's RDB$FIELD_TYPE, RDB$FIELD_SUB_TYPE, RDB$FIELD_LENGTH,
  // RDB$FIELD_SCALE, RDB$FIELD_PRECISION, RDB$CHARACTER_LENGTH and RDB$DIMENSIONS, and
  // its character set's RDB$CHARACTER_SET_NAME and RDB$BYTES_PER_CHARACTER; of a
  // selectable procedure, its output parameters'. The relation's name is bound to both
  // its parameters.
  static const char *const FieldTypesSql;

  // Disconnected, both result sets closed.
  TRelationsDM();
  // Closes the result sets and disconnects.
  ~TRelationsDM();
  TRelationsDM(const TRelationsDM &) = delete;
  TRelationsDM &operator=(const TRelationsDM &) = delete;

  // Disconnecting it (directly or by assigning a connection value) closes the result sets.
  TFbConnection MasterConnection;
  // Read-only for every user of the module: Insert, Append, Edit and Delete are refused.
  // Fields are named after the catalog's columns (RDB$RELATION_NAME, RDB$FIELD_NAME,
  // RDB$NULL_FLAG, ...); their set is what the server's SELECT * returns, and Relations
  // has KindField besides. A procedure's row holds its name in RDB$RELATION_NAME, its
  // system flag and owner, and nulls in the columns only relations have. Procedures and
  // relations share one name space in Firebird, so a name is one row.
  TMemTable Relations;
  TMemDataSource RelationsSrc{Relations};
  TMemTable RelationFields;
  TMemDataSource RelationFieldsSrc{RelationFields};
  // The database's primary and foreign keys and its NOT NULL domains, cleared when the
  // queries close: the keys are read when the queries open, the domains when a NOT NULL
  // flag or a domain is first asked about. RDB$NULL_FLAG of RelationFields follows
  // Firebird's rule with them: 1 when the field or its domain is declared NOT NULL (a
  // failure to read the domains is raised by the first read of a flag).
  TRelationKeys Keys;

  // Runs the relation list, then the fields of its first relation. Needs a connected
  // MasterConnection. On an error both result sets stay closed.
  //
  // With WhileLoading set, what asks the server (the statements prepared and run, the
  // relation list and the keys fetched into plain rows) runs on a thread of its own while
  // WhileLoading keeps the owning thread's events going; the result sets are filled on
  // the owning thread, in one step each, so that nothing the grids watch changes on
  // another thread.
  void OpenQueries();
  // Called by OpenQueries on the owning thread while the catalog is read on a thread of
  // its own; returns true once loaded() answers true, or false earlier to give the load up
  // (a Cancel button, a signal). loaded() must be called on the owning thread (it does that
  // thread's part of the load between the reads); fetched() answers how many relations
  // have been read so far. A load given up stops the call that runs (TFbConnection::
  // Cancel; the connection is cut when the server does not act on that within a second),
  // leaves both result sets closed, and OpenQueries throws TFbError with
  // CatalogCancelledText (Cancelled() true).
  std::function<bool(const std::function<bool()> &loaded,
                     const std::function<std::size_t()> &fetched)>
      WhileLoading;
  static const char *const CatalogCancelledText;
  // Closes RelationFields, then Relations. Never throws.
  void CloseQueries() noexcept;
  bool QueriesOpen() const { return Relations.Active(); }

  // The builder window's connection steps. Each Apply compares its value with the
  // connection's; when they differ it disconnects (closing the result sets) and assigns
  // the value, otherwise it does nothing at all.
  void ApplyDatabaseName(const std::string &databaseName);
  void ApplyUserName(const std::string &userName);
  void ApplyPassword(std::string_view password);
  // The code page of texts without a character set (TFbConnection::SetCodePage); an
  // unknown name throws std::invalid_argument and changes nothing.
  void ApplyCodePage(const std::string &codePage);
  // Connects and opens the queries. Firebird's error (TFbError, or TFbLibraryError when
  // the client library is missing) passes through, and then nothing is left connected;
  // a load given up (CatalogCancelledText) leaves the connection as it is.
  void OpenCatalog();
  // Closes the queries and disconnects. Never throws.
  void CloseCatalog() noexcept;

  // RelationFieldNames over MasterConnection (RelationFields, which follows the relation
  // list, is left as it is). Needs a connected MasterConnection.
  std::vector<std::string> FieldNamesOf(const std::string &relation) {
    return RelationFieldNames(MasterConnection, relation);
  }
  // The kind of the relation list's row named relation; nullopt when the list is closed
  // or has no such row. The current row stays current.
  std::optional<TRelationKind> KindOf(const std::string &relation) const;
  // ProcedureInputs over MasterConnection.
  std::vector<TProcedureInput> InputsOf(const std::string &procedure) {
    return ProcedureInputs(MasterConnection, procedure);
  }

  // The declared type of a relation's field; nullopt when the catalog knows no such field
  // (or the queries are closed). A relation's types are read with one statement
  // (FieldTypesSql) when one of them is first asked for, not with the field query, so
  // that moving through the relation list costs what it did; they are kept until the
  // queries close, so asking again, as every paint of a diagram does, reads nothing.
  // Firebird's error (TFbError) passes through; the relation then counts as one without
  // types until the queries close.
  std::optional<TFbFieldType> FieldType(const std::string &relation,
                                        const std::string &field) const;

private:
  // Changes a fetched row before it is stored.
  using TRowMend = std::function<void(std::vector<TMemValue> &row)>;
  // Where a statement's column goes in its table: the field's place and type, and how
  // the value is read: a CHAR or VARCHAR in place, an integer as a number, a blob as its
  // blob id, anything else as the statement's value.
  enum class TColumnRead { Text, Integer, BlobId, Value };
  struct TColumnPlan {
    std::size_t Field;
    TMemFieldType Type;
    TColumnRead Read;
  };
  static std::vector<TColumnPlan> PlanColumns(const TMemTable &table, const TFbStatement &statement,
                                              bool blobsAsIds);
  using TRows = std::vector<std::vector<TMemValue>>;
  // Rows of width values, about expected many; fetched counts them, and stop, looked at
  // between rows, gives the fetch up (TFbError with CatalogCancelledText).
  static TRows FetchRows(std::size_t width, std::size_t expected, TFbStatement &statement,
                         const std::vector<TColumnPlan> &plan, const TRowMend &mend,
                         std::uint64_t *blobGeneration = nullptr,
                         std::atomic<std::size_t> *fetched = nullptr,
                         const std::atomic<bool> *stop = nullptr);
  static void LoadRows(TMemTable &table, TFbStatement &statement,
                       const std::vector<TColumnPlan> &plan, const TRowMend &mend,
                       std::uint64_t *blobGeneration = nullptr);
  // A catalog load in four steps: the statements prepared (asks the server), the fields
  // and plans made from them (the owning thread's, touches the tables' fields), the rows
  // and keys read (asks the server; touches no table), the tables filled (the owning
  // thread's). The second and fourth run where the grids live; the others may run on a
  // thread of their own (ReadCatalogAside).
  struct TCatalogRead {
    std::unique_ptr<TFbStatement> RelationsQuery;
    std::unique_ptr<TFbStatement> RelationFieldsQuery;
    std::unique_ptr<TFbStatement> ProceduresQuery;
    std::unique_ptr<TFbStatement> ProcedureFieldsQuery;
    // Made by PlanCatalog for FetchCatalog.
    std::size_t Width = 0;
    std::size_t Expected = 0;
    std::size_t NameIndex = 0;
    TRowMend Kinds;
    TRowMend ProcedureKind;
    // The relation list's rows, the relations' and the procedures' merged by name.
    TRows Rows;
    TRelationKeys Keys;
  };
  void PrepareCatalog(TCatalogRead &read);
  void PlanCatalog(TCatalogRead &read);
  void FetchCatalog(TCatalogRead &read, std::atomic<std::size_t> &fetched,
                    const std::atomic<bool> &stop);
  void FillCatalog(TCatalogRead &read);
  // The four steps with the server's on a thread of their own, while WhileLoading waits
  // (and, through its loaded(), runs PlanCatalog on the owning thread).
  void ReadCatalogAside(TCatalogRead &read);
  TRowMend RelationKinds() const;
  void FollowRelations();
  void RunRelationFields(const std::optional<std::string> &relationName, bool procedure);
  // RDB$NULL_FLAG of RelationFields, deferred until it is read: the mend that stores
  // each row's flag as its token, and the fetch that turns a token into the flag.
  void DeferNullFlags();
  TRowMend DomainNullFlags() const;
  TMemValue NullFlagOf(const TMemValue &token) const;
  // The relation list's blob columns (view source, descriptions, BLR) are loaded as blob
  // ids and read when a value is first read, in the transaction that fetched them; a read
  // once the catalog has closed raises an error instead of reading another blob.
  void DeferBlobs();
  TMemValue ReadRelationsBlob(const TMemValue &token, int column) const;
  using TFieldTypes = std::map<std::string, TFbFieldType>;
  TFieldTypes ReadFieldTypes(const std::string &relation) const;

  // Declared after MasterConnection: statements go before their connection.
  std::unique_ptr<TFbStatement> FRelationsQuery;
  std::unique_ptr<TFbStatement> FRelationFieldsQuery;
  std::unique_ptr<TFbStatement> FProceduresQuery;
  std::unique_ptr<TFbStatement> FProcedureFieldsQuery;
  // Made when the queries open, dropped when they close.
  std::vector<TColumnPlan> FRelationsPlan;
  std::vector<TColumnPlan> FRelationFieldsPlan;
  std::vector<TColumnPlan> FProceduresPlan;
  std::vector<TColumnPlan> FProcedureFieldsPlan;
  TMemField *FKindField = nullptr;
  TMemField *FRelationNameField = nullptr;
  TRowMend FDomainNullFlags;
  // The relation whose fields RelationFields holds; nullopt when it holds none.
  std::optional<std::string> FFieldsRelation;
  // The attachment the relation list's blob ids belong to.
  std::uint64_t FRelationsBlobGeneration = 0;
  // The field types asked for, by relation; cleared when the queries close.
  mutable std::map<std::string, TFieldTypes> FFieldTypes;
  mutable std::unique_ptr<TFbStatement> FFieldTypesQuery;
  int FRelationsSubscription = 0;
};
