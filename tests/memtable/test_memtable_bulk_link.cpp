// TMemTable: the bulk load, and the view of a linked table as rows of both tables are
// added, edited, re-ordered and removed (the detail finds its rows through an index
// that these changes must keep right).
#include "TMemTable.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

std::string Text(const TMemValue &value) {
  return std::holds_alternative<std::string>(value) ? std::get<std::string>(value) : "<null>";
}

// Values of one field over the view, read without moving the current row.
Names Column(const TMemTable &table, int field) {
  Names names;
  for (int i = 0; i < table.ViewCount(); ++i)
    names.push_back(Text(table.ValueAt(i, field)));
  return names;
}

// --- Bulk load ---

class BulkLoadTest : public testing::Test {
protected:
  BulkLoadTest() : FTable("Items") {
    FTable.AddField("Name", TMemFieldType::Text, 10, true);
    FTable.AddField("Pos", TMemFieldType::Integer);
    FTable.AddField("Flag", TMemFieldType::Boolean);
    FTable.Open();
  }

  TMemTable FTable;
};

TEST_F(BulkLoadTest, StoresConvertedRowsAfterTheStoredOnesAndStandsAtTheFirstRow) {
  FTable.Append();
  FTable.FieldByName("Name").SetAsString("old");
  FTable.Post();
  int events = 0;
  FTable.OnNewRecord = [&](TMemTable &) { ++events; };
  FTable.BeforePost = [&](TMemTable &) { ++events; };
  FTable.OnFilterRecord = [](TMemTable &t) { return t.FieldByName("Pos").AsInteger() != 9; };
  FTable.SetFiltered(true);
  FTable.Insert();
  FTable.FieldByName("Name").SetAsString("pending");
  events = 0;
  std::vector<TMemChange> heard;
  FTable.Subscribe([&](TMemTable &, TMemChange change) { heard.push_back(change); });

  FTable.AppendRows({{std::string("a"), std::string("7"), std::string("true")},
                     {std::string("hidden"), std::int32_t{9}, TMemValue{}},
                     {std::int32_t{12}, TMemValue{}, std::int32_t{0}}});

  EXPECT_EQ(events, 1) << "only the pending insert was stored with its event";
  EXPECT_EQ(FTable.StoredCount(), 5);
  EXPECT_EQ(Column(FTable, 0), (Names{"pending", "old", "a", "12"})) << "the filter decides";
  EXPECT_EQ(FTable.ValueAt(2, 1), TMemValue{std::int32_t{7}});
  EXPECT_EQ(FTable.ValueAt(2, 2), TMemValue{true});
  EXPECT_EQ(FTable.ValueAt(3, 2), TMemValue{false});
  EXPECT_EQ(FTable.RecNo(), 0);
  EXPECT_TRUE(FTable.Bof());
  EXPECT_FALSE(FTable.Eof());
  EXPECT_EQ(heard, (std::vector<TMemChange>{TMemChange::State, TMemChange::Data, TMemChange::Data,
                                            TMemChange::Scroll}))
      << "the pending insert's store, then one Data and one Scroll for the load";

  FTable.AppendRows({});
  EXPECT_EQ(FTable.StoredCount(), 5);
}

TEST_F(BulkLoadTest, RefusedRowStoresNone) {
  struct TCase {
    std::vector<std::vector<TMemValue>> Rows;
    const char *Message;
  };
  const std::vector<TCase> cases = {
      {{{std::string("a"), TMemValue{}, TMemValue{}}, {std::string("b"), TMemValue{}}},
       "Items: Row 1 has 2 values for 3 fields"},
      {{{std::string("a"), TMemValue{}, TMemValue{}}, {std::string(""), TMemValue{}, TMemValue{}}},
       "Items: Field 'Name' must have a value"},
      {{{std::string("0123456789X"), TMemValue{}, TMemValue{}}},
       "Items: Field 'Name' holds at most 10 characters; the text has 11"},
      {{{std::string("a"), std::string("x1"), TMemValue{}}},
       "Items: 'x1' is not a valid integer value for field 'Pos'"},
  };
  for (const TCase &c : cases) {
    try {
      FTable.AppendRows(c.Rows);
      ADD_FAILURE() << "stored rows that should be refused: " << c.Message;
    } catch (const EMemTableError &error) {
      EXPECT_STREQ(error.what(), c.Message);
    }
    EXPECT_EQ(FTable.StoredCount(), 0) << c.Message;
  }
  FTable.SetReadOnly(true);
  EXPECT_THROW(FTable.AppendRows({{std::string("a"), TMemValue{}, TMemValue{}}}), EMemTableError);
  FTable.SetReadOnly(false);
  FTable.Close();
  EXPECT_THROW(FTable.AppendRows({{std::string("a"), TMemValue{}, TMemValue{}}}), EMemTableError);
}

