#pragma once
// TMemTable: the in-memory table that holds the query model and the catalog's result
// sets. Rows have named, typed fields; a view over the rows (restricted by a record
// filter and a master/detail link) has a current row, a start state (Bof) and an
// end-of-data state (Eof). Rows are edited through a record buffer in the states
// Edit and Insert and stored by Post, as a data-aware grid expects.
//
// Errors are raised as EMemTableError; what() is the message shown to the user. A
// table with a Name prefixes its messages with "<Name>: ".
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "TMemKeyIndex.h"
#include "TMemRowList.h"

class TMemTable;

class EMemTableError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

enum class TMemFieldType : std::uint8_t { Text = 1, Integer = 2, Boolean = 3 };

enum class TMemState { Inactive, Browse, Edit, Insert };

// A field value: null (std::monostate), a text, a signed 32-bit integer or a Boolean.
// An empty text is stored as null, so a required text field needs a non-empty text.
using TMemValue = std::variant<std::monostate, std::string, std::int32_t, bool>;

inline bool IsNullValue(const TMemValue &value) {
  return std::holds_alternative<std::monostate>(value);
}

// What an observer is told. Observers are the data-aware controls; they re-read what
// they show and never change the table from inside the notification.
enum class TMemChange {
  Active, // opened or closed
  Data,   // rows of the view added, removed, stored, re-sorted or re-selected
  Record, // a value of the record being edited changed (not yet stored)
  Scroll, // another row became current, or Bof/Eof changed
  State   // the state (Browse, Edit, Insert) changed
};

// What a Data notification changed in the view (TMemTable::DataChange), for observers
// that follow the view row by row. Places are places in the view: of the rows inserted
// or updated as the view is after the change, of the rows removed as it was before it.
struct TMemViewChange {
  enum class TKind : std::uint8_t {
    Whole,     // anything may have changed: read the view again
    Unchanged, // the view holds the same rows with the same values
    Inserted,  // Count rows from Row on are new; the rows behind them moved down
    Updated,   // the values of Count rows from Row on changed
    Removed    // Count rows from Row on are gone; the rows behind them moved up
  };
  TKind Kind = TKind::Whole;
  int Row = 0;
  int Count = 0;

  bool operator==(const TMemViewChange &) const = default;
  // The change that a followed by b makes: a single change where one covers both (rows
  // inserted one after the other or at the same place, updates of rows just inserted,
  // rows removed one after the other), else Whole.
  static TMemViewChange Merged(const TMemViewChange &a, const TMemViewChange &b);
};

using TMemObserver = std::function<void(TMemTable &, TMemChange)>;

// One field of a table, reached by TMemTable::FieldByName. Reads give the value of the
// active record: the record buffer while editing or inserting, otherwise the current
// row of the view; a table without a current row reads null. A null reads as the empty
// text, 0 or false. Writes need the state Edit or Insert.
class TMemField {
public:
  TMemField(const TMemField &) = delete;
  TMemField &operator=(const TMemField &) = delete;

  const std::string &FieldName() const { return FName; }
  TMemFieldType DataType() const { return FType; }
  // Maximum length in characters (bytes) of a text field; 0 for other types.
  int Size() const { return FMaxLength; }
  // A text field widened after files were written with a smaller size: while every value
  // of the table fits fileSize, its files declare fileSize and keep the bytes the narrower
  // field gave them; otherwise they declare Size(). A file declaring either size is read.
  // 0 (the default) declares Size() always.
  int FileSize() const { return FFileSize; }
  TMemField &SetFileSize(int fileSize) {
    FFileSize = fileSize;
    return *this;
  }
  bool Required() const { return FIsRequired; }
  int Index() const { return FFieldIndex; }
  TMemTable &DataSet() const { return *FTable; }
  // What the user knows the field by (a grid's column, an editor's label); empty unless
  // set. The errors about a labelled field's value name the label alone, without the
  // table's and the field's names; those of other fields name both.
  const std::string &DisplayLabel() const { return FLabel; }
  TMemField &SetDisplayLabel(std::string label) {
    FLabel = std::move(label);
    return *this;
  }

  bool IsNull() const;
  TMemValue Value() const;
  // Integer fields read as decimal text, Boolean fields as "True" or "False".
  std::string AsString() const;
  // Text fields must hold a decimal integer; Boolean fields read as 1 or 0.
  std::int32_t AsInteger() const;
  // Integer fields read as non-zero; text fields must be "True" or "False" (any case).
  bool AsBoolean() const;
  // The value stored before the current edit; null while inserting or browsing.
  TMemValue OldValue() const;

