// Query design files: SaveQuery and LoadQuery of TQuerysDM, and the numbers that new
// joins and aliases continue from after a load. The files are described in
// docs/design-files.md; each table file holds the bytes of its table
// (TMemTable::SaveToBytes, docs/memtable-format.md).
//
// A save makes every file's bytes first (a table's are checked to read back as its rows),
// writes each beside its target as "<name>.part", the new index last, and only then puts
// them in place: the old index goes, the other files are renamed over theirs, and the new
// index comes last. So at every instant either the old design is whole (its index is
// there and none of its files has been touched), or the new one is: every part was
// written before the old index went, and a save cut short after that (killed, the machine
// stopped) leaves no index but the new index's part, from which FinishInterruptedSave
// puts the rest in place. A save that fails removes its parts; parts that a save cut
// short before it replaced anything are removed by the next save or open of the design.
// A torn table file fails its checksum; the diagram, which has none, is on the disk
// before anything is renamed.
//
// A load reads every file once: the rows that the whole-design check reads are the rows
// the tables then take, and the diagram that the check reads is the one that is loaded.
#include "QuerysFiles.h"
#include "DMQuerys.h"
#include "FileWriting.h"
#include "PrintableText.h"
#include "QuerysFilesCheck.h"
#include "QuerysHistory.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

namespace {

// A query table of a design: the index field that names its file and the extension a
// save gives that file.
struct TDesignTable {
  TMemTable TQuerysDM::*Table;
  const char *IndexField;
  const char *Extension;
};

constexpr const char *DiagramIndexField = QuerysFields::DgrFileName;

// What a save names the file it writes beside each file of a design before it puts them
// in place: the file's name followed by this.
constexpr const char *PartExtension = ".part";

// In the field order of SaveTo, after DgrFileName.
const std::array<TDesignTable, 9> DesignTables = {{
    {&TQuerysDM::VirtualTables, QuerysFields::TblFileName, ".tbl"},
    {&TQuerysDM::VirtualJoins, QuerysFields::JoinFileName, ".jni"},
    {&TQuerysDM::VirtualJoinFields, QuerysFields::JNFieldsFileName, ".jnf"},
    {&TQuerysDM::VirtualUsedFields, QuerysFields::USFieldsFileName, ".usf"},
    {&TQuerysDM::VirtualGroupedFields, QuerysFields::GrpFieldsFileName, ".grp"},
    {&TQuerysDM::VirtualOrderedFields, QuerysFields::OrdFieldsFileName, ".ord"},
    {&TQuerysDM::VirtualWhere, QuerysFields::WFileName, ".whr"},
    {&TQuerysDM::VirtualHaving, QuerysFields::HFileName, ".hav"},
    {&TQuerysDM::VirtualColumns, QuerysFields::CLNFileName, ".cln"},
}};

// A file name as the messages show it, control characters escaped.
std::string Quoted(const std::string &text) {
  return QuotedPrintable(text);
}

// As the tables decide whether a file exists: only a regular file counts.
bool FileExists(const std::string &fileName) {
  std::error_code error;
  return !fileName.empty() && std::filesystem::is_regular_file(fileName, error);
}

// Something of that name is there, a file or not (a symbolic link counts, also one whose
// target is missing).
bool NameTaken(const std::string &fileName) {
  std::error_code error;
  return !fileName.empty() &&
         std::filesystem::symlink_status(fileName, error).type() !=
             std::filesystem::file_type::not_found &&
         !error;
}

// What stands under a name that is taken but is no regular file, for a message.
std::string NotAFileText(const std::string &fileName) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::file_status status = fs::status(fileName, error);
  switch (status.type()) {
  case fs::file_type::directory:
    return "is a directory, not a file";
  case fs::file_type::character:
    return "is a character device, not a file";
  case fs::file_type::block:
    return "is a block device, not a file";
  case fs::file_type::fifo:
    return "is a named pipe, not a file";
  case fs::file_type::socket:
    return "is a socket, not a file";
  case fs::file_type::not_found:
    return "is a symbolic link to nothing";
  default:
    return error ? "cannot be examined (" + error.message() + ")" : "is not a regular file";
  }
}

// Refuses a name under which something other than a regular file stands: reading a
// device or a pipe could block or never end, and a directory is no design's file.
void RefuseNotAFile(const std::string &what, const std::string &fileName,
                    const std::string &namedBy) {
  if (NameTaken(fileName) && !FileExists(fileName))
    throw EQueryDesignError(what + " " + Quoted(fileName) + " " + NotAFileText(fileName) + namedBy);
}

TQuerysDiagram &DesignDiagram(TQuerysDiagram *diagram) {
  if (diagram == nullptr)
    throw EQueryDesignError("A query design is saved and loaded with the builder window's "
                            "diagram, and there is none");
  return *diagram;
}

