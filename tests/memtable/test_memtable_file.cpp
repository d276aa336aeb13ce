// TMemTable file persistence: exact round trip, file mode, and refusal of damaged and
// foreign files.
#include "TMemTable.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Saves tables to files, loads them into tables built with the same fields and compares every
// stored row, then checks that bad bytes are refused without touching the loading table. MakeTable
// gives a closed table with fields only, so each caller opens it before adding or loading rows.
// The fixture's table holds four rows, one of them behind a filter, so a save that wrote just the
// view would lose a row. AllRows is the common yardstick for the round trips, while ExpectRefused
// wraps each load that has to fail.
std::unique_ptr<TMemTable> MakeTable(const std::string &name = "Store") {
  auto table = std::make_unique<TMemTable>(name);
  table->AddField("Text", TMemFieldType::Text, 300);
  table->AddField("Number", TMemFieldType::Integer);
  table->AddField("Flag", TMemFieldType::Boolean);
  return table;
}

// An empty TMemValue stores a null in its field, which is how the tests make null rows.
void AddRow(TMemTable &table, const TMemValue &text, const TMemValue &number,
            const TMemValue &flag) {
  table.Append();
  table.FieldByName("Text").SetValue(text);
  table.FieldByName("Number").SetValue(number);
  table.FieldByName("Flag").SetValue(flag);
  table.Post();
}

// Every stored row's values, in stored order (the view made unrestricted first).
std::vector<std::vector<TMemValue>> AllRows(TMemTable &table) {
  // Neither the filter nor the link is put back, so a test that needs the restricted view must use
  // it before calling this.
  table.SetFiltered(false);
  table.ClearMasterLink();
  std::vector<std::vector<TMemValue>> rows;
  for (int r = 0; r < table.ViewCount(); ++r) {
    rows.emplace_back();
    for (int f = 0; f < table.FieldCount(); ++f)
      rows.back().push_back(table.ValueAt(r, f));
  }
  return rows;
}

// Removes the old file first: truncating a file in place is slow on some file systems.
void WriteBytes(const std::string &path, const std::string &bytes) {
  // Removing a path that does not exist is no error, so the first write to a path works as well.
  std::filesystem::remove(path);
  // Binary mode keeps newline bytes from being translated on platforms that do so.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class MemTableFileTest : public testing::Test {
protected:
  MemTableFileTest() : FTable(MakeTable()) {
    FTable->Open();
    for (int c = 0; c < 256; ++c)
      FAllBytes.push_back(static_cast<char>(c));
    AddRow(*FTable, FAllBytes, std::int32_t{-2147483647 - 1}, true);
    AddRow(*FTable, TMemValue{}, TMemValue{}, TMemValue{});
    AddRow(*FTable, std::string("hidden \xE4\xF6\xFC"), std::int32_t{2147483647}, false);
    AddRow(*FTable, std::string("x"), std::int32_t{0}, TMemValue{});
    FTable->OnFilterRecord = [](TMemTable &t) {
      return t.FieldByName("Number").AsInteger() != 2147483647;
    };
    FTable->SetFiltered(true);
  }

  zepltest::TempDir FDir;
  std::unique_ptr<TMemTable> FTable;
  std::string FAllBytes;
};

TEST_F(MemTableFileTest, RoundTripKeepsEveryRowByteForByteWithNulls) {
  ASSERT_EQ(FTable->RecordCount(), 3) << "one row is hidden by the filter";
  FTable->First();
  FTable->Insert(); // an unposted row is not part of the file
  FTable->FieldByName("Text").SetAsString("pending");
  const std::string path = FDir.File("t.tbl");
  FTable->SaveToFile(path);
  FTable->Cancel();

  auto copy = MakeTable();
  copy->Open();
  copy->LoadFromFile(path);
  const auto expected = AllRows(*FTable);
  ASSERT_EQ(expected.size(), 4U);
  EXPECT_EQ(AllRows(*copy), expected);
  EXPECT_EQ(std::get<std::string>(expected[0][0]), FAllBytes);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(expected[1][1]));
  EXPECT_TRUE(copy->Bof());
}