// --- Deferred values ---

// A deferred field stores the token it was loaded with and fetches each row's value once,
// when something first reads it; a failed fetch raises its error and tries again later.
TEST(DeferredValues, FetchOnFirstReadOnceAndKeepTheTokenWhenAFetchFails) {
  TMemTable table("Blobs");
  table.AddField("Name", TMemFieldType::Text, 10, true);
  table.AddField("Body", TMemFieldType::Text, 20);
  std::vector<std::string> fetched;
  bool failing = false;
  table.SetDeferred("Body", [&](const TMemValue &token) -> TMemValue {
    const std::string id = std::get<std::string>(token);
    if (failing)
      throw EMemTableError("cannot read " + id);
    fetched.push_back(id);
    return id == "empty" ? std::string() : "body of " + id;
  });
  table.Open();
  table.AppendRows({{std::string("a"), std::string("t1")},
                    {std::string("b"), TMemValue{}},
                    {std::string("c"), std::string("t3")},
                    {std::string("d"), std::string("empty")}});
  EXPECT_TRUE(fetched.empty()) << "nothing is fetched by the load";

  TMemField &body = table.FieldByName("Body");
  EXPECT_EQ(body.AsString(), "body of t1");
  EXPECT_EQ(body.AsString(), "body of t1");
  EXPECT_EQ(fetched, Names{"t1"}) << "a value is fetched once";
  table.Next();
  EXPECT_TRUE(body.IsNull()) << "a null stays null without a fetch";
  EXPECT_EQ(Text(table.ValueAt(3, body.Index())), "<null>") << "an empty content reads null";

  failing = true;
  try {
    (void)table.ValueAt(2, body.Index());
    ADD_FAILURE() << "a failed fetch gave a value";
  } catch (const EMemTableError &error) {
    EXPECT_STREQ(error.what(), "cannot read t3");
  }
  EXPECT_THROW(table.Locate("Body", std::string("body of t3")), EMemTableError);
  failing = false;
  EXPECT_TRUE(table.Locate("Body", std::string("body of t3"))) << "the token was kept";
  EXPECT_EQ(table.FieldByName("Name").AsString(), "c");
  EXPECT_EQ(fetched, (Names{"t1", "empty", "t3"}));

  zepltest::TempDir dir;
  table.SaveToFile(dir.File("blobs.tbl"));
  TMemTable copy("Copy");
  copy.AddField("Name", TMemFieldType::Text, 10, true);
  copy.AddField("Body", TMemFieldType::Text, 20);
  copy.Open();
  copy.LoadFromFile(dir.File("blobs.tbl"));
  EXPECT_EQ(Column(copy, 1), (Names{"body of t1", "<null>", "body of t3", "<null>"}))
      << "the file holds fetched values, never tokens";
}

// --- Linked tables ---

// Master rows keyed k1, k2, ...; detail rows named uniquely, with a key and a position.
class LinkTest : public testing::Test {
protected:
  LinkTest() : FMaster("Master"), FDetail("Detail") {
    FMaster.AddField("Key", TMemFieldType::Text, 5);
    FDetail.AddField("Name", TMemFieldType::Text, 10, true);
    FDetail.AddField("Key", TMemFieldType::Text, 5);
    FDetail.AddField("Pos", TMemFieldType::Integer);
    FMaster.Open();
    FDetail.Open();
    FDetail.SetMasterLink(FMaster, "Key", "Key");
  }

  void AddMaster(const std::string &key) {
    FMaster.Append();
    FMaster.FieldByName("Key").SetAsString(key);
    FMaster.Post();
  }
  void AddDetail(const std::string &name, int pos = 0) {
    FDetail.Append();
    FDetail.FieldByName("Name").SetAsString(name);
    FDetail.FieldByName("Pos").SetAsInteger(pos);
    FDetail.Post();
  }
  // Makes the master row of a key current; the detail follows.
  void Show(const std::string &key) { ASSERT_TRUE(FMaster.Locate("Key", key)) << key; }
  Names DetailNames() const { return Column(FDetail, 0); }
  std::string DetailCurrent() const { return FDetail.FieldByName("Name").AsString(); }

  TMemTable FMaster;
  TMemTable FDetail;
};