void CheckBaseName(const std::string &baseName) {
  if (baseName.empty())
    throw EQueryDesignError("A query design needs a file name");
}

// While it lives the grids over the design's tables hear nothing; when it ends, one
// change of each whole table: a load reads them again once, not once per table opened,
// closed and filled.
class TDesignControlsDisabled {
public:
  explicit TDesignControlsDisabled(TQuerysDM &model) : FModel(model) {
    for (const TDesignTable &design : DesignTables)
      (FModel.*design.Table).DisableControls();
  }
  ~TDesignControlsDisabled() {
    for (const TDesignTable &design : DesignTables)
      (FModel.*design.Table).EnableControls();
  }
  TDesignControlsDisabled(const TDesignControlsDisabled &) = delete;
  TDesignControlsDisabled &operator=(const TDesignControlsDisabled &) = delete;

private:
  TQuerysDM &FModel;
};

void SetFileMode(TQuerysDM &model, bool on) {
  for (const TDesignTable &design : DesignTables)
    (model.*design.Table).SetPersistent(on);
}

// Closes SaveTo without writing its file; it is then in normal mode.
void DiscardIndex(TMemTable &saveTo) {
  saveTo.SetPersistent(false);
  saveTo.Close();
}

// The diagram's own errors do not always say which file they concern, and name it raw
// when they do.
template <class TError = EQueryDesignError, class TAction>
void DiagramStep(const std::string &fileName, TAction &&action) {
  try {
    action();
  } catch (const std::exception &error) {
    throw TError("Diagram file " + Quoted(fileName) + ": " + PrintableText(error.what()));
  }
}

// The value of a text of decimal digits only, capped at the largest 32-bit integer.
std::optional<std::int32_t> DecimalValue(const std::string &text, std::size_t from) {
  if (from >= text.size())
    return std::nullopt;
  constexpr std::int64_t limit = std::numeric_limits<std::int32_t>::max();
  std::int64_t value = 0;
  for (std::size_t i = from; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9')
      return std::nullopt;
    value = std::min(limit, value * 10 + (text[i] - '0'));
  }
  return static_cast<std::int32_t>(value);
}

// 1 + the largest N among the texts prefix + N of the field over the table's view; 0
// when there is none. Capped at the largest 32-bit integer.
std::int32_t NextNumber(const TMemTable &table, const std::string &field,
                        const std::string &prefix) {
  const int index = table.FieldByName(field).Index();
  std::int32_t next = 0;
  for (int row = 0; row < table.ViewCount(); ++row) {
    const TMemValue value = table.ValueAt(row, index);
    const auto *text = std::get_if<std::string>(&value);
    if (text == nullptr || text->compare(0, prefix.size(), prefix) != 0)
      continue;
    if (std::optional<std::int32_t> number = DecimalValue(*text, prefix.size()))
      next = std::max(next,
                      *number == std::numeric_limits<std::int32_t>::max() ? *number : *number + 1);
  }
  return next;
}

// A table file read into a private table with the fields of the model's table, so that a
// damaged or foreign file is refused (with the table's own error naming the file) before
// the model changes. Null for a file that does not exist: its table opens empty.
std::unique_ptr<TMemTable> ReadCheckedCopy(const TMemTable &model, const std::string &fileName) {
  if (!FileExists(fileName))
    return nullptr;
  auto copy = std::make_unique<TMemTable>(model.Name());
  for (int i = 0; i < model.FieldCount(); ++i) {
    const TMemField &field = model.Fields(i);
    copy->AddFieldLike(field);
  }
  copy->Open();
  copy->LoadFromFile(fileName);
  return copy;
}

// The file a load reads for a name stored in the index: the file of the same name beside
// the index when there is one, else the stored name itself. The index stores the folder
// the design was saved in; a design moved or copied elsewhere would otherwise read (or
// miss) the files it left behind.
std::string DesignFileBesideIndex(const std::string &indexFile, const std::string &storedName) {
  if (storedName.empty())
    return storedName;
  const std::filesystem::path name = std::filesystem::path(storedName).filename();
  if (name.empty())
    return storedName;
  const std::string beside = (std::filesystem::path(indexFile).parent_path() / name).string();
  return NameTaken(beside) ? beside : storedName;
}

// What a load takes from a design before it changes anything.
struct TDesignPlan {
  std::string DiagramFile;
  std::array<std::string, DesignTables.size()> TableFiles;
  // The rows of each table file that exists, checked; the tables take them.
  std::array<std::unique_ptr<TMemTable>, DesignTables.size()> Rows;
  // The diagram file as the diagram read it, checked; the diagram loads it.
  std::unique_ptr<TQuerysDiagramFile> Diagram;
  // The join counter needed to stay clear of every loaded join name, also of the names
  // of conditions whose join is missing.
  std::int32_t NextJoinNumber = 0;
  // The options of the design: the defaults when the index names no options file.
  TStatementOptions Options;
};