TEST_F(MemTableFileTest, RowsHiddenByADetailLinkAreStoredToo) {
  auto master = MakeTable("Master");
  master->Open();
  AddRow(*master, std::string("x"), TMemValue{}, TMemValue{});
  FTable->SetFiltered(false);
  FTable->SetMasterLink(*master, "Text", "Text");
  ASSERT_EQ(FTable->RecordCount(), 1);
  const std::string path = FDir.File("linked.tbl");
  FTable->SaveToFile(path);
  auto copy = MakeTable();
  copy->Open();
  copy->LoadFromFile(path);
  EXPECT_EQ(copy->RecordCount(), 4);
}

// Taking the rows of a table read from a file gives what reading the file would give,
// filtered and hidden rows included, and leaves the source empty; a source of other fields
// is refused with both tables as they were.
TEST_F(MemTableFileTest, TakingRowsGivesWhatReadingTheFileGives) {
  const std::string path = FDir.File("taken.tbl");
  FTable->SaveToFile(path);
  auto source = MakeTable("Source");
  source->Open();
  source->LoadFromFile(path);
  source->OnFilterRecord = [](TMemTable &) { return false; };
  source->SetFiltered(true); // the stored rows go, not the view's
  auto target = MakeTable("Target");
  target->Open();
  AddRow(*target, std::string("old"), std::int32_t{1}, true);
  target->TakeRows(*source);
  EXPECT_EQ(AllRows(*target), AllRows(*FTable));
  EXPECT_TRUE(target->Bof());
  EXPECT_EQ(source->StoredCount(), 0);
  EXPECT_EQ(source->ViewCount(), 0);

  auto other = std::make_unique<TMemTable>("Other");
  other->AddField("Text", TMemFieldType::Text, 300);
  other->Open();
  AddRow(*target, std::string("kept"), TMemValue{}, TMemValue{});
  other->Append();
  other->FieldByName("Text").SetAsString("mine");
  other->Post();
  EXPECT_THROW(target->TakeRows(*other), EMemTableError);
  EXPECT_EQ(target->StoredCount(), 5);
  EXPECT_EQ(other->StoredCount(), 1);
}

// The check of a table's bytes passes what SaveToBytes writes (rows outside the view
// included, a row being inserted left out) and refuses other rows, fewer rows and damage.
TEST_F(MemTableFileTest, CheckedBytesMustHoldExactlyTheStoredRows) {
  FTable->First();
  FTable->Insert();
  FTable->FieldByName("Text").SetAsString("pending");
  const std::string bytes = FTable->SaveToBytes();
  EXPECT_NO_THROW(FTable->CheckBytes(bytes, "t.tbl"));
  FTable->Cancel();

  auto other = MakeTable();
  other->Open();
  other->LoadFromBytes(bytes, "t.tbl");
  const std::string held = "Store: \"t.tbl\" does not hold the rows of the table";
  const auto errorOf = [&](const std::string &otherBytes) {
    try {
      FTable->CheckBytes(otherBytes, "t.tbl");
    } catch (const EMemTableError &error) {
      return std::string(error.what());
    }
    return std::string("no error");
  };
  other->Last();
  other->Edit();
  other->FieldByName("Number").SetAsInteger(1);
  other->Post();
  EXPECT_EQ(errorOf(other->SaveToBytes()), held);
  other->Delete();
  EXPECT_EQ(errorOf(other->SaveToBytes()), held);
  std::string damaged = bytes;
  damaged[damaged.size() / 2] ^= 1;
  EXPECT_EQ(errorOf(damaged), "Store: File \"t.tbl\" is damaged (checksum mismatch)");
}