  // A text longer than Size() is refused with an error naming the field and the limit.
  void SetAsString(const std::string &value);
  void SetAsInteger(std::int32_t value);
  void SetAsBoolean(bool value);
  void SetValue(const TMemValue &value);
  void Clear();

private:
  friend class TMemTable;
  TMemField(TMemTable &table, int index, std::string name, TMemFieldType type, int size,
            bool required);

  TMemTable *FTable;
  int FFieldIndex;
  std::string FName;
  TMemFieldType FType;
  int FMaxLength;
  int FFileSize = 0;
  bool FIsRequired;
  std::string FLabel;
};

class TMemTable {
public:
  using TEvent = std::function<void(TMemTable &)>;
  // Decides whether a row belongs to the view; the table's fields read that row while
  // the filter runs.
  using TFilter = std::function<bool(TMemTable &)>;
  // Identity of a stored row, stable while the row exists; never reused by a table.
  using TRowId = std::uint64_t;

  explicit TMemTable(std::string name = {});
  ~TMemTable();
  TMemTable(const TMemTable &) = delete;
  TMemTable &operator=(const TMemTable &) = delete;

  const std::string &Name() const { return FTableName; }

  // --- Fields (defined while the table is closed) ---
  TMemField &AddField(const std::string &name, TMemFieldType type, int size = 0,
                      bool required = false);
  // A field defined as field is (name, type, size, file size; not required, no label): for
  // a table that reads and writes the files of field's table.
  TMemField &AddFieldLike(const TMemField &field);
  int FieldCount() const;
  TMemField &Fields(int index) const;
  // Names are matched without regard to case. FindField answers null for an unknown
  // name, FieldByName raises an error naming it.
  TMemField *FindField(const std::string &name) const;
  TMemField &FieldByName(const std::string &name) const;

  // --- Open and close ---
  // Opening starts empty, or, in file mode, with the rows of the file when it exists.
  // Closing drops a pending change and discards the rows; in file mode it first writes
  // all stored rows to the file (replacing it whole). A failed write leaves the table
  // open with its rows.
  void Open();
  void Close();
  bool Active() const { return FState != TMemState::Inactive; }

  // --- File persistence ---
  // File mode: the switch (Persistent) and the file name. A table with an empty file
  // name neither reads nor writes a file.
  void SetFileName(const std::string &fileName) { FPersistFileName = fileName; }
  const std::string &FileName() const { return FPersistFileName; }
  void SetPersistent(bool on) { FPersistOn = on; }
  bool Persistent() const { return FPersistOn; }
  // The largest table file a table reads; a larger file is refused before it is read.
  static constexpr std::uintmax_t MaxFileSize = std::uintmax_t{64} << 20;
  // Writes every stored row (also those outside the view) in stored order.
  void SaveToFile(const std::string &fileName) const;
  // Replaces all rows of the open table with those of the file. A damaged or foreign
  // file is refused with an error naming the file, and the table keeps its rows.
  void LoadFromFile(const std::string &fileName);
  // The bytes SaveToFile writes, and LoadFromFile over such bytes held in memory; errors
  // name sourceName as they would name the file. SaveToBytes writes the field of index
  // nullField as null in every row (a scratch field that a comparison leaves out).
  std::string SaveToBytes(int nullField = -1) const;
  void LoadFromBytes(const std::string &bytes, const std::string &sourceName);
  // Checks that bytes hold exactly the stored rows of the table, in stored order, as
  // SaveToBytes writes them and LoadFromBytes would read them back: the errors of
  // LoadFromBytes for bytes it refuses, and ""<sourceName>" does not hold the rows of the
  // table" for a sound file of other rows. Nothing changes.
  void CheckBytes(const std::string &bytes, const std::string &sourceName) const;
  // Replaces all rows of the open table with the stored rows of source, an open table with
  // the same fields (names, types and sizes, in order), which is left empty: as
  // LoadFromFile of the file that source read, without reading it again. A source with
  // other fields is refused, and neither table changes.
  void TakeRows(TMemTable &source);
  // Removes all rows without row events.
  void EmptyTable();

  // --- Bulk load ---
  // Stores rows after all stored rows in one step, for filling a table by code: each
  // row holds one value per field, in field order, converted as by SetValue. All rows
  // are checked first (their width, the conversions, the required fields) and a refused
  // row stores none of them. No row events run; the view is selected once and stands at
  // its first row (Bof), and observers hear one Data and one Scroll. A pending change
  // is stored first. Refused on a read-only table.
  void AppendRows(std::vector<std::vector<TMemValue>> rows);