// A table of SaveTo's fields; withOptions, the index of a design whose options are not
// the defaults, has the options file's field too.
std::unique_ptr<TMemTable> IndexLike(const TMemTable &saveTo, bool withOptions) {
  auto index = std::make_unique<TMemTable>(saveTo.Name());
  for (int i = 0; i < saveTo.FieldCount(); ++i) {
    const TMemField &field = saveTo.Fields(i);
    index->AddFieldLike(field);
  }
  if (withOptions)
    index->AddField(QuerysDesign::OptionsIndexField, TMemFieldType::Text, 255);
  return index;
}

std::unique_ptr<TMemTable> IndexWithOptions(const TMemTable &saveTo) {
  return IndexLike(saveTo, true);
}

// The file names that the one row of an index file holds, in field order (the options
// file's last when there is one); nothing when the file is no sound index of one row.
std::optional<std::vector<std::string>> IndexRowNames(const TMemTable &saveTo,
                                                      const std::string &indexFile) {
  for (const bool withOptions : {false, true}) {
    std::unique_ptr<TMemTable> index = IndexLike(saveTo, withOptions);
    index->Open();
    try {
      index->LoadFromFile(indexFile);
    } catch (const EMemTableError &) {
      continue;
    }
    if (index->StoredCount() != 1)
      return std::nullopt;
    index->First();
    std::vector<std::string> names;
    for (int i = 0; i < index->FieldCount(); ++i)
      names.push_back(index->Fields(i).AsString());
    return names;
  }
  return std::nullopt;
}