TEST_F(MemTableFileTest, FileModeWritesOnCloseAndReadsOnOpen) {
  const std::string path = FDir.File("mode.tbl");
  const auto expected = AllRows(*FTable);
  FTable->Close();
  EXPECT_FALSE(std::filesystem::exists(path)) << "file mode off: closing discards";

  auto table = MakeTable();
  table->SetFileName(path);
  table->SetPersistent(true);
  table->Open();
  EXPECT_EQ(table->RecordCount(), 0) << "a missing file opens empty";
  for (const auto &row : expected)
    AddRow(*table, row[0], row[1], row[2]);
  table->Close();
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));
  table->Open();
  EXPECT_EQ(AllRows(*table), expected);

  table->SetPersistent(false);
  table->Close();
  table->Open();
  EXPECT_EQ(table->RecordCount(), 0) << "file mode off: opening starts empty";
  table->Close();
  table->SetPersistent(true);
  table->SetFileName("");
  table->Open();
  EXPECT_EQ(table->RecordCount(), 0) << "an empty file name reads nothing";
}

TEST_F(MemTableFileTest, FailedWriteOnCloseKeepsTheTableOpen) {
  FTable->SetFileName(FDir.File("no/such/folder/t.tbl"));
  FTable->SetPersistent(true);
  try {
    FTable->Close();
    FAIL() << "closing reported no write error";
  } catch (const EMemTableError &error) {
    EXPECT_NE(std::string(error.what()).find("Cannot write file"), std::string::npos);
    EXPECT_NE(std::string(error.what()).find("no/such/folder/t.tbl"), std::string::npos);
  }
  EXPECT_TRUE(FTable->Active());
  EXPECT_EQ(FTable->StoredCount(), 4);
}

// Loading must refuse the file with an error naming it and leave the table as it was.
void ExpectRefused(TMemTable &table, const std::string &path, const std::string &wanted,
                   const std::string &label) {
  // Only the count is compared here; a caller that cares about the contents checks them itself.
  const int before = table.StoredCount();
  try {
    table.LoadFromFile(path);
    // A non-fatal failure lets the long loops of damaged files go on and report each accepted one.
    ADD_FAILURE() << label << ": file accepted";
  } catch (const EMemTableError &error) {
    const std::string message = error.what();
    EXPECT_NE(message.find("\"" + path + "\""), std::string::npos) << label << ": " << message;
    EXPECT_NE(message.find(wanted), std::string::npos) << label << ": " << message;
  }
  EXPECT_EQ(table.StoredCount(), before) << label;
}

TEST_F(MemTableFileTest, DamagedFilesAreRefused) {
  const std::string good = FDir.File("good.tbl");
  FTable->SaveToFile(good);
  const std::string bytes = zepltest::ReadFile(good);
  const std::string bad = FDir.File("bad.tbl");
  auto target = MakeTable();
  target->Open();
  AddRow(*target, std::string("keep"), std::int32_t{1}, true);

  for (std::size_t length = 0; length < bytes.size(); ++length) {
    WriteBytes(bad, bytes.substr(0, length));
    ExpectRefused(*target, bad, "File", "truncated to " + std::to_string(length));
  }
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    for (int bit = 0; bit < 8; ++bit) {
      std::string flipped = bytes;
      flipped[at] = static_cast<char>(flipped[at] ^ (1 << bit));
      WriteBytes(bad, flipped);
      ExpectRefused(*target, bad, "File",
                    "bit " + std::to_string(bit) + " of byte " + std::to_string(at));
    }
  }
  WriteBytes(bad, bytes + "x");
  ExpectRefused(*target, bad, "is damaged", "trailing byte");
  EXPECT_EQ(std::get<std::string>(target->ValueAt(0, 0)), "keep");
}

TEST_F(MemTableFileTest, ForeignFilesAreRefused) {
  auto target = MakeTable();
  target->Open();
  const std::string path = FDir.File("foreign");
  WriteBytes(path, "SELECT * FROM CUSTOMER\n");
  ExpectRefused(*target, path, "is not a table file", "text file");
  WriteBytes(path, "");
  ExpectRefused(*target, path, "is not a table file", "empty file");

  std::string newer = "ZEPLMTAB";
  newer += std::string("\x02\x00\x00\x00", 4) + std::string(16, '\0');
  WriteBytes(path, newer);
  ExpectRefused(*target, path, "has table file version 2", "later version");

  TMemTable other("Other");
  other.AddField("Text", TMemFieldType::Text, 299);
  other.AddField("Number", TMemFieldType::Integer);
  other.AddField("Flag", TMemFieldType::Boolean);
  other.Open();
  other.SaveToFile(path);
  ExpectRefused(*target, path, "holds a table with other fields", "other table");

  ExpectRefused(*target, FDir.File("missing.tbl"), "Cannot open file", "missing file");
}

} // namespace