  // --- Deferred values ---
  // A value fetched when it is first needed, for contents that are costly to read and
  // seldom shown. For a deferred field AppendRows takes, in place of each non-null value,
  // a token that fetch turns into the value the first time that row's value is read (by
  // a field, ValueAt, Locate, FindStored, a filter, a sort, editing or saving); the
  // value is converted as by SetValue and kept. A fetch that fails raises its error, and
  // the row keeps its token for the next read. Set while the table is closed, for fields
  // among the first 64; a null fetch drops the deferral.
  using TFetch = std::function<TMemValue(const TMemValue &token)>;
  void SetDeferred(const std::string &fieldName, TFetch fetch);

  // --- View and current row ---
  // First: Bof, and Eof only when the view is empty. Next past the last row sets Eof
  // and leaves the last row current; Prior before the first sets Bof. Last sets Eof.
  // Every other positioning clears both, except that an empty or closed table is at
  // both. Moving stores a pending change first (see CheckBrowseMode).
  void First();
  void Last();
  void Next();
  void Prior();
  bool Bof() const;
  bool Eof() const;
  // The view holds no row (a row being inserted counts as one).
  bool IsEmpty() const;
  // Stored rows in the view; a row being inserted is not counted.
  int RecordCount() const;
  // Position of the current row in the view, from 0; -1 when there is none. A row
  // being inserted has its place in the view.
  int RecNo() const;
  int ViewCount() const;
  void MoveTo(int viewIndex);
  // Value shown at a place of the view; the record buffer for the row being edited.
  TMemValue ValueAt(int viewIndex, int fieldIndex) const;
  // Makes current the first row of the view whose field equals value exactly (texts
  // compared byte for byte); false and nothing moved when there is none.
  bool Locate(const std::string &fieldName, const TMemValue &value);
  // Selects the view's rows again (filter and link); the current row stays current
  // when it is still in the view, else the nearest following (or preceding) one.
  void Refresh();

  // Record filter restricting the view while Filtered is on. Changing Filtered
  // re-selects the view at once; after a change of what the filter reads, Refresh.
  TFilter OnFilterRecord;
  void SetFiltered(bool on);
  bool Filtered() const { return FFilterOn; }

  // Master/detail link: the view shows only the rows whose detailField equals the
  // masterField of the master's current row (none while the master has no current
  // row) and follows every change of that row or value, standing at the first row; a
  // row that the master's handlers read or store is not its current row. A new row
  // takes the master's value. Neither table owns the other; a detail whose master is
  // destroyed keeps its view until the view is selected again (Refresh, or the next
  // change of its rows).
  void SetMasterLink(TMemTable &master, const std::string &masterField,
                     const std::string &detailField);
  void ClearMasterLink();
  TMemTable *Master() const { return FMasterTable; }

  // Re-orders the stored rows by a field, ascending and stable (null first); the
  // current row stays current.
  void SortOn(const std::string &fieldName);

  // --- Editing ---
  TMemState State() const { return FState; }
  // A field was assigned since Edit or since the new-record event of an insert.
  bool Modified() const { return FIsModified; }
  // Insert: a new row immediately before the current row; InsertAfter: immediately after
  // it, in the view and in stored order (both, as the only row of an empty view, at the
  // end of the stored rows). Append: a new row after all stored rows. Each runs
  // OnNewRecord and makes the new row current; a cancelled insert leaves the row that was
  // current before it current again.
  void Insert();
  void InsertAfter();
  void Append();
  // Edit on an empty view starts an insert.
  void Edit();
  // Checks the required fields (the error names the first empty one), then runs
  // BeforePost, then stores. On an error the row stays in editing.
  void Post();
  void Cancel();
  // Runs BeforeDelete, removes the current row, makes the following row (else the
  // preceding one) current and runs AfterDelete. A pending edit is dropped first; a
  // pending insert is cancelled instead. Raises an error on an empty view.
  void Delete();
  // Stores a pending change; a new row that no field was assigned to is dropped.
  void CheckBrowseMode();

  // Refuses Insert, Append, Edit and Delete (filling by code: switch it off first).
  void SetReadOnly(bool on) { FReadOnlyOn = on; }
  bool ReadOnly() const { return FReadOnlyOn; }