// The bytes of a file that exists, whole.
std::string ReadWholeFile(const std::string &fileName) {
  std::ifstream file(fileName, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (!file.good() && !file.eof())
    throw EQueryDesignError("File " + Quoted(fileName) + " could not be read");
  return bytes;
}

// Reads SaveTo from the index file and checks the design as a whole: the index holds
// exactly one row, the diagram file exists and is a sound diagram, an existing table file
// is a sound file of its table, and the rows agree with each other and with the diagram.
TDesignPlan ReadDesignIndex(TQuerysDM &model, TQuerysDiagram &diagram,
                            const std::string &indexFile) {
  RefuseNotAFile("Design index file", indexFile, "");
  if (!FileExists(indexFile)) {
    const std::string baseName =
        indexFile.substr(0, indexFile.size() - std::strlen(QuerysDesign::IndexExtension));
    if (model.InterruptedSave(baseName))
      throw EQueryDesignError("Design index file " + Quoted(indexFile) +
                              " not found: a save of the design was cut short before it put "
                              "its files in place (" +
                              Quoted(indexFile + PartExtension) +
                              " and the others are there); opening it in the builder "
                              "window finishes that save");
    throw EQueryDesignError("Design index file " + Quoted(indexFile) + " not found");
  }
  DiscardIndex(model.SaveTo);
  model.SaveTo.Open();
  // The index of a design with options has one more field; any other field list is
  // refused with the error of the plain index.
  std::unique_ptr<TMemTable> withOptions;
  try {
    model.SaveTo.LoadFromFile(indexFile);
  } catch (const EMemTableError &) {
    withOptions = IndexWithOptions(model.SaveTo);
    withOptions->Open();
    try {
      withOptions->LoadFromFile(indexFile);
    } catch (const EMemTableError &) {
      withOptions.reset();
    }
    if (withOptions == nullptr)
      throw;
  }
  TMemTable &saveTo = withOptions != nullptr ? *withOptions : model.SaveTo;
  if (saveTo.IsEmpty())
    throw EQueryDesignError("Design index file " + Quoted(indexFile) + " holds no design");
  if (saveTo.StoredCount() != 1)
    throw EQueryDesignError("Design index file " + Quoted(indexFile) + " holds " +
                            std::to_string(saveTo.StoredCount()) +
                            " rows; a design index holds one");
  saveTo.First();

  TDesignPlan plan;
  plan.DiagramFile =
      DesignFileBesideIndex(indexFile, saveTo.FieldByName(DiagramIndexField).AsString());
  const std::string namedBy = " (named by design index " + Quoted(indexFile) + ")";
  RefuseNotAFile("Diagram file", plan.DiagramFile, namedBy);
  if (!FileExists(plan.DiagramFile))
    throw EQueryDesignError("Diagram file " + Quoted(plan.DiagramFile) + " not found" + namedBy);
  std::array<std::unique_ptr<TMemTable>, DesignTables.size()> &copies = plan.Rows;
  for (std::size_t i = 0; i < DesignTables.size(); ++i) {
    const TDesignTable &design = DesignTables[i];
    plan.TableFiles[i] =
        DesignFileBesideIndex(indexFile, saveTo.FieldByName(design.IndexField).AsString());
    RefuseNotAFile("Table file", plan.TableFiles[i], namedBy);
    if (model.DesignFilesRequired && !FileExists(plan.TableFiles[i]))
      throw EQueryDesignError("Table file " + Quoted(plan.TableFiles[i]) + " not found" + namedBy);
    // The index of a moved design still names the old folder, where a file of the name may
    // belong to another design: only the files beside the index are the design's own.
    if (model.DesignFilesRequired && !plan.TableFiles[i].empty() &&
        std::filesystem::path(plan.TableFiles[i]).parent_path() !=
            std::filesystem::path(indexFile).parent_path())
      throw EQueryDesignError("Table file " +
                              Quoted((std::filesystem::path(indexFile).parent_path() /
                                      std::filesystem::path(plan.TableFiles[i]).filename())
                                         .string()) +
                              " not found" + namedBy);
    copies[i] = ReadCheckedCopy(model.*design.Table, plan.TableFiles[i]);
    if (copies[i] != nullptr &&
        (design.Table == &TQuerysDM::VirtualJoins || design.Table == &TQuerysDM::VirtualJoinFields))
      plan.NextJoinNumber =
          std::max(plan.NextJoinNumber, NextNumber(*copies[i], QuerysFields::JoinName, ""));
  }

  QuerysDesign::TReadDesign read;
  const auto table = [&](TMemTable TQuerysDM::*member) {
    for (std::size_t i = 0; i < DesignTables.size(); ++i)
      if (DesignTables[i].Table == member)
        return QuerysDesign::TReadTable{copies[i].get(), plan.TableFiles[i]};
    return QuerysDesign::TReadTable{};
  };
  read.Tables = table(&TQuerysDM::VirtualTables);
  read.Joins = table(&TQuerysDM::VirtualJoins);
  read.JoinFields = table(&TQuerysDM::VirtualJoinFields);
  read.UsedFields = table(&TQuerysDM::VirtualUsedFields);
  read.GroupedFields = table(&TQuerysDM::VirtualGroupedFields);
  read.OrderedFields = table(&TQuerysDM::VirtualOrderedFields);
  read.Where = table(&TQuerysDM::VirtualWhere);
  read.Having = table(&TQuerysDM::VirtualHaving);
  read.Columns = table(&TQuerysDM::VirtualColumns);
  read.DiagramFile = plan.DiagramFile;
  DiagramStep(plan.DiagramFile, [&] { plan.Diagram = diagram.ReadDiagramFile(plan.DiagramFile); });
  if (plan.Diagram == nullptr)
    throw EQueryDesignError("Diagram file " + Quoted(plan.DiagramFile) + " was not read");
  read.Diagram = std::move(plan.Diagram->Content);
  QuerysDesign::CheckDesign(read);
  if (withOptions != nullptr) {
    const std::string optionsFile = DesignFileBesideIndex(
        indexFile, saveTo.FieldByName(QuerysDesign::OptionsIndexField).AsString());
    if (!FileExists(optionsFile))
      throw EQueryDesignError("Options file " + Quoted(optionsFile) +
                              " not found (named by design index " + Quoted(indexFile) + ")");
    plan.Options = QuerysDesign::ReadOptions(ReadWholeFile(optionsFile), optionsFile);
  }
  return plan;
}

// The tables in the order CloseTables closes them: the order their files are written.
const std::array<const TDesignTable *, DesignTables.size()> &SaveOrder() {
  static const std::array<const TDesignTable *, DesignTables.size()> order = [] {
    std::array<const TDesignTable *, DesignTables.size()> tables{};
    const TMemTable TQuerysDM::*closing[] = {
        &TQuerysDM::VirtualJoins,         &TQuerysDM::VirtualTables,
        &TQuerysDM::VirtualJoinFields,    &TQuerysDM::VirtualUsedFields,
        &TQuerysDM::VirtualGroupedFields, &TQuerysDM::VirtualOrderedFields,
        &TQuerysDM::VirtualWhere,         &TQuerysDM::VirtualHaving,
        &TQuerysDM::VirtualColumns};
    static_assert(std::size(closing) == DesignTables.size());
    for (std::size_t i = 0; i < tables.size(); ++i)
      for (const TDesignTable &design : DesignTables)
        if (design.Table == closing[i])
          tables[i] = &design;
    return tables;
  }();
  return order;
}

// One file of a design save: its bytes, and who words the error when it cannot be written.
struct TDesignPart {
  std::string FileName;
  std::string Bytes;
  std::string TableName; // the table whose file it is; empty for the diagram
  bool Staged = false;   // "<FileName>.part" written and not yet renamed

  std::string PartName() const { return FileName + ".part"; }
  // The error names the file and why the system refused it (errno's text).
  [[noreturn]] void Refuse(int error) const {
    const std::string why = " (" + SystemErrorText(error) + ")";
    if (TableName.empty())
      throw EDesignDiagramError("Diagram file " + Quoted(FileName) + " cannot be written" + why);
    // As the table words a file it cannot write.
    throw EMemTableError(TableName + ": Cannot write file " + Quoted(FileName) + why);
  }
};

// Removes what a save left beside its files when it stopped part way.
void RemoveStagedParts(std::vector<TDesignPart> &parts) {
  for (TDesignPart &part : parts)
    if (part.Staged) {
      std::remove(part.PartName().c_str());
      part.Staged = false;
    }
}

// Writes a design: every part beside its file (the diagram's bytes on the disk), then the
// old index removed, the other files renamed over theirs, the new index last. The index
// is the last part. The first failure raises the error of its file.
void WriteDesign(std::vector<TDesignPart> &parts) {
  for (TDesignPart &part : parts) {
    if (const int error = WriteFileBytes(part.PartName(), part.Bytes, part.TableName.empty())) {
      // Only a file this save wrote is its own to remove, not a folder or a link that
      // stands under the name.
      std::error_code ignored;
      part.Staged = std::filesystem::symlink_status(part.PartName(), ignored).type() ==
                    std::filesystem::file_type::regular;
      part.Refuse(error);
    }
    part.Staged = true;
  }
  TDesignPart &index = parts.back();
  if (::unlink(index.FileName.c_str()) != 0 && errno != ENOENT)
    index.Refuse(errno);
  for (TDesignPart &part : parts) {
    if (::rename(part.PartName().c_str(), part.FileName.c_str()) != 0)
      part.Refuse(errno);
    part.Staged = false;
  }
}

// The extensions of every file a design may have, the index's last: the names of the
// parts a save of it writes are these followed by ".part".
std::vector<std::string> DesignFileExtensions() {
  std::vector<std::string> extensions;
  for (const TDesignTable &design : DesignTables)
    extensions.emplace_back(design.Extension);
  extensions.emplace_back(QuerysDesign::DiagramExtension);
  extensions.emplace_back(QuerysDesign::OptionsExtension);
  extensions.emplace_back(QuerysDesign::IndexExtension);
  return extensions;
}

// An advisory lock on the folder of a design, held while a save writes there and while
// leftovers are removed, so that nobody removes the parts of a save that another window
// or process is writing at that moment. Never waits: a folder that cannot be opened or is
// locked by someone else is not held.
class TDesignFolderLock {
public:
  explicit TDesignFolderLock(const std::string &baseName) {
    std::string folder = std::filesystem::path(baseName).parent_path().string();
    if (folder.empty())
      folder = ".";
    FFolder = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (FFolder >= 0 && ::flock(FFolder, LOCK_EX | LOCK_NB) != 0) {
      ::close(FFolder);
      FFolder = -1;
    }
  }
  ~TDesignFolderLock() {
    if (FFolder >= 0)
      ::close(FFolder); // which releases the lock
  }
  TDesignFolderLock(const TDesignFolderLock &) = delete;
  TDesignFolderLock &operator=(const TDesignFolderLock &) = delete;

  bool Held() const { return FFolder >= 0; }

private:
  int FFolder = -1;
};

// Removes the parts of the design's files that are regular files; nothing else.
void RemoveParts(const std::string &baseName) {
  for (const std::string &extension : DesignFileExtensions()) {
    const std::string part = baseName + extension + PartExtension;
    std::error_code error;
    if (std::filesystem::symlink_status(part, error).type() == std::filesystem::file_type::regular)
      std::filesystem::remove(part, error);
  }
}

// After a failed save: every query table is open again and in normal mode, SaveTo is
// closed without writing the index.
void RecoverFailedSave(TQuerysDM &model) {
  for (const TDesignTable &design : DesignTables) {
    TMemTable &table = model.*design.Table;
    try {
      table.Open();
    } catch (const std::exception &) {
      // Opened empty below.
    }
  }
  SetFileMode(model, false);
  model.OpenTables();
  DiscardIndex(model.SaveTo);
}

constexpr const char *OptionName = "Name";
constexpr const char *OptionValue = "Value";

void DefineOptionFields(TMemTable &table) {
  table.AddField(OptionName, TMemFieldType::Text, 63, true);
  table.AddField(OptionValue, TMemFieldType::Text, 255);
}

std::string BooleanText(bool on) {
  return on ? "true" : "false";
}

} // namespace

