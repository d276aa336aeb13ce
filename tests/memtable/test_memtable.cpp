// TMemTable: cursor states, stored order, editing rules, events, view restrictions and
// notification.
#include "TMemTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// A table of named rows: Name (text 10, required), Pos (integer), Flag (Boolean).
class MemTableTest : public testing::Test {
protected:
  // Name is added first and so is column 0, which ViewNames relies on. The table is left closed,
  // and each test opens it when it needs to.
  MemTableTest() : Table("Items") {
    Table.AddField("Name", TMemFieldType::Text, 10, true);
    Table.AddField("Pos", TMemFieldType::Integer);
    Table.AddField("Flag", TMemFieldType::Boolean);
  }

  // Needs an open table. It goes through Append and Post, so handlers set at that time run, and
  // the added row becomes current. Without a second argument Pos is stored as 0, not as null.
  void Add(const std::string &name, int pos = 0) {
    Table.Append();
    Table.FieldByName("Name").SetAsString(name);
    Table.FieldByName("Pos").SetAsInteger(pos);
    Table.Post();
  }

  std::string Current() { return Table.FieldByName("Name").AsString(); }

  // Names of the view in order, read without moving the current row.
  std::vector<std::string> ViewNames() {
    std::vector<std::string> names;
    for (int i = 0; i < Table.ViewCount(); ++i) {
      // A null value holds no string in the variant, so it is listed as "<null>" and can be told
      // from an empty text.
      TMemValue value = Table.ValueAt(i, 0);
      names.push_back(std::holds_alternative<std::string>(value) ? std::get<std::string>(value)
                                                                 : "<null>");
    }
    return names;
  }

  // googletest builds a new fixture for each test, so rows, handlers and filters do not carry
  // over.
  TMemTable Table;
};

using Names = std::vector<std::string>;

// Bof and Eof tell how the cursor got where it is, not just where it stands. First and Last set
// them, and so does a step that finds no further row; a step that reaches a row clears them. An
// empty or closed table reports both.
TEST_F(MemTableTest, BofAndEofFollowTheCursor) {
  EXPECT_TRUE(Table.Bof());
  EXPECT_TRUE(Table.Eof());
  // On a closed table the two flags can be read, but moving the cursor is an error.
  EXPECT_THROW(Table.First(), EMemTableError);
  Table.Open();
  EXPECT_TRUE(Table.Bof());
  EXPECT_TRUE(Table.Eof());
  Table.Next();
  EXPECT_TRUE(Table.Eof());

  Add("a");
  Add("b");
  Add("c");
  Table.First();
  EXPECT_TRUE(Table.Bof());
  EXPECT_FALSE(Table.Eof());
  EXPECT_EQ(Current(), "a");
  Table.Next();
  Table.Next();
  EXPECT_EQ(Current(), "c");
  EXPECT_FALSE(Table.Bof());
  EXPECT_FALSE(Table.Eof()) << "reaching the last row by Next is not the end yet";
  Table.Next();
  EXPECT_TRUE(Table.Eof());
  EXPECT_EQ(Current(), "c") << "the last row stays current past the end";
  Table.Next();
  EXPECT_EQ(Current(), "c");
  // The cursor still stands on "c" although Eof is set, so one step back reaches "b" and does not
  // stop at "c" first.
  Table.Prior();
  EXPECT_FALSE(Table.Eof());
  EXPECT_EQ(Current(), "b");
  Table.Prior();
  EXPECT_FALSE(Table.Bof()) << "a step back that found a row is not the start";
  Table.Prior();
  EXPECT_TRUE(Table.Bof());
  EXPECT_EQ(Current(), "a");
  Table.Last();
  EXPECT_TRUE(Table.Eof());
  EXPECT_FALSE(Table.Bof());

  Table.Close();
  EXPECT_TRUE(Table.Bof());
  EXPECT_TRUE(Table.Eof());
  EXPECT_EQ(Table.RecordCount(), 0);
  Table.Open();
  EXPECT_EQ(Table.RecordCount(), 0) << "closing discards the rows";
}