namespace {

// A field widened from 31 to 252 bytes, as the join fields were for Firebird 4's names.
std::unique_ptr<TMemTable> NameTable(int size, int fileSize) {
  auto table = std::make_unique<TMemTable>("Names");
  TMemField &name = table->AddField("Name", TMemFieldType::Text, size);
  if (fileSize != 0)
    name.SetFileSize(fileSize);
  table->AddField("Number", TMemFieldType::Integer);
  table->Open();
  return table;
}

void AddName(TMemTable &table, const std::string &name) {
  table.Append();
  table.FieldByName("Name").SetAsString(name);
  table.FieldByName("Number").SetAsInteger(7);
  table.Post();
}

TEST(MemTableWidenedField, FilesKeepTheNarrowSizeWhileEveryValueFitsAndBothSizesAreRead) {
  const std::string shortName = "CUSTNO";
  const std::string longName(63, 'L');
  auto narrow = NameTable(31, 0);
  auto wide = NameTable(252, 31);
  AddName(*narrow, shortName);
  AddName(*wide, shortName);
  // Short values only: the very bytes the narrow field wrote.
  EXPECT_EQ(wide->SaveToBytes(), narrow->SaveToBytes());

  // A file of the narrow field is read by the widened one.
  auto reader = NameTable(252, 31);
  reader->LoadFromBytes(narrow->SaveToBytes(), "old.tbl");
  EXPECT_EQ(reader->FieldByName("Name").AsString(), shortName);

  // A long value: the file declares the whole size, and reads back.
  AddName(*wide, longName);
  const std::string wideBytes = wide->SaveToBytes();
  EXPECT_NE(wideBytes.find(std::string("\xFC\x00\x00\x00", 4)), std::string::npos);
  reader->LoadFromBytes(wideBytes, "new.tbl");
  reader->Last();
  EXPECT_EQ(reader->FieldByName("Name").AsString(), longName);

  // The narrow field refuses such a file as a table with other fields.
  try {
    narrow->LoadFromBytes(wideBytes, "new.tbl");
    ADD_FAILURE() << "the narrow table read a file of the wide one";
  } catch (const std::exception &error) {
    EXPECT_NE(std::string(error.what()).find("holds a table with other fields"), std::string::npos)
        << error.what();
  }
}

TEST(MemTableWidenedField, AValueLongerThanTheSizeItsFileDeclaresIsRefused) {
  // A file that declares the narrow size but holds a longer text is damaged, although the
  // field itself could hold the text.
  auto wide = NameTable(252, 31);
  AddName(*wide, std::string(40, 'L'));
  std::string bytes = wide->SaveToBytes();
  const std::string declared("\xFC\x00\x00\x00", 4);
  const std::size_t at = bytes.find(declared);
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, 4, std::string("\x1F\x00\x00\x00", 4));
  // The checksum (CRC-32 of zip) over everything before it, as a writer would make it.
  std::uint32_t crc = 0xFFFFFFFFU;
  for (std::size_t i = 0; i + 4 < bytes.size(); ++i) {
    crc ^= static_cast<unsigned char>(bytes[i]);
    for (int k = 0; k < 8; ++k)
      crc = (crc & 1U) ? 0xEDB88320U ^ (crc >> 1) : crc >> 1;
  }
  crc ^= 0xFFFFFFFFU;
  for (int k = 0; k < 4; ++k)
    bytes[bytes.size() - 4 + static_cast<std::size_t>(k)] = static_cast<char>(crc >> (8 * k));
  auto reader = NameTable(252, 31);
  try {
    reader->LoadFromBytes(bytes, "forged.tbl");
    ADD_FAILURE() << "a text longer than its file's declared size was read";
  } catch (const std::exception &error) {
    EXPECT_NE(std::string(error.what()).find("bad text in field 'Name'"), std::string::npos)
        << error.what();
  }
}

} // namespace