std::string QuerysDesign::OptionsBytes(const TStatementOptions &options) {
  TMemTable table("StatementOptions");
  DefineOptionFields(table);
  table.Open();
  const TStatementOptions defaults;
  const auto add = [&](const char *name, const std::string &value) {
    table.Append();
    table.FieldByName(OptionName).SetAsString(name);
    table.FieldByName(OptionValue).SetAsString(value);
    table.Post();
  };
  if (options.JoinsInWhere != defaults.JoinsInWhere)
    add(QuerysDesign::JoinsInWhereOption, BooleanText(options.JoinsInWhere));
  if (options.Distinct != defaults.Distinct)
    add(QuerysDesign::DistinctOption, BooleanText(options.Distinct));
  if (options.FirstRows != defaults.FirstRows)
    add(QuerysDesign::FirstRowsOption, std::to_string(options.FirstRows));
  if (options.SkipRows != defaults.SkipRows)
    add(QuerysDesign::SkipRowsOption, std::to_string(options.SkipRows));
  for (const auto &[alias, arguments] : options.Arguments)
    add((QuerysDesign::ArgumentsOptionPrefix + alias).c_str(), arguments);
  return table.SaveToBytes();
}

TStatementOptions QuerysDesign::ReadOptions(const std::string &bytes, const std::string &fileName) {
  TMemTable table("StatementOptions");
  DefineOptionFields(table);
  table.Open();
  try {
    table.LoadFromBytes(bytes, fileName);
  } catch (const std::exception &error) {
    throw EQueryDesignError(error.what());
  }
  TStatementOptions options;
  std::vector<std::string> seen;
  int row = 0;
  for (table.First(); !table.Eof(); table.Next()) {
    ++row;
    const std::string name = table.FieldByName(OptionName).AsString();
    const std::string value = table.FieldByName(OptionValue).AsString();
    const auto refuse = [&](const std::string &what) {
      throw EQueryDesignError("Options file " + Quoted(fileName) + ", row " + std::to_string(row) +
                              ": " + what);
    };
    if (std::find(seen.begin(), seen.end(), name) != seen.end())
      refuse("the option " + Quoted(name) + " is given twice");
    seen.push_back(name);
    const auto boolean = [&]() {
      if (value != "true" && value != "false")
        refuse("the option " + Quoted(name) + " is true or false, not " + Quoted(value));
      return value == "true";
    };
    const auto count = [&](std::int32_t least) {
      const std::optional<std::int32_t> number = DecimalValue(value, 0);
      if (!number || *number == std::numeric_limits<std::int32_t>::max() || *number < least)
        refuse("the option " + Quoted(name) + " takes a whole number of at least " +
               std::to_string(least) + ", not " + Quoted(value));
      return *number;
    };
    if (name == QuerysDesign::JoinsInWhereOption)
      options.JoinsInWhere = boolean();
    else if (name == QuerysDesign::DistinctOption)
      options.Distinct = boolean();
    else if (name == QuerysDesign::FirstRowsOption)
      options.FirstRows = count(0);
    else if (name == QuerysDesign::SkipRowsOption)
      options.SkipRows = count(0);
    else if (name.size() > std::strlen(QuerysDesign::ArgumentsOptionPrefix) &&
             name.compare(0, std::strlen(QuerysDesign::ArgumentsOptionPrefix),
                          QuerysDesign::ArgumentsOptionPrefix) == 0) {
      if (value.empty())
        refuse("the option " + Quoted(name) + " holds no arguments");
      options.Arguments[name.substr(std::strlen(QuerysDesign::ArgumentsOptionPrefix))] = value;
    } else
      refuse("the option " + Quoted(name) + " is not known to this program");
  }
  return options;
}