TEST_F(MemTableTest, InsertGoesBeforeTheCurrentRowAppendAtTheEnd) {
  Table.Open();
  // Each Insert goes in front of the row stored just before, which has stayed current, so the
  // names end up in reverse order.
  for (const char *name : {"A", "B", "C"}) {
    Table.Insert();
    Table.FieldByName("Name").SetAsString(name);
    Table.Post();
    EXPECT_EQ(Current(), name) << "the new row becomes current";
  }
  EXPECT_EQ(ViewNames(), (Names{"C", "B", "A"}));

  Table.Last();
  Table.Insert();
  // RecNo counts from 0. In C, B, A the last row has index 2; the new row takes that index and
  // pushes A to 3.
  EXPECT_EQ(Table.RecNo(), 2) << "the row being inserted has its place in the view";
  EXPECT_EQ(Table.RecordCount(), 3) << "and is not counted before it is stored";
  Table.FieldByName("Name").SetAsString("D");
  Table.Post();
  Table.Append();
  Table.FieldByName("Name").SetAsString("E");
  Table.Post();
  EXPECT_EQ(ViewNames(), (Names{"C", "B", "D", "A", "E"}));
  EXPECT_EQ(Table.RecordCount(), 5);
}

TEST_F(MemTableTest, MovingStoresAPendingChangeAndDropsAnUntouchedNewRow) {
  Table.Open();
  Add("a");
  Add("b");
  Table.First();
  Table.Edit();
  Table.FieldByName("Name").SetAsString("a2");
  // Leaving a changed row posts it first and then moves, so no explicit Post is needed to keep
  // "a2".
  Table.Next();
  EXPECT_EQ(Table.State(), TMemState::Browse);
  EXPECT_EQ(ViewNames(), (Names{"a2", "b"}));

  int newRecords = 0;
  Table.OnNewRecord = [&](TMemTable &t) {
    ++newRecords;
    t.FieldByName("Pos").SetAsInteger(7);
  };
  Table.Insert();
  EXPECT_FALSE(Table.Modified()) << "values set by the new-record event are no user change";
  Table.First();
  EXPECT_EQ(ViewNames(), (Names{"a2", "b"})) << "an untouched new row is dropped";
  EXPECT_EQ(Current(), "a2");

  Table.Last();
  Table.Insert();
  Table.FieldByName("Name").SetAsString("c");
  // Locate counts as a move too: it stores the pending "c" in front of "b", where Last had left
  // the cursor, and then goes to "a2".
  Table.Locate("Name", std::string("a2"));
  EXPECT_EQ(ViewNames(), (Names{"a2", "c", "b"}));
  EXPECT_EQ(Current(), "a2");
  // One call for each of the two Inserts since the handler was set; the dropped row counts as
  // well.
  EXPECT_EQ(newRecords, 2);

  Table.Next();
  EXPECT_EQ(Table.FieldByName("Pos").AsInteger(), 7);
  Table.Edit();
  Table.FieldByName("Pos").SetAsInteger(8);
  Table.Cancel();
  EXPECT_EQ(Table.FieldByName("Pos").AsInteger(), 7) << "Cancel abandons the change";
}

TEST_F(MemTableTest, EditOnAnEmptyViewStartsAnInsert) {
  Table.Open();
  bool newRecord = false;
  Table.OnNewRecord = [&](TMemTable &) { newRecord = true; };
  // With no row to edit, the call takes the whole insert path, including the new-record event.
  Table.Edit();
  EXPECT_EQ(Table.State(), TMemState::Insert);
  EXPECT_TRUE(newRecord);
}

// The required check comes before the BeforePost event, so a handler there cannot supply a missing
// required value. A failure in either leaves the row in editing, where the user can correct or
// cancel it.
TEST_F(MemTableTest, PostChecksRequiredFieldsBeforeBeforePost) {
  Table.Open();
  int beforePost = 0;
  Table.BeforePost = [&](TMemTable &) { ++beforePost; };
  Table.Insert();
  Table.FieldByName("Pos").SetAsInteger(1);
  try {
    Table.Post();
    FAIL() << "a row without its required field was stored";
  } catch (const EMemTableError &error) {
    EXPECT_STREQ(error.what(), "Items: Field 'Name' must have a value");
  }
  EXPECT_EQ(beforePost, 0);
  EXPECT_EQ(Table.State(), TMemState::Insert) << "the row stays in editing";
  Table.FieldByName("Name").SetAsString("");
  EXPECT_THROW(Table.Post(), EMemTableError) << "an empty text is no value";

  // A handler refuses a row by throwing; the exception reaches the caller of Post and the row is
  // not stored.
  Table.BeforePost = [](TMemTable &) { throw EMemTableError("refused"); };
  Table.FieldByName("Name").SetAsString("x");
  EXPECT_THROW(Table.Post(), EMemTableError);
  EXPECT_EQ(Table.State(), TMemState::Insert);
  Table.Cancel();
  EXPECT_EQ(Table.RecordCount(), 0);
  EXPECT_TRUE(Table.Eof());
}

