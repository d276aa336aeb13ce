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
  // Name has to stay the first field, because ViewNames reads column 0. The table is left closed,
  // so each test opens it itself.
  MemTableTest() : FTable("Items") {
    FTable.AddField("Name", TMemFieldType::Text, 10, true);
    FTable.AddField("Pos", TMemFieldType::Integer);
    FTable.AddField("Flag", TMemFieldType::Boolean);
  }

  // Needs an open table. Pos is written even when the caller leaves it out, so such a row holds 0
  // and not null; the new row is current afterwards.
  void Add(const std::string &name, int pos = 0) {
    FTable.Append();
    FTable.FieldByName("Name").SetAsString(name);
    FTable.FieldByName("Pos").SetAsInteger(pos);
    FTable.Post();
  }

  std::string Current() { return FTable.FieldByName("Name").AsString(); }

  // Names of the view in order, read without moving the current row.
  std::vector<std::string> ViewNames() {
    std::vector<std::string> names;
    for (int i = 0; i < FTable.ViewCount(); ++i) {
      // Addresses the row by its place in the view. A row being inserted whose name is not yet set
      // holds no string and is listed as "<null>".
      TMemValue value = FTable.ValueAt(i, 0);
      names.push_back(std::holds_alternative<std::string>(value) ? std::get<std::string>(value)
                                                                 : "<null>");
    }
    return names;
  }

  TMemTable FTable;
};

using Names = std::vector<std::string>;

TEST_F(MemTableTest, BofAndEofFollowTheCursor) {
  // A closed table reports both ends at once, just as an open but empty one does below; the
  // difference is that moving in a closed table throws.
  EXPECT_TRUE(FTable.Bof());
  EXPECT_TRUE(FTable.Eof());
  EXPECT_THROW(FTable.First(), EMemTableError);
  FTable.Open();
  EXPECT_TRUE(FTable.Bof());
  EXPECT_TRUE(FTable.Eof());
  FTable.Next();
  EXPECT_TRUE(FTable.Eof());

  Add("a");
  Add("b");
  Add("c");
  FTable.First();
  EXPECT_TRUE(FTable.Bof());
  EXPECT_FALSE(FTable.Eof());
  EXPECT_EQ(Current(), "a");
  // From "a" these two steps reach "c". Eof is raised only by the third, which finds no further
  // row.
  FTable.Next();
  FTable.Next();
  EXPECT_EQ(Current(), "c");
  EXPECT_FALSE(FTable.Bof());
  EXPECT_FALSE(FTable.Eof()) << "reaching the last row by Next is not the end yet";
  FTable.Next();
  EXPECT_TRUE(FTable.Eof());
  EXPECT_EQ(Current(), "c") << "the last row stays current past the end";
  FTable.Next();
  EXPECT_EQ(Current(), "c");
  // Stepping back from past the end goes to "b" and not to "c", because "c" had stayed the current
  // row.
  FTable.Prior();
  EXPECT_FALSE(FTable.Eof());
  EXPECT_EQ(Current(), "b");
  FTable.Prior();
  EXPECT_FALSE(FTable.Bof()) << "a step back that found a row is not the start";
  FTable.Prior();
  EXPECT_TRUE(FTable.Bof());
  EXPECT_EQ(Current(), "a");
  // Last sets Eof at once, unlike arriving at the same row with Next.
  FTable.Last();
  EXPECT_TRUE(FTable.Eof());
  EXPECT_FALSE(FTable.Bof());

  FTable.Close();
  EXPECT_TRUE(FTable.Bof());
  EXPECT_TRUE(FTable.Eof());
  EXPECT_EQ(FTable.RecordCount(), 0);
  FTable.Open();
  EXPECT_EQ(FTable.RecordCount(), 0) << "closing discards the rows";
}