  // --- Stored rows, regardless of the view ---
  int StoredCount() const;
  // The Ids of the stored rows, in stored order.
  std::vector<TRowId> StoredRowIds() const;
  // A field's stored value of a stored row (a deferred value is fetched).
  TMemValue StoredRowValue(TRowId row, const std::string &fieldName) const;
  // A field's stored value of every stored row, in stored order (deferred values fetched).
  std::vector<TMemValue> StoredValues(const std::string &fieldName) const;
  // The values of the given fields (by index) of every stored row, in stored order, as
  // the view shows them: a row being edited gives its edited values, a row being inserted
  // is left out. Moves nothing.
  std::vector<std::vector<TMemValue>> StoredValues(const std::vector<int> &fieldIndexes) const;
  // The Id of the row at a place of the view (also of a row being inserted, which is not
  // stored yet).
  TRowId RowIdAt(int viewIndex) const;
  // The first stored row whose field equals value exactly.
  std::optional<TRowId> FindStored(const std::string &fieldName, const TMemValue &value) const;
  // As Delete, for any stored row; the table's fields read that row while BeforeDelete
  // runs. The current row stays current unless it is the one removed.
  void DeleteStored(TRowId row);
  // Puts a stored row into editing, assigns one field and posts it at once (required
  // fields, BeforePost); the current row stays current.
  void UpdateStored(TRowId row, const std::string &fieldName, const TMemValue &value);

  // --- Row events ---
  TEvent OnNewRecord;
  TEvent BeforePost;
  TEvent BeforeDelete;
  TEvent AfterDelete;

  // --- Change notification for data-aware controls ---
  int Subscribe(TMemObserver observer);
  void Unsubscribe(int subscription);
  // Counted; while disabled observers hear nothing, and the last EnableControls sends
  // one Data notification, whose DataChange sums up what changed meanwhile (rows added
  // one after the other in the scope are one insert). Master/detail links follow
  // regardless.
  void DisableControls();
  void EnableControls();
  // What the view's rows went through, while a Data notification is being sent; Whole at
  // any other time.
  const TMemViewChange &DataChange() const { return FViewChange; }
  // A count that grows with every change that may have touched the stored rows (from 1;
  // it never goes back, also not by closing): a table whose count is as it was holds the
  // rows it held then.
  std::uint64_t Version() const { return FVersion; }

private:
  friend class TMemField;
  struct TRow;

  [[noreturn]] void Fail(const std::string &message) const;
  // An error about the value of field: before, the field's title, after. The title is
  // the label of a labelled field, else "field 'NAME'" with the table's name in front.
  [[noreturn]] void FailOnValue(const TMemField &field, const std::string &before,
                                const std::string &after) const;
  void CheckActive() const;
  // The size a file declares for field (see TMemField::FileSize); nullField as SaveToBytes.
  int DeclaredSize(const TMemField &field, int nullField) const;
  void CheckWritable() const;
  void CheckEditing() const;
  const TMemValue &ActiveValue(int fieldIndex) const;
  // A stored value of a row, fetched first when it is deferred.
  const TMemValue &StoredValue(TRow &row, std::size_t fieldIndex) const;
  // Every deferred value of the row fetched.
  void FetchAll(TRow &row) const;
  void AssignValue(int fieldIndex, TMemValue value);
  TMemValue Converted(const TMemField &field, const TMemValue &value) const;
  static bool IsStoredForm(const TMemField &field, const TMemValue &value);
  std::int32_t ParseInteger(const std::string &text, const TMemField &field) const;
  bool ParseBoolean(const std::string &text, const TMemField &field) const;
  bool Accepts(TRow &row);
  bool PassesFilter(TRow &row);
  void RebuildView(const TRow *keep, std::size_t storedHint);
  // Places of rows in Rows (Rows.size() for none) and View (-1 for none).
  std::size_t StoredIndex(const TRow *row) const;
  int ViewIndex(const TRow *row) const;
  TRow *InsertStored(std::size_t index, std::unique_ptr<TRow> row);
  void EraseStored(std::size_t index);
  void ReplaceRows(std::vector<std::unique_ptr<TRow>> rows);
  void InsertView(std::size_t index, TRow *row);
  void EraseView(std::size_t index);
  // The key index of a linked table: its stored rows by the value of the detail field,
  // each list in stored order. Built when the view is selected and kept up to date as
  // rows are stored, edited and removed; whole-table changes drop it.
  using TLinkedRows = TMemKeyIndex<TMemValue, TRow *>::TRows;
  const TLinkedRows *LinkedRows(const TMemValue &key);
  void IndexKey(TRow *row);
  void UnindexKey(TRow *row, const TMemValue &key);
  void DropKeyIndex();
  TRow *CurrentRow() const;
  void SetPosition(int viewIndex, bool bof, bool eof);
  void PrefetchAhead() const;
  enum class TNewRowPlace { BeforeCurrent, AfterCurrent, End };
  void BeginNewRow(TNewRowPlace place);
  void CommitEdit();
  void EndEditing();
  void RemoveRow(TRow *row);
  // What the view went through.
  TMemViewChange DropPendingChange();
  TRow *RowById(TRowId id) const;
  TRow *StoredRow(TRowId id) const;
  static bool FileExists(const std::string &fileName);
  std::vector<std::unique_ptr<TRow>> ReadRows(const std::string &fileName) const;
  std::vector<std::unique_ptr<TRow>> ParseRows(const std::string &bytes,
                                               const std::string &fileName) const;
  void ReplaceWithRows(std::vector<std::unique_ptr<TRow>> rows);
  // stored: the stored rows may have changed (Version).
  void Notify(TMemChange change, TMemViewChange view = {}, bool stored = true);
  // The master's current value of the link field as the detail field holds it: the
  // master's own value, or converted into converted; null when no row can match it.
  const TMemValue *MasterKey(TMemValue &converted) const;
  void SyncDetails();
  void FollowMaster(bool always = false);