TEST_F(MemTableTest, FailingNewRecordEventCancelsTheInsert) {
  Table.Open();
  Add("a");
  // An exception from the new-record event undoes the insert: the error reaches the caller, the
  // half-made row is gone and the former row is current again.
  Table.OnNewRecord = [](TMemTable &) { throw EMemTableError("no"); };
  EXPECT_THROW(Table.Insert(), EMemTableError);
  EXPECT_EQ(Table.State(), TMemState::Browse);
  EXPECT_EQ(ViewNames(), (Names{"a"}));
  EXPECT_EQ(Current(), "a");
}

TEST_F(MemTableTest, DeleteRunsItsEventsAndMovesToTheFollowingRow) {
  Table.Open();
  try {
    Table.Delete();
    FAIL() << "deleting from an empty table succeeded";
  } catch (const EMemTableError &error) {
    EXPECT_STREQ(error.what(), "Items: Cannot perform this operation on an empty dataset");
  }
  Add("a");
  Add("b");
  Add("c");
  std::vector<std::string> events;
  Table.BeforeDelete = [&](TMemTable &t) {
    events.push_back("before " + t.FieldByName("Name").AsString());
  };
  // Runs when the cursor has already moved, so it reads the row that follows and not the deleted
  // one. Deleting "b" therefore logs "before b" and then "after c".
  Table.AfterDelete = [&](TMemTable &t) {
    events.push_back("after " + t.FieldByName("Name").AsString());
  };
  Table.Locate("Name", std::string("b"));
  Table.Delete();
  EXPECT_EQ(Current(), "c");
  Table.Delete();
  EXPECT_EQ(Current(), "a") << "with no following row the preceding one is current";
  EXPECT_EQ(events, (Names{"before b", "after c", "before c", "after a"}));

  // Throwing here stops the deletion before the row is touched.
  Table.BeforeDelete = [](TMemTable &) { throw EMemTableError("kept"); };
  EXPECT_THROW(Table.Delete(), EMemTableError);
  EXPECT_EQ(Table.RecordCount(), 1);
  Table.BeforeDelete = nullptr;
  Table.Delete();
  EXPECT_TRUE(Table.Bof());
  EXPECT_TRUE(Table.Eof());
}

TEST_F(MemTableTest, FieldsAreFoundWithoutRegardToCaseAndNullsReadEmpty) {
  Table.Open();
  Table.Append();
  // Comparing addresses shows that both spellings lead to the same field object, not to two equal
  // ones.
  EXPECT_EQ(&Table.FieldByName("NAME"), &Table.FieldByName("name"));
  EXPECT_EQ(Table.FindField("nope"), nullptr);
  EXPECT_THROW(Table.FieldByName("nope"), EMemTableError);
  EXPECT_TRUE(Table.FieldByName("pos").IsNull());
  EXPECT_EQ(Table.FieldByName("pos").AsInteger(), 0);
  EXPECT_EQ(Table.FieldByName("flag").AsBoolean(), false);
  EXPECT_EQ(Table.FieldByName("name").AsString(), "");

  Table.FieldByName("name").SetAsString("42");
  EXPECT_EQ(Table.FieldByName("name").AsInteger(), 42) << "a text read as a number";
  Table.FieldByName("pos").SetAsString("-5");
  EXPECT_EQ(Table.FieldByName("pos").AsInteger(), -5);
  // The whole text must be a number; "5x" is refused instead of being read as 5.
  EXPECT_THROW(Table.FieldByName("pos").SetAsString("5x"), EMemTableError);
  Table.FieldByName("flag").SetAsBoolean(true);
  EXPECT_EQ(Table.FieldByName("flag").AsString(), "True");
  Table.FieldByName("flag").Clear();
  EXPECT_TRUE(Table.FieldByName("flag").IsNull());
  Table.Post();
  EXPECT_THROW(Table.FieldByName("pos").SetAsInteger(1), EMemTableError)
      << "fields are written only while editing";
}