TEST_F(LinkTest, DetailViewKeepsStoredOrderThroughInsertsEditsSortsAndDeletes) {
  AddMaster("k1");
  AddDetail("a", 3);
  AddDetail("b", 1);
  AddMaster("k2");
  AddDetail("x", 2);
  Show("k1");
  FDetail.Last();
  FDetail.Insert();
  FDetail.FieldByName("Name").SetAsString("c");
  FDetail.Post();
  EXPECT_EQ(DetailNames(), (Names{"a", "c", "b"}));

  // A row that changes its key leaves the view and joins the other key's rows at its
  // stored place, not at their end.
  FDetail.First();
  FDetail.Edit();
  FDetail.FieldByName("Key").SetAsString("k2");
  FDetail.Post();
  EXPECT_EQ(DetailNames(), (Names{"c", "b"}));
  EXPECT_EQ(DetailCurrent(), "c") << "the following row takes the place of the row that left";
  Show("k2");
  EXPECT_EQ(DetailNames(), (Names{"a", "x"}));
  FDetail.UpdateStored(*FDetail.FindStored("Name", std::string("b")), "Key", std::string("k2"));
  EXPECT_EQ(DetailNames(), (Names{"a", "b", "x"}));
  EXPECT_EQ(DetailCurrent(), "a");

  FDetail.SortOn("Pos");
  EXPECT_EQ(DetailNames(), (Names{"b", "x", "a"}));
  Show("k1");
  EXPECT_EQ(DetailNames(), (Names{"c"}));
  Show("k2");
  EXPECT_EQ(DetailNames(), (Names{"b", "x", "a"}));

  FDetail.Locate("Name", std::string("x"));
  FDetail.Delete();
  EXPECT_EQ(DetailCurrent(), "a");
  FDetail.DeleteStored(*FDetail.FindStored("Name", std::string("c")));
  FDetail.Insert();
  FDetail.Cancel();
  Show("k1");
  EXPECT_TRUE(FDetail.IsEmpty()) << "neither the deleted row nor the dropped insert is left";
  Show("k2");
  EXPECT_EQ(DetailNames(), (Names{"b", "a"}));

  // The master's key changes: edited, then stored, then its row removed.
  FMaster.Edit();
  FMaster.FieldByName("Key").SetAsString("k1");
  EXPECT_TRUE(FDetail.IsEmpty());
  FMaster.Cancel();
  EXPECT_EQ(DetailNames(), (Names{"b", "a"}));
  FMaster.Edit();
  FMaster.FieldByName("Key").SetAsString("k3");
  FMaster.Post();
  EXPECT_TRUE(FDetail.IsEmpty());
  AddDetail("z");
  FMaster.First();
  FMaster.Delete();
  EXPECT_EQ(DetailNames(), (Names{"z"})) << "the detail follows the master's next row";

  // Whole-table changes: the rows are new, and so is what the view finds.
  FDetail.EmptyTable();
  EXPECT_TRUE(FDetail.IsEmpty());
  FDetail.AppendRows({{std::string("p"), std::string("k3"), TMemValue{}},
                      {std::string("q"), std::string("k9"), TMemValue{}},
                      {std::string("r"), std::string("k3"), TMemValue{}}});
  EXPECT_EQ(DetailNames(), (Names{"p", "r"}));
  EXPECT_TRUE(FDetail.Bof());
}

TEST_F(LinkTest, DetailViewFindsTheRowsOfALoadedFile) {
  zepltest::TempDir dir;
  const std::string file = dir.File("detail.tbl");
  AddMaster("k1");
  AddMaster("k2");
  AddDetail("y");
  Show("k1");
  AddDetail("a");
  FDetail.SaveToFile(file);
  FDetail.EmptyTable();
  Show("k2");
  EXPECT_TRUE(FDetail.IsEmpty());
  FDetail.LoadFromFile(file);
  EXPECT_EQ(DetailNames(), (Names{"y"}));
  Show("k1");
  EXPECT_EQ(DetailNames(), (Names{"a"}));
}

TEST_F(LinkTest, MasterBulkLoadMovesTheDetailToTheFirstMasterRow) {
  AddMaster("k1");
  AddDetail("a");
  AddMaster("k2");
  AddDetail("b");
  EXPECT_EQ(DetailNames(), (Names{"b"}));
  FMaster.AppendRows({{std::string("k1")}});
  EXPECT_EQ(DetailNames(), (Names{"a"}));
}

// The detail follows the master's current row, not a row that the master's handlers
// read or store: removing a stored master row whose handler removes that row's details
// and selects the detail's view again leaves the detail where it stands.
TEST_F(LinkTest, DetailKeepsFollowingTheCurrentMasterRowWhileAnotherIsRemoved) {
  AddMaster("k1");
  AddDetail("a");
  AddDetail("b");
  AddMaster("k2");
  AddDetail("x");
  Names seen;
  FMaster.BeforeDelete = [&](TMemTable &master) {
    const std::string key = master.FieldByName("Key").AsString();
    while (auto row = FDetail.FindStored("Key", key))
      FDetail.DeleteStored(*row);
    FDetail.Refresh();
    seen = DetailNames();
  };
  Show("k1");
  FDetail.Last();
  FMaster.DeleteStored(*FMaster.FindStored("Key", std::string("k2")));
  EXPECT_EQ(FDetail.StoredCount(), 2);
  EXPECT_EQ(seen, (Names{"a", "b"}));
  EXPECT_EQ(DetailNames(), (Names{"a", "b"}));
  EXPECT_EQ(DetailCurrent(), "b") << "the master's current row did not change";
}