TEST_F(MemTableTest, InsertGoesBeforeTheCurrentRowAppendAtTheEnd) {
  FTable.Open();
  // Each new row goes before the one just stored: A, then B A, then C B A.
  for (const char *name : {"A", "B", "C"}) {
    FTable.Insert();
    FTable.FieldByName("Name").SetAsString(name);
    FTable.Post();
    EXPECT_EQ(Current(), name) << "the new row becomes current";
  }
  EXPECT_EQ(ViewNames(), (Names{"C", "B", "A"}));

  // "A" stands last at position 2, counted from 0. The inserted row takes that position and pushes
  // "A" to 3.
  FTable.Last();
  FTable.Insert();
  EXPECT_EQ(FTable.RecNo(), 2) << "the row being inserted has its place in the view";
  EXPECT_EQ(FTable.RecordCount(), 3) << "and is not counted before it is stored";
  FTable.FieldByName("Name").SetAsString("D");
  FTable.Post();
  FTable.Append();
  FTable.FieldByName("Name").SetAsString("E");
  FTable.Post();
  EXPECT_EQ(ViewNames(), (Names{"C", "B", "D", "A", "E"}));
  EXPECT_EQ(FTable.RecordCount(), 5);
}

// InsertAfter puts the new row right after the current one, in the view and among the
// stored rows (before rows the view hides), and at the end of an empty view.
TEST_F(MemTableTest, InsertAfterGoesRightAfterTheCurrentRow) {
  // The first row goes into an empty view, where there is no current row to follow.
  FTable.Open();
  FTable.InsertAfter();
  FTable.FieldByName("Name").SetAsString("A");
  FTable.Post();
  Add("hidden", 1);
  Add("C");
  // "A" never had its Pos set, and a null reads as 0, so it passes the filter along with "C".
  // Stored are A, hidden, C; the view shows A, C.
  FTable.OnFilterRecord = [](TMemTable &t) { return t.FieldByName("Pos").AsInteger() == 0; };
  FTable.SetFiltered(true);
  FTable.First();
  // In the view the new row lies between "A" and "C". Among the stored rows it must go between "A"
  // and "hidden", which the list of stored names checks further down.
  FTable.InsertAfter();
  EXPECT_EQ(FTable.RecNo(), 1);
  EXPECT_EQ(ViewNames(), (Names{"A", "<null>", "C"}));
  FTable.FieldByName("Name").SetAsString("B");
  FTable.Post();
  EXPECT_EQ(Current(), "B");
  FTable.InsertAfter();
  FTable.FieldByName("Name").SetAsString("x");
  FTable.Cancel();
  EXPECT_EQ(Current(), "B") << "a cancelled insert goes back to the row before it";
  FTable.Last();
  FTable.InsertAfter();
  FTable.FieldByName("Name").SetAsString("D");
  FTable.Post();
  EXPECT_EQ(ViewNames(), (Names{"A", "B", "C", "D"}));

  // The stored rows in stored order, by Id, whatever the view shows.
  std::vector<std::string> stored;
  // The ids cover the filtered row as well. The field is asked for as "name" here and as "Name"
  // below, since case does not matter; std::get would throw on a null name.
  for (const TMemTable::TRowId row : FTable.StoredRowIds())
    stored.push_back(std::get<std::string>(FTable.StoredRowValue(row, "name")));
  EXPECT_EQ(stored, (Names{"A", "B", "hidden", "C", "D"}));
  EXPECT_EQ(FTable.StoredRowValue(FTable.RowIdAt(1), "Name"), TMemValue(std::string("B")));
  // The view has four rows, 0 to 3, so 4 is the first position out of range.
  EXPECT_THROW(FTable.RowIdAt(4), EMemTableError);
  FTable.Insert();
  EXPECT_EQ(FTable.StoredRowIds().size(), 5u) << "a row being inserted is not stored";
  // RowIdAt does answer for the row being inserted; it is reading that id as a stored row that
  // must throw.
  EXPECT_THROW(FTable.StoredRowValue(FTable.RowIdAt(FTable.RecNo()), "Name"), EMemTableError);
  FTable.Cancel();
}