void TQuerysDM::SaveQuery(const std::string &baseName) {
  TQuerysDiagram &diagram = DesignDiagram(FDiagramRef);
  CheckBaseName(baseName);
  // An edit not yet stored belongs to the design; a row that cannot be stored refuses
  // the save before any file is written.
  for (const TDesignTable &design : DesignTables) {
    TMemTable &table = this->*design.Table;
    if (table.Active())
      table.CheckBrowseMode();
  }
  // A closed table holds no rows: it is stored empty rather than leaving an older file.
  SetFileMode(*this, false);
  OpenTables();

  DiscardIndex(SaveTo);
  const std::string indexFile = baseName + QuerysDesign::IndexExtension;
  SaveTo.SetFileName(indexFile);
  SaveTo.Open();
  std::vector<TDesignPart> parts;
  try {
    SaveTo.Append();
    SaveTo.FieldByName(DiagramIndexField).SetAsString(baseName + QuerysDesign::DiagramExtension);
    for (const TDesignTable &design : DesignTables)
      SaveTo.FieldByName(design.IndexField).SetAsString(baseName + design.Extension);
    SaveTo.Post();

    // Every file's bytes first: the tables (in the order they close), the diagram, the
    // index.
    parts.reserve(DesignTables.size() + 2);
    for (const TDesignTable *design : SaveOrder()) {
      TMemTable &table = this->*design->Table;
      table.SetFileName(SaveTo.FieldByName(design->IndexField).AsString());
      parts.push_back({table.FileName(), table.SaveToBytes(), table.Name()});
      // The bytes must read back as the rows they were made of before they replace
      // anything on the disk.
      table.CheckBytes(parts.back().Bytes, table.FileName());
    }
    const std::string diagramFile = SaveTo.FieldByName(DiagramIndexField).AsString();
    std::string diagramBytes;
    DiagramStep<EDesignDiagramError>(diagramFile, [&] { diagramBytes = diagram.SaveDiagram(); });
    parts.push_back({diagramFile, std::move(diagramBytes), {}});
    if (Options.IsDefault()) {
      parts.push_back({indexFile, SaveTo.SaveToBytes(), SaveTo.Name()});
    } else {
      // Only a design whose options differ from the defaults has an options file; the
      // others keep the index of the earlier versions, byte for byte.
      const std::string optionsFile = baseName + QuerysDesign::OptionsExtension;
      parts.push_back({optionsFile, QuerysDesign::OptionsBytes(Options), "StatementOptions"});
      std::unique_ptr<TMemTable> index = IndexWithOptions(SaveTo);
      index->Open();
      index->Append();
      for (int i = 0; i < SaveTo.FieldCount(); ++i)
        index->Fields(i).SetAsString(SaveTo.Fields(i).AsString());
      index->FieldByName(QuerysDesign::OptionsIndexField).SetAsString(optionsFile);
      index->Post();
      parts.push_back({indexFile, index->SaveToBytes(), SaveTo.Name()});
    }
    // Parts a save cut short left are of no use once this one writes its own: only the
    // files this save then puts in place make the design.
    const TDesignFolderLock folder(baseName);
    if (folder.Held())
      RemoveParts(baseName);
    WriteDesign(parts);

    // The tables hold what their files now hold (checked above, row by row) and stand as
    // when they are opened again from their files: each at its first row.
    for (const TDesignTable *design : SaveOrder())
      (this->*design->Table).First();
    // The index is closed in normal mode, so that nothing later writes it again.
    SaveTo.Close();
  } catch (...) {
    RemoveStagedParts(parts);
    RecoverFailedSave(*this);
    throw;
  }
}