// Deleting a master row that is being edited drops the edit first: the master's value
// is the stored one again, and the detail shows its rows when the handler runs.
TEST_F(LinkTest, DeletingAnEditedMasterRowShowsItsStoredRowsToTheHandler) {
  AddMaster("k1");
  AddDetail("a");
  AddMaster("k2");
  AddDetail("x");
  AddDetail("y");
  Names seen;
  FMaster.BeforeDelete = [&](TMemTable &) { seen = DetailNames(); };
  Show("k1");
  FMaster.Edit();
  FMaster.FieldByName("Key").SetAsString("k2");
  EXPECT_EQ(DetailNames(), (Names{"x", "y"}));
  FMaster.Delete();
  EXPECT_EQ(seen, (Names{"a"}));
  EXPECT_EQ(DetailNames(), (Names{"x", "y"}));
}

// Random inserts, appends, key edits, stored updates, deletes and master moves against a
// plain list of the stored rows: after every step the detail shows exactly the rows of
// the master's key, in stored order.
TEST_F(LinkTest, DetailViewMatchesTheStoredRowsOfTheMastersKeyAfterRandomChanges) {
  const Names keys = {"k0", "k1", "k2", "k3"};
  for (const std::string &key : keys)
    AddMaster(key);
  struct TStored {
    std::string Name;
    std::string Key;
  };
  std::vector<TStored> stored; // the detail's rows in stored order
  auto place = [&](const std::string &name) {
    return std::find_if(stored.begin(), stored.end(),
                        [&](const TStored &row) { return row.Name == name; });
  };
  std::mt19937 random(20240611);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  int next = 0;
  for (int step = 0; step < 3000; ++step) {
    const std::string masterKey = FMaster.FieldByName("Key").AsString();
    const bool hasCurrent = !FDetail.IsEmpty();
    const std::string current = hasCurrent ? DetailCurrent() : std::string();
    switch (pick(7)) {
    case 0:
    case 1: { // a new row before the current one, or appended
      const std::string name = "n" + std::to_string(next++);
      const bool insert = pick(2) == 0 && hasCurrent;
      if (insert)
        FDetail.Insert();
      else
        FDetail.Append();
      FDetail.FieldByName("Name").SetAsString(name);
      FDetail.Post();
      stored.insert(insert ? place(current) : stored.end(), {name, masterKey});
      break;
    }
    case 2: // the current row moves to another key
      if (hasCurrent) {
        const std::string key = keys[static_cast<std::size_t>(pick(4))];
        FDetail.Edit();
        FDetail.FieldByName("Key").SetAsString(key);
        FDetail.Post();
        place(current)->Key = key;
      }
      break;
    case 3: // any stored row moves to another key
      if (!stored.empty()) {
        TStored &row = stored[static_cast<std::size_t>(pick(static_cast<int>(stored.size())))];
        row.Key = keys[static_cast<std::size_t>(pick(4))];
        FDetail.UpdateStored(*FDetail.FindStored("Name", row.Name), "Key", row.Key);
      }
      break;
    case 4:
      if (hasCurrent) {
        FDetail.Delete();
        stored.erase(place(current));
      } else if (!stored.empty()) {
        const auto row = stored.begin() + pick(static_cast<int>(stored.size()));
        FDetail.DeleteStored(*FDetail.FindStored("Name", row->Name));
        stored.erase(row);
      }
      break;
    case 5: { // the detail moves within its view
      if (hasCurrent)
        FDetail.MoveTo(pick(FDetail.ViewCount()));
      break;
    }
    default: {
      const int before = FMaster.RecNo();
      FMaster.MoveTo(pick(FMaster.ViewCount()));
      if (FMaster.RecNo() != before) {
        EXPECT_TRUE(FDetail.Bof()) << "the detail stands at its first row, step " << step;
      }
      break;
    }
    }
    const std::string key = FMaster.FieldByName("Key").AsString();
    Names expected;
    for (const TStored &row : stored)
      if (row.Key == key)
        expected.push_back(row.Name);
    ASSERT_EQ(DetailNames(), expected) << "step " << step;
    ASSERT_EQ(FDetail.StoredCount(), static_cast<int>(stored.size()));
  }
}

} // namespace