TEST_F(MemTableTest, MovingStoresAPendingChangeAndDropsAnUntouchedNewRow) {
  FTable.Open();
  Add("a");
  Add("b");
  FTable.First();
  // Next is called without a Post, so the move itself has to store "a2" and return the table to
  // browsing.
  FTable.Edit();
  FTable.FieldByName("Name").SetAsString("a2");
  FTable.Next();
  EXPECT_EQ(FTable.State(), TMemState::Browse);
  EXPECT_EQ(ViewNames(), (Names{"a2", "b"}));

  int newRecords = 0;
  FTable.OnNewRecord = [&](TMemTable &t) {
    ++newRecords;
    t.FieldByName("Pos").SetAsInteger(7);
  };
  // The handler has written Pos, yet Modified must stay false: that flag decides whether the move
  // below stores the new row or drops it.
  FTable.Insert();
  EXPECT_FALSE(FTable.Modified()) << "values set by the new-record event are no user change";
  FTable.First();
  EXPECT_EQ(ViewNames(), (Names{"a2", "b"})) << "an untouched new row is dropped";
  EXPECT_EQ(Current(), "a2");

  FTable.Last();
  // This time a name is typed, so the row counts as changed and Locate stores it before searching.
  // It lands before "b", the current row when Insert was called.
  FTable.Insert();
  FTable.FieldByName("Name").SetAsString("c");
  FTable.Locate("Name", std::string("a2"));
  EXPECT_EQ(ViewNames(), (Names{"a2", "c", "b"}));
  EXPECT_EQ(Current(), "a2");
  EXPECT_EQ(newRecords, 2);

  // The step goes from "a2" to "c", whose Pos of 7 came from the new-record event and was stored
  // with the row.
  FTable.Next();
  EXPECT_EQ(FTable.FieldByName("Pos").AsInteger(), 7);
  FTable.Edit();
  FTable.FieldByName("Pos").SetAsInteger(8);
  FTable.Cancel();
  EXPECT_EQ(FTable.FieldByName("Pos").AsInteger(), 7) << "Cancel abandons the change";
}

TEST_F(MemTableTest, EditOnAnEmptyViewStartsAnInsert) {
  FTable.Open();
  bool newRecord = false;
  FTable.OnNewRecord = [&](TMemTable &) { newRecord = true; };
  // With no row to edit, the call has to behave as Insert does, including the new-record event.
  FTable.Edit();
  EXPECT_EQ(FTable.State(), TMemState::Insert);
  EXPECT_TRUE(newRecord);
}

TEST_F(MemTableTest, PostChecksRequiredFieldsBeforeBeforePost) {
  FTable.Open();
  int beforePost = 0;
  FTable.BeforePost = [&](TMemTable &) { ++beforePost; };
  FTable.Insert();
  // Gives the row a change but leaves Name null, so that Post fails on the required field and on
  // nothing else.
  FTable.FieldByName("Pos").SetAsInteger(1);
  try {
    FTable.Post();
    FAIL() << "a row without its required field was stored";
  } catch (const EMemTableError &error) {
    EXPECT_STREQ(error.what(), "Items: Field 'Name' must have a value");
  }
  // The check for required fields comes first, so a BeforePost handler does not run for a row that
  // lacks one.
  EXPECT_EQ(beforePost, 0);
  EXPECT_EQ(FTable.State(), TMemState::Insert) << "the row stays in editing";
  FTable.FieldByName("Name").SetAsString("");
  EXPECT_THROW(FTable.Post(), EMemTableError) << "an empty text is no value";

  // With Name now filled in, the refusal can come only from this handler. An exception thrown
  // there must reach the caller and leave the row in editing, so that it can be corrected or
  // cancelled.
  FTable.BeforePost = [](TMemTable &) { throw EMemTableError("refused"); };
  FTable.FieldByName("Name").SetAsString("x");
  EXPECT_THROW(FTable.Post(), EMemTableError);
  EXPECT_EQ(FTable.State(), TMemState::Insert);
  FTable.Cancel();
  EXPECT_EQ(FTable.RecordCount(), 0);
  EXPECT_TRUE(FTable.Eof());
}

TEST_F(MemTableTest, FailingNewRecordEventCancelsTheInsert) {
  FTable.Open();
  Add("a");
  // The exception goes on to the caller, but the half-made row has to be removed first and the
  // former current row restored.
  FTable.OnNewRecord = [](TMemTable &) { throw EMemTableError("no"); };
  EXPECT_THROW(FTable.Insert(), EMemTableError);
  EXPECT_EQ(FTable.State(), TMemState::Browse);
  EXPECT_EQ(ViewNames(), (Names{"a"}));
  EXPECT_EQ(Current(), "a");
}