TEST_F(MemTableTest, TooLongTextIsRefusedNamingFieldAndLimit) {
  Table.Open();
  Table.Append();
  // Ten characters are exactly the limit and are accepted.
  Table.FieldByName("Name").SetAsString("0123456789");
  try {
    Table.FieldByName("Name").SetAsString("0123456789X");
    FAIL() << "an 11-character text was stored in a 10-character field";
  } catch (const EMemTableError &error) {
    EXPECT_STREQ(error.what(), "Items: Field 'Name' holds at most 10 characters; the text has 11");
  }
  EXPECT_EQ(Table.FieldByName("Name").AsString(), "0123456789") << "the value was not cut";
  // Searching for a text longer than the field finds nothing; it neither throws nor matches the
  // first ten characters.
  EXPECT_FALSE(Table.Locate("Name", std::string("0123456789X")));
}

// The errors about a labelled field's value name the label alone; the others name the
// table and the field.
TEST(MemTableLabels, ValueErrorsNameTheLabelWhenThereIsOne) {
  for (const bool labelled : {false, true}) {
    TMemTable table("Items");
    TMemField &name = table.AddField("NAME_1", TMemFieldType::Text, 3, true);
    TMemField &count = table.AddField("CNT", TMemFieldType::Integer);
    TMemField &flag = table.AddField("FLG", TMemFieldType::Boolean);
    if (labelled) {
      name.SetDisplayLabel("Name of the item");
      count.SetDisplayLabel("Count");
      flag.SetDisplayLabel("Flag");
    }
    table.Open();
    table.Insert();
    // The cases run in order on one table. The failed Post comes first and leaves the row in
    // editing, which the later assignments need. The text "x%1" looks like a format placeholder
    // and must reach the message unchanged.
    const struct {
      std::function<void()> Action;
      const char *Plain, *Labelled;
    } cases[] = {
        {[&] { table.Post(); }, "Items: Field 'NAME_1' must have a value",
         "Name of the item must have a value"},
        {[&] { name.SetAsString("abcd"); },
         "Items: Field 'NAME_1' holds at most 3 characters; the text has 4",
         "Name of the item holds at most 3 characters; the text has 4"},
        {[&] { count.SetAsString("x%1"); },
         "Items: 'x%1' is not a valid integer value for field 'CNT'",
         "'x%1' is not a valid integer value for Count"},
        {[&] { flag.SetAsString("maybe"); },
         "Items: 'maybe' is not a valid Boolean value for field 'FLG'",
         "'maybe' is not a valid Boolean value for Flag"},
    };
    for (const auto &c : cases) {
      const std::string expected = labelled ? c.Labelled : c.Plain;
      try {
        c.Action();
        // Records the failure without leaving the test, so the remaining cases still run.
        ADD_FAILURE() << "no error: " << expected;
      } catch (const EMemTableError &error) {
        EXPECT_EQ(std::string(error.what()), expected);
      }
    }
  }
}

TEST_F(MemTableTest, FilterRestrictsTheViewAndFollowsRefresh) {
  Table.Open();
  Add("a", 1);
  Add("b", 2);
  Add("c", 3);
  int wanted = 1;
  // The filter reads the captured variable at each call, so changing it later alters the answer
  // but not a view already built. With 1, rows at Pos 1 and 3 pass.
  Table.OnFilterRecord = [&](TMemTable &t) {
    return t.FieldByName("Pos").AsInteger() % 2 == wanted;
  };
  Table.Locate("Name", std::string("c"));
  Table.SetFiltered(true);
  EXPECT_EQ(ViewNames(), (Names{"a", "c"}));
  EXPECT_EQ(Current(), "c") << "a current row still in view stays current";
  EXPECT_EQ(Table.RecordCount(), 2);

  wanted = 0;
  EXPECT_EQ(ViewNames(), (Names{"a", "c"})) << "the view changes only on Refresh";
  Table.Refresh();
  EXPECT_EQ(ViewNames(), (Names{"b"}));
  EXPECT_FALSE(Table.Locate("Name", std::string("a"))) << "Locate searches the view";

  // After the refresh "b" is the sole visible row and so the current one. The new row goes in
  // front of it in stored order too, which gives a, d, b, c once the filter is off.
  Table.Insert();
  Table.FieldByName("Name").SetAsString("d");
  Table.FieldByName("Pos").SetAsInteger(5);
  EXPECT_EQ(ViewNames(), (Names{"d", "b"})) << "a row being inserted is shown";
  // Pos 5 is odd while the filter now wants even values, so the row leaves the view on being
  // stored but still counts in StoredCount.
  Table.Post();
  EXPECT_EQ(ViewNames(), (Names{"b"})) << "once stored, the filter decides";
  EXPECT_EQ(Table.StoredCount(), 4);

  Table.SetFiltered(false);
  EXPECT_EQ(ViewNames(), (Names{"a", "d", "b", "c"}));
}