void TQuerysDM::LoadQuery(const std::string &baseName) {
  TQuerysDiagram &diagram = DesignDiagram(FDiagramRef);
  CheckBaseName(baseName);
  TDesignPlan plan;
  try {
    plan = ReadDesignIndex(*this, diagram, baseName + QuerysDesign::IndexExtension);
  } catch (...) {
    // Nothing of the model or the diagram has changed.
    DiscardIndex(SaveTo);
    throw;
  }

  bool tablesLoaded = false;
  const TDesignControlsDisabled quiet(*this);
  try {
    SetFileMode(*this, false);
    CloseTables();
    for (std::size_t i = 0; i < DesignTables.size(); ++i)
      (this->*DesignTables[i].Table).SetFileName(plan.TableFiles[i]);
    // Each table opens with the rows of its file as they were read and checked; a table
    // whose file does not exist opens empty.
    OpenTables();
    for (std::size_t i = 0; i < DesignTables.size(); ++i)
      if (plan.Rows[i] != nullptr)
        (this->*DesignTables[i].Table).TakeRows(*plan.Rows[i]);
    tablesLoaded = true;
    SetOptions(plan.Options);
    // Join names are compared as texts, so a new join named like a loaded one would
    // take over its conditions.
    JoinCounter = std::max(JoinCounter, plan.NextJoinNumber);
    DiagramStep<EDesignDiagramError>(plan.DiagramFile, [&] { diagram.LoadDiagram(*plan.Diagram); });
  } catch (...) {
    SetFileMode(*this, false);
    if (!tablesLoaded) {
      // Rather an empty model than a mixture of the old one and parts of the design.
      CloseTables();
      OpenTables();
    }
    DiscardIndex(SaveTo);
    throw;
  }
  SetFileMode(*this, false);
  // Loading writes nothing: the index is left as it was found.
  DiscardIndex(SaveTo);
  // Every relation added from now on needs an alias that no loaded relation has.
  AliasCounter = std::max(AliasCounter, NextAliasNumber());
}

bool TQuerysDM::InterruptedSave(const std::string &baseName) const {
  if (baseName.empty())
    return false;
  const std::string indexFile = baseName + QuerysDesign::IndexExtension;
  if (NameTaken(indexFile) || !FileExists(indexFile + PartExtension))
    return false;
  const std::optional<std::vector<std::string>> names =
      IndexRowNames(SaveTo, indexFile + PartExtension);
  if (!names)
    return false;
  for (const std::string &stored : *names) {
    const std::string file = DesignFileBesideIndex(indexFile, stored);
    if (!stored.empty() && !FileExists(file + PartExtension) && !FileExists(file))
      return false;
  }
  return true;
}