TEST_F(MemTableTest, DeleteRunsItsEventsAndMovesToTheFollowingRow) {
  FTable.Open();
  try {
    FTable.Delete();
    FAIL() << "deleting from an empty table succeeded";
  } catch (const EMemTableError &error) {
    EXPECT_STREQ(error.what(), "Items: Cannot perform this operation on an empty dataset");
  }
  Add("a");
  Add("b");
  Add("c");
  std::vector<std::string> events;
  // Both handlers read the current row. BeforeDelete still sees the row to be deleted, AfterDelete
  // already the one that took its place: deleting "b" gives "before b", "after c".
  FTable.BeforeDelete = [&](TMemTable &t) {
    events.push_back("before " + t.FieldByName("Name").AsString());
  };
  FTable.AfterDelete = [&](TMemTable &t) {
    events.push_back("after " + t.FieldByName("Name").AsString());
  };
  FTable.Locate("Name", std::string("b"));
  FTable.Delete();
  EXPECT_EQ(Current(), "c");
  FTable.Delete();
  EXPECT_EQ(Current(), "a") << "with no following row the preceding one is current";
  EXPECT_EQ(events, (Names{"before b", "after c", "before c", "after a"}));

  // An exception here has to stop the deletion before the row is touched. The handler is cleared
  // afterwards so that the last row can go.
  FTable.BeforeDelete = [](TMemTable &) { throw EMemTableError("kept"); };
  EXPECT_THROW(FTable.Delete(), EMemTableError);
  EXPECT_EQ(FTable.RecordCount(), 1);
  FTable.BeforeDelete = nullptr;
  FTable.Delete();
  EXPECT_TRUE(FTable.Bof());
  EXPECT_TRUE(FTable.Eof());
}

TEST_F(MemTableTest, FieldsAreFoundWithoutRegardToCaseAndNullsReadEmpty) {
  FTable.Open();
  FTable.Append();
  // Compares addresses: both spellings must give the same field object, not merely equal values.
  EXPECT_EQ(&FTable.FieldByName("NAME"), &FTable.FieldByName("name"));
  EXPECT_EQ(FTable.FindField("nope"), nullptr);
  EXPECT_THROW(FTable.FieldByName("nope"), EMemTableError);
  EXPECT_TRUE(FTable.FieldByName("pos").IsNull());
  EXPECT_EQ(FTable.FieldByName("pos").AsInteger(), 0);
  EXPECT_EQ(FTable.FieldByName("flag").AsBoolean(), false);
  EXPECT_EQ(FTable.FieldByName("name").AsString(), "");

  FTable.FieldByName("name").SetAsString("42");
  EXPECT_EQ(FTable.FieldByName("name").AsInteger(), 42) << "a text read as a number";
  FTable.FieldByName("pos").SetAsString("-5");
  EXPECT_EQ(FTable.FieldByName("pos").AsInteger(), -5);
  // The text has to be a number as a whole; leading digits are not enough.
  EXPECT_THROW(FTable.FieldByName("pos").SetAsString("5x"), EMemTableError);
  FTable.FieldByName("flag").SetAsBoolean(true);
  EXPECT_EQ(FTable.FieldByName("flag").AsString(), "True");
  FTable.FieldByName("flag").Clear();
  EXPECT_TRUE(FTable.FieldByName("flag").IsNull());
  FTable.Post();
  EXPECT_THROW(FTable.FieldByName("pos").SetAsInteger(1), EMemTableError)
      << "fields are written only while editing";
}

TEST_F(MemTableTest, TooLongTextIsRefusedNamingFieldAndLimit) {
  FTable.Open();
  FTable.Append();
  // Exactly ten characters, the longest text that fits; the next attempt has one more.
  FTable.FieldByName("Name").SetAsString("0123456789");
  try {
    FTable.FieldByName("Name").SetAsString("0123456789X");
    FAIL() << "an 11-character text was stored in a 10-character field";
  } catch (const EMemTableError &error) {
    EXPECT_STREQ(error.what(), "Items: Field 'Name' holds at most 10 characters; the text has 11");
  }
  EXPECT_EQ(FTable.FieldByName("Name").AsString(), "0123456789") << "the value was not cut";
  // Searching for a text too long for the field simply finds nothing; the length limit raises an
  // error only when a value is written.
  EXPECT_FALSE(FTable.Locate("Name", std::string("0123456789X")));
}