TEST_F(MemTableTest, SortOnOrdersStoredRowsStablyAndKeepsTheCurrentRow) {
  Table.Open();
  Add("c", 3);
  Add("n", 0);
  Add("a", 1);
  Add("b");
  Add("d", 3);
  Table.Locate("Name", std::string("b"));
  Table.Edit();
  // Add gave "b" the value 0, so it has to be cleared to tell null from zero: null sorts before
  // the 0 of "n".
  Table.FieldByName("Pos").Clear();
  Table.Post();
  Table.Locate("Name", std::string("a"));
  Table.SortOn("POS");
  EXPECT_EQ(ViewNames(), (Names{"b", "n", "a", "c", "d"})) << "null first, ties in stored order";
  EXPECT_EQ(Current(), "a");
  // Sorting happens once and is not kept up. The new row has a null Pos and would sort to the
  // front, yet it stays before "a", where Insert put it.
  Table.Insert();
  Table.FieldByName("Name").SetAsString("x");
  Table.Post();
  EXPECT_EQ(ViewNames(), (Names{"b", "n", "x", "a", "c", "d"}));
}

TEST_F(MemTableTest, StoredRowOperationsReachRowsOutsideTheView) {
  Table.Open();
  Add("a", 1);
  Add("b", 2);
  Add("c", 1);
  Table.OnFilterRecord = [](TMemTable &t) { return t.FieldByName("Pos").AsInteger() == 1; };
  Table.SetFiltered(true);
  Table.Last();
  ASSERT_EQ(Current(), "c");

  std::vector<std::string> seen;
  Table.BeforePost = [&](TMemTable &t) {
    // While a row is being changed, OldValue still gives the stored value, here "b" against the
    // new "b2". Reading it as a string relies on the rows here having a name.
    seen.push_back(std::get<std::string>(t.FieldByName("Name").OldValue()) + "->" +
                   t.FieldByName("Name").AsString());
  };
  Table.BeforeDelete = [&](TMemTable &t) {
    seen.push_back("delete " + t.FieldByName("Name").AsString());
  };
  auto hidden = Table.FindStored("Name", std::string("b"));
  ASSERT_TRUE(hidden.has_value());
  EXPECT_FALSE(Table.FindStored("Name", std::string("B")).has_value()) << "values compare exactly";
  // Changes the row hidden by the filter and runs BeforePost with that row's values, while the
  // cursor stays on "c".
  Table.UpdateStored(*hidden, "Name", std::string("b2"));
  EXPECT_EQ(Current(), "c");
  // The handle found earlier still leads to the same row after its name has changed.
  Table.DeleteStored(*hidden);
  EXPECT_EQ(Current(), "c");
  EXPECT_EQ(seen, (Names{"b->b2", "delete b2"}));
  EXPECT_EQ(Table.StoredCount(), 2);
  // A default-constructed value is null, which the required Name field refuses. The table must be
  // back in Browse after the error.
  EXPECT_THROW(Table.UpdateStored(*Table.FindStored("Name", std::string("a")), "Name", TMemValue{}),
               EMemTableError)
      << "a stored update still checks required fields";
  EXPECT_EQ(Table.State(), TMemState::Browse);
}