void TQuerysDM::FinishInterruptedSave(const std::string &baseName) {
  if (!InterruptedSave(baseName))
    throw EQueryDesignError("No save of design index file " +
                            Quoted(baseName + QuerysDesign::IndexExtension) +
                            " was cut short: there is nothing to finish");
  const std::string indexFile = baseName + QuerysDesign::IndexExtension;
  const std::optional<std::vector<std::string>> names =
      IndexRowNames(SaveTo, indexFile + PartExtension);
  std::vector<std::string> files;
  for (const std::string &stored : *names)
    if (!stored.empty())
      files.push_back(DesignFileBesideIndex(indexFile, stored));
  // The index last, as the save would have put it.
  files.push_back(indexFile);
  for (const std::string &file : files) {
    const std::string part = file + PartExtension;
    if (FileExists(part) && ::rename(part.c_str(), file.c_str()) != 0)
      throw EQueryDesignError("The cut short save of design index file " + Quoted(indexFile) +
                              " cannot be finished: file " + Quoted(file) + " (" +
                              SystemErrorText(errno) + ")");
  }
}

void TQuerysDM::RemoveSaveLeftovers(const std::string &baseName) const {
  if (baseName.empty() || InterruptedSave(baseName))
    return;
  const TDesignFolderLock folder(baseName);
  if (folder.Held())
    RemoveParts(baseName);
}

std::int32_t TQuerysDM::NextAliasNumber() const {
  return NextNumber(VirtualTables, QuerysFields::TableAlias, "r");
}

namespace {

// The part of a state holding bytes: the part of shareWith when that holds the same.
TQuerysState::TPart SharedPart(std::string bytes, const TQuerysState::TPart *shareWith) {
  if (shareWith != nullptr && *shareWith && **shareWith == bytes)
    return *shareWith;
  return std::make_shared<const std::string>(std::move(bytes));
}

} // namespace

TQuerysState TQuerysDM::SaveState(TQuerysDiagram &diagram, const TQuerysState *shareWith) {
  static_assert(TQuerysState::TableCount == DesignTables.size());
  TQuerysState state;
  for (std::size_t i = 0; i < DesignTables.size(); ++i) {
    const TMemTable &table = this->*DesignTables[i].Table;
    state.Versions[i] = table.Version();
    if (shareWith != nullptr && shareWith->Tables[i] && shareWith->Versions[i] != 0 &&
        shareWith->Versions[i] == table.Version()) {
      state.Tables[i] = shareWith->Tables[i];
      continue;
    }
    // Processed marks are the statement generation's scratch (it clears them before it
    // sets them): a state holds none, so a generation between two actions is no change.
    const int scratch =
        &table == &VirtualTables ? table.FieldByName(QuerysFields::Processed).Index() : -1;
    state.Tables[i] = SharedPart(table.SaveToBytes(scratch),
                                 shareWith != nullptr ? &shareWith->Tables[i] : nullptr);
  }
  state.Diagram =
      SharedPart(diagram.DiagramBytes(), shareWith != nullptr ? &shareWith->Diagram : nullptr);
  state.JoinCounter = JoinCounter;
  state.AliasCounter = AliasCounter;
  state.Options = Options;
  return state;
}

namespace {

bool SameBytes(const TQuerysState::TPart &a, const TQuerysState::TPart &b) {
  return a == b || (a && b && *a == *b);
}

} // namespace

void TQuerysDM::LoadState(TQuerysDiagram &diagram, TQuerysState &state,
                          const TQuerysState *present) {
  const TDesignControlsDisabled quiet(*this);
  SetFileMode(*this, false);
  try {
    if (present == nullptr) {
      CloseTables();
      OpenTables();
    }
    for (std::size_t i = 0; i < DesignTables.size(); ++i) {
      TMemTable &table = this->*DesignTables[i].Table;
      if (present != nullptr) {
        if (table.State() == TMemState::Edit || table.State() == TMemState::Insert)
          table.Cancel();
        // A table that holds what the present state holds, and the state to restore the
        // same, keeps its rows.
        if (present->Versions[i] != 0 && present->Versions[i] == table.Version() &&
            SameBytes(present->Tables[i], state.Tables[i]))
          continue;
        if (!state.Tables[i])
          table.EmptyTable();
      }
      if (state.Tables[i])
        table.LoadFromBytes(*state.Tables[i], table.Name());
    }
  } catch (...) {
    // Rather an empty model than a mixture of two states.
    CloseTables();
    OpenTables();
    throw;
  }
  JoinCounter = state.JoinCounter;
  AliasCounter = state.AliasCounter;
  SetOptions(state.Options);
  if (state.Diagram && (present == nullptr || !SameBytes(present->Diagram, state.Diagram)))
    diagram.RestoreDiagram(*state.Diagram);
  for (std::size_t i = 0; i < DesignTables.size(); ++i)
    state.Versions[i] = (this->*DesignTables[i].Table).Version();
}