// The errors about a labelled field's value name the label alone; the others name the
// table and the field.
TEST(MemTableLabels, ValueErrorsNameTheLabelWhenThereIsOne) {
  // Runs the same four failures twice, first without labels and then with them, on a new table
  // each time.
  for (const bool labelled : {false, true}) {
    TMemTable table("Items");
    // These references are kept while further fields are added, so AddField must not move the
    // fields that exist already.
    TMemField &name = table.AddField("NAME_1", TMemFieldType::Text, 3, true);
    TMemField &count = table.AddField("CNT", TMemFieldType::Integer);
    TMemField &flag = table.AddField("FLG", TMemFieldType::Boolean);
    if (labelled) {
      name.SetDisplayLabel("Name of the item");
      count.SetDisplayLabel("Count");
      flag.SetDisplayLabel("Flag");
    }
    table.Open();
    // The fields accept values only while a row is being edited, and a new row leaves NAME_1 null
    // for the first case.
    table.Insert();
    const struct {
      // Each action fails and has to leave the row in editing, because the next one writes to it
      // again. The "%1" in one value must come out unchanged in the message.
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
        ADD_FAILURE() << "no error: " << expected;
      } catch (const EMemTableError &error) {
        EXPECT_EQ(std::string(error.what()), expected);
      }
    }
  }
}

TEST_F(MemTableTest, FilterRestrictsTheViewAndFollowsRefresh) {
  FTable.Open();
  Add("a", 1);
  Add("b", 2);
  Add("c", 3);
  int wanted = 1;
  // The handler holds wanted by reference, so the test can change the condition without assigning
  // a new filter. With 1 it keeps the odd positions 1 and 3, with 0 the even 2.
  FTable.OnFilterRecord = [&](TMemTable &t) {
    return t.FieldByName("Pos").AsInteger() % 2 == wanted;
  };
  FTable.Locate("Name", std::string("c"));
  FTable.SetFiltered(true);
  EXPECT_EQ(ViewNames(), (Names{"a", "c"}));
  EXPECT_EQ(Current(), "c") << "a current row still in view stays current";
  EXPECT_EQ(FTable.RecordCount(), 2);

  wanted = 0;
  EXPECT_EQ(ViewNames(), (Names{"a", "c"})) << "the view changes only on Refresh";
  FTable.Refresh();
  EXPECT_EQ(ViewNames(), (Names{"b"}));
  EXPECT_FALSE(FTable.Locate("Name", std::string("a"))) << "Locate searches the view";

  FTable.Insert();
  FTable.FieldByName("Name").SetAsString("d");
  // 5 % 2 is 1 while the filter wants 0, so this row is shown only until it is stored.
  FTable.FieldByName("Pos").SetAsInteger(5);
  EXPECT_EQ(ViewNames(), (Names{"d", "b"})) << "a row being inserted is shown";
  FTable.Post();
  EXPECT_EQ(ViewNames(), (Names{"b"})) << "once stored, the filter decides";
  EXPECT_EQ(FTable.StoredCount(), 4);

  FTable.SetFiltered(false);
  // "d" was inserted while "b" was the only row in view, and it is stored directly before "b", not
  // at the start of the table.
  EXPECT_EQ(ViewNames(), (Names{"a", "d", "b", "c"}));
}