  std::string FTableName;
  std::vector<std::unique_ptr<TMemField>> FFieldList;
  // The slot a row has in Rows and in View (see TMemRowList.h).
  struct TStoredSlot {
    static std::size_t &Of(TRow &row);
    static std::size_t Of(const TRow &row);
  };
  struct TViewSlot {
    static std::size_t &Of(TRow &row);
    static std::size_t Of(const TRow &row);
  };
  TMemRowList<std::unique_ptr<TRow>, TStoredSlot> FRows; // stored order; holds the row
                                                         // being inserted
  TMemRowList<TRow *, TViewSlot> FView;
  TMemKeyIndex<TMemValue, TRow *> FKeyIndex;
  bool FKeyIndexBuilt = false;
  // The view may hold rows it would no longer select (the master went away, or following
  // the master failed): the next change selects it again in full.
  bool FViewStale = false;
  int FCurrent = -1;
  bool FBofFlag = true;
  bool FEofFlag = true;
  TMemState FState = TMemState::Inactive;
  bool FIsModified = false;
  TRow *FEditRow = nullptr;    // row being edited or inserted
  TRow *FPendingRow = nullptr; // row being inserted, not yet stored
  TRow *FRowBeforeInsert = nullptr;
  std::vector<TMemValue> FBuffer;
  TRow *FReadOverride = nullptr; // the row the fields read while a handler runs
  std::vector<TFetch> FFetches;  // per field; empty unless some field is deferred
  std::uint64_t FDeferredFields = 0;
  TRowId FNextRowId = 1;
  bool FFilterOn = false;
  bool FReadOnlyOn = false;
  std::string FPersistFileName;
  bool FPersistOn = false;

  TMemTable *FMasterTable = nullptr;
  int FMasterFieldIndex = -1;
  int FDetailFieldIndex = -1;
  bool FMasterSeen = false;
  TRowId FMasterSeenRow = 0;
  TMemValue FMasterSeenValue;
  std::vector<TMemTable *> FDetails;

  std::vector<std::pair<int, TMemObserver>> FObservers;
  int FNextSubscription = 1;
  int FDisableCount = 0;
  std::uint64_t FVersion = 1;
  // While controls are disabled: what the view went through since (Unchanged for
  // nothing); while a Data notification is sent: what it tells.
  TMemViewChange FBatchChange{TMemViewChange::TKind::Unchanged};
  TMemViewChange FViewChange;
  bool FQuiet = false; // while the new-record event runs
};

// A Data notification of table that changed nothing in its view (a Refresh that selected
// the same rows again): what an observer shows of the rows is still right.
inline bool Unchanged(const TMemTable &table) {
  return table.DataChange().Kind == TMemViewChange::TKind::Unchanged;
}

// The controls of a table hear nothing while it lives (DisableControls) and one Data
// notification when it ends (EnableControls), whichever way the scope is left.
class TMemControlsDisabled {
public:
  explicit TMemControlsDisabled(TMemTable &table) : FTable(table) { FTable.DisableControls(); }
  ~TMemControlsDisabled() { FTable.EnableControls(); }
  TMemControlsDisabled(const TMemControlsDisabled &) = delete;
  TMemControlsDisabled &operator=(const TMemControlsDisabled &) = delete;

private:
  TMemTable &FTable;
};