TEST(MemTableLink, DetailFollowsTheMastersCurrentRow) {
  TMemTable master("Master");
  master.AddField("Key", TMemFieldType::Text, 5, true);
  TMemTable detail("Detail");
  detail.AddField("Key", TMemFieldType::Text, 5, true);
  detail.AddField("Item", TMemFieldType::Text, 5);
  master.Open();
  // Linked before the detail is opened, with field names in another case than their definitions.
  // The detail then shows just the rows whose key equals that of the master's current row.
  detail.SetMasterLink(master, "KEY", "key");
  detail.Open();
  EXPECT_TRUE(detail.IsEmpty()) << "no master row, no detail rows";

  auto addMaster = [&](const char *key) {
    master.Append();
    master.FieldByName("Key").SetAsString(key);
    master.Post();
  };
  // Sets the item alone. The required Key is filled from the master's current row, or Post would
  // refuse the row.
  auto addDetail = [&](const char *item) {
    detail.Append();
    detail.FieldByName("Item").SetAsString(item);
    detail.Post();
  };
  addMaster("k1");
  addDetail("x1");
  addDetail("x2");
  addMaster("k2");
  EXPECT_TRUE(detail.IsEmpty());
  addDetail("y1");
  EXPECT_EQ(detail.FieldByName("Key").AsString(), "k2")
      << "a new detail row takes the master's key";

  master.First();
  EXPECT_EQ(detail.RecordCount(), 2);
  EXPECT_TRUE(detail.Bof());
  EXPECT_EQ(detail.FieldByName("Item").AsString(), "x1");
  detail.Next();
  detail.Next();
  EXPECT_TRUE(detail.Eof());
  // The master reaches another row, so the detail is selected anew and starts at its first row,
  // which clears the Eof set above.
  master.Next();
  EXPECT_FALSE(detail.Eof()) << "the detail stands at the first row of the new master row";
  EXPECT_EQ(detail.FieldByName("Item").AsString(), "y1");
  // At the last row this step sets the master's Eof but changes no row, so the detail keeps its
  // rows and position.
  master.Next();
  EXPECT_TRUE(master.Eof());
  EXPECT_EQ(detail.FieldByName("Item").AsString(), "y1") << "no move, no re-selection";

  // The row being inserted has no key yet, so no detail row matches until one is set.
  master.Insert();
  EXPECT_TRUE(detail.IsEmpty()) << "a new master row has no detail rows";
  master.FieldByName("Key").SetAsString("k1");
  EXPECT_EQ(detail.RecordCount(), 2) << "the detail follows a changed key at once";
  // Returns the master to "k2", and the detail goes back with it to the single row "y1".
  master.Cancel();
  EXPECT_EQ(detail.FieldByName("Item").AsString(), "y1");
  EXPECT_EQ(detail.StoredCount(), 3);

  // Closing the master empties the detail's view but leaves its three stored rows, which show
  // again once the link is cleared.
  master.Close();
  EXPECT_TRUE(detail.IsEmpty());
  EXPECT_EQ(detail.StoredCount(), 3);

  detail.ClearMasterLink();
  EXPECT_EQ(detail.RecordCount(), 3);
  detail.SetMasterLink(master, "Key", "Key");
  EXPECT_TRUE(detail.IsEmpty()) << "linking an open detail to a closed master hides its rows";
}

TEST_F(MemTableTest, ObserversHearChangesUnlessControlsAreDisabled) {
  std::vector<TMemChange> heard;
  // The returned number is what Unsubscribe needs later to remove this observer.
  const int id = Table.Subscribe([&](TMemTable &, TMemChange change) { heard.push_back(change); });
  Table.Open();
  Add("a");
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.front(), TMemChange::Active);
  auto count = [&](TMemChange change) { return std::count(heard.begin(), heard.end(), change); };
  // Adding a row changes the state at least twice, into Insert and back to Browse. The counts are
  // lower bounds, so further notices do not fail the test.
  EXPECT_GE(count(TMemChange::State), 2);
  EXPECT_GE(count(TMemChange::Record), 1);
  EXPECT_GE(count(TMemChange::Data), 1);

  heard.clear();
  Table.DisableControls();
  Add("b");
  Table.First();
  EXPECT_TRUE(heard.empty());
  // However much happened while controls were disabled, observers get a single Data notice, enough
  // to make them read everything again.
  Table.EnableControls();
  EXPECT_EQ(heard, std::vector<TMemChange>{TMemChange::Data});

  heard.clear();
  Table.Next();
  EXPECT_EQ(heard, std::vector<TMemChange>{TMemChange::Scroll});

  heard.clear();
  Table.OnNewRecord = [](TMemTable &t) { t.FieldByName("Pos").SetAsInteger(1); };
  Table.Insert();
  // The value set by the handler brings no Record notice of its own, so observers do not see a
  // half-filled row.
  EXPECT_EQ(heard,
            (std::vector<TMemChange>{TMemChange::State, TMemChange::Data, TMemChange::Scroll}))
      << "a new row is announced once, with its defaults already set";
  Table.Cancel();
  heard.clear();
  Table.Unsubscribe(id);
  Table.First();
  EXPECT_TRUE(heard.empty());
}

TEST_F(MemTableTest, ReadOnlyTableRefusesChanges) {
  Table.Open();
  Add("a");
  // Set after the row is added, because inserting is refused from here on; moving and reading
  // still work.
  Table.SetReadOnly(true);
  EXPECT_THROW(Table.Insert(), EMemTableError);
  EXPECT_THROW(Table.Edit(), EMemTableError);
  EXPECT_THROW(Table.Delete(), EMemTableError);
  Table.First();
  EXPECT_EQ(Current(), "a");
}

} // namespace