TEST_F(MemTableTest, SortOnOrdersStoredRowsStablyAndKeepsTheCurrentRow) {
  FTable.Open();
  Add("c", 3);
  Add("n", 0);
  Add("a", 1);
  Add("b");
  Add("d", 3);
  FTable.Locate("Name", std::string("b"));
  // Add wrote 0 for "b". Clearing it gives a null beside the 0 of "n", so the sort has to tell the
  // two apart.
  FTable.Edit();
  FTable.FieldByName("Pos").Clear();
  FTable.Post();
  FTable.Locate("Name", std::string("a"));
  // The keys are null for b, 0 for n, 1 for a and 3 for both c and d. The tie keeps "c" ahead of
  // "d", as they were added.
  FTable.SortOn("POS");
  EXPECT_EQ(ViewNames(), (Names{"b", "n", "a", "c", "d"})) << "null first, ties in stored order";
  EXPECT_EQ(Current(), "a");
  // The sort is done once and not kept up: "x" has a null Pos but stays before "a", where it was
  // inserted, instead of joining "b" at the front.
  FTable.Insert();
  FTable.FieldByName("Name").SetAsString("x");
  FTable.Post();
  EXPECT_EQ(ViewNames(), (Names{"b", "n", "x", "a", "c", "d"}));
}

TEST_F(MemTableTest, StoredRowOperationsReachRowsOutsideTheView) {
  FTable.Open();
  Add("a", 1);
  Add("b", 2);
  Add("c", 1);
  FTable.OnFilterRecord = [](TMemTable &t) { return t.FieldByName("Pos").AsInteger() == 1; };
  FTable.SetFiltered(true);
  FTable.Last();
  ASSERT_EQ(Current(), "c");

  std::vector<std::string> seen;
  // OldValue gives the name before the update and AsString the new one. The handlers also show
  // that during a stored operation the fields read the row worked on, although "c" is current.
  FTable.BeforePost = [&](TMemTable &t) {
    seen.push_back(std::get<std::string>(t.FieldByName("Name").OldValue()) + "->" +
                   t.FieldByName("Name").AsString());
  };
  FTable.BeforeDelete = [&](TMemTable &t) {
    seen.push_back("delete " + t.FieldByName("Name").AsString());
  };
  // The filter hides "b" because its Pos is 2, yet FindStored reaches it. The result is optional
  // and must be checked before it is used as a row id.
  auto hidden = FTable.FindStored("Name", std::string("b"));
  ASSERT_TRUE(hidden.has_value());
  EXPECT_FALSE(FTable.FindStored("Name", std::string("B")).has_value()) << "values compare exactly";
  FTable.UpdateStored(*hidden, "Name", std::string("b2"));
  EXPECT_EQ(Current(), "c");
  FTable.DeleteStored(*hidden);
  EXPECT_EQ(Current(), "c");
  EXPECT_EQ(seen, (Names{"b->b2", "delete b2"}));
  EXPECT_EQ(FTable.StoredCount(), 2);
  // TMemValue{} is a null. The row "a" exists, so the search result can be used directly here.
  EXPECT_THROW(
      FTable.UpdateStored(*FTable.FindStored("Name", std::string("a")), "Name", TMemValue{}),
      EMemTableError)
      << "a stored update still checks required fields";
  // Neither a finished nor a refused stored update may leave the table in editing.
  EXPECT_EQ(FTable.State(), TMemState::Browse);
}

TEST(MemTableLink, DetailFollowsTheMastersCurrentRow) {
  TMemTable master("Master");
  master.AddField("Key", TMemFieldType::Text, 5, true);
  TMemTable detail("Detail");
  detail.AddField("Key", TMemFieldType::Text, 5, true);
  detail.AddField("Item", TMemFieldType::Text, 5);
  master.Open();
  // The link is set while the detail is still closed, and the field names match without regard to
  // case.
  detail.SetMasterLink(master, "KEY", "key");
  detail.Open();
  EXPECT_TRUE(detail.IsEmpty()) << "no master row, no detail rows";

  auto addMaster = [&](const char *key) {
    master.Append();
    master.FieldByName("Key").SetAsString(key);
    master.Post();
  };
  // Sets only Item. Key is required, so Post succeeds only because the link fills it from the
  // master's current row.
  auto addDetail = [&](const char *item) {
    detail.Append();
    detail.FieldByName("Item").SetAsString(item);
    detail.Post();
  };
  addMaster("k1");
  addDetail("x1");
  addDetail("x2");
  // Appending makes "k2" current, which empties the detail's view at once; x1 and x2 stay stored
  // under "k1".
  addMaster("k2");
  EXPECT_TRUE(detail.IsEmpty());
  addDetail("y1");
  EXPECT_EQ(detail.FieldByName("Key").AsString(), "k2")
      << "a new detail row takes the master's key";

  master.First();
  EXPECT_EQ(detail.RecordCount(), 2);
  EXPECT_TRUE(detail.Bof());
  EXPECT_EQ(detail.FieldByName("Item").AsString(), "x1");
  // Moves the detail past its last row, x2, so that the check after the master's move shows its
  // end state being reset.
  detail.Next();
  detail.Next();
  EXPECT_TRUE(detail.Eof());
  master.Next();
  EXPECT_FALSE(detail.Eof()) << "the detail stands at the first row of the new master row";
  EXPECT_EQ(detail.FieldByName("Item").AsString(), "y1");
  // The master is already on "k2", its last row. This step only raises Eof and leaves the current
  // row as it is.
  master.Next();
  EXPECT_TRUE(master.Eof());
  EXPECT_EQ(detail.FieldByName("Item").AsString(), "y1") << "no move, no re-selection";

  master.Insert();
  EXPECT_TRUE(detail.IsEmpty()) << "a new master row has no detail rows";
  // The key is typed but not posted, and the detail already shows x1 and x2. Cancel then brings
  // the master back to "k2" and the detail to y1.
  master.FieldByName("Key").SetAsString("k1");
  EXPECT_EQ(detail.RecordCount(), 2) << "the detail follows a changed key at once";
  master.Cancel();
  EXPECT_EQ(detail.FieldByName("Item").AsString(), "y1");
  EXPECT_EQ(detail.StoredCount(), 3);

  // Closing the master discards its own rows, but the detail's are only hidden: all three remain
  // stored and show again once the link is cleared.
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
  // The id returned is needed for Unsubscribe at the end.
  const int id = FTable.Subscribe([&](TMemTable &, TMemChange change) { heard.push_back(change); });
  FTable.Open();
  Add("a");
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.front(), TMemChange::Active);
  auto count = [&](TMemChange change) { return std::count(heard.begin(), heard.end(), change); };
  // Lower bounds only, since the exact number of notices is left open here. Adding a row enters
  // the insert state and leaves it again, which makes at least two State notices.
  EXPECT_GE(count(TMemChange::State), 2);
  EXPECT_GE(count(TMemChange::Record), 1);
  EXPECT_GE(count(TMemChange::Data), 1);

  heard.clear();
  FTable.DisableControls();
  Add("b");
  FTable.First();
  EXPECT_TRUE(heard.empty());
  // However many changes were held back, here an insert and a move, enabling sends a single Data
  // notice, which tells observers to read everything again.
  FTable.EnableControls();
  EXPECT_EQ(heard, std::vector<TMemChange>{TMemChange::Data});

  heard.clear();
  // A plain move from "a" to "b" changes neither data nor state, so Scroll has to be the only
  // notice.
  FTable.Next();
  EXPECT_EQ(heard, std::vector<TMemChange>{TMemChange::Scroll});

  heard.clear();
  FTable.OnNewRecord = [](TMemTable &t) { t.FieldByName("Pos").SetAsInteger(1); };
  // Here the exact sequence counts. The value that the handler writes to Pos must not produce a
  // Record notice of its own.
  FTable.Insert();
  EXPECT_EQ(heard,
            (std::vector<TMemChange>{TMemChange::State, TMemChange::Data, TMemChange::Scroll}))
      << "a new row is announced once, with its defaults already set";
  FTable.Cancel();
  heard.clear();
  FTable.Unsubscribe(id);
  // Moves from "b" to "a", a step that a remaining observer would hear.
  FTable.First();
  EXPECT_TRUE(heard.empty());
}

TEST_F(MemTableTest, ReadOnlyTableRefusesChanges) {
  FTable.Open();
  Add("a");
  // Set only after the row has been added, since Insert is refused from here on; moving and
  // reading still work.
  FTable.SetReadOnly(true);
  EXPECT_THROW(FTable.Insert(), EMemTableError);
  EXPECT_THROW(FTable.Edit(), EMemTableError);
  EXPECT_THROW(FTable.Delete(), EMemTableError);
  FTable.First();
  EXPECT_EQ(Current(), "a");
}

} // namespace
