// Undo and redo over the query model and a real diagram document, without a window: every
// state that undoing or redoing reaches is the state that was recorded going forward, by
// its bytes, by the rows of every table, by the diagram's objects and by the statement.
#include "DesignTestSupport.h"
#include "QuerysHistory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <random>

using namespace designtest;

namespace {

const std::map<std::string, std::vector<std::string>> Catalog = {
    {"CUSTOMER", {"CUSTNO", "NAME", "CITY"}},
    {"ORDERS", {"ORDERNO", "CUSTNO", "AMOUNT"}},
    {"ITEMS", {"ORDERNO", "PARTNO", "QTY"}},
    {"PARTS", {"PARTNO", "DESCRIPTION"}},
};

// Records every text; a question (a cross select) is answered Yes.
struct TYesMessenger : TQuerysMessenger {
  std::vector<std::string> Texts;
  void ShowMessage(const std::string &text) override { Texts.push_back(text); }
  bool AskYesNo(const std::string &text) override {
    Texts.push_back("? " + text);
    return true;
  }
};

// A model, its diagram and the actions of the builder window's user, each done the way the
// window does it: the diagram object first, then the model operation.
struct TWorkspace {
  std::unique_ptr<TDCStyleLibrary> Library = MakeBuilderStyleLibrary();
  TDocumentDiagram Diagram{*Library};
  TYesMessenger Messages;
  TQuerysDM Model;
  TQuerysHistory History{Model, Diagram};

  TWorkspace() {
    RegisterRepresentationClasses();
    Model.SetDiagram(&Diagram);
    Model.SetMessenger(&Messages);
    Model.OpenTables();
    History.Start();
  }

  std::int32_t VertexOf(const std::string &alias) {
    const std::optional<TMemTable::TRowId> row =
        Model.VirtualTables.FindStored(QuerysFields::TableAlias, alias);
    EXPECT_TRUE(row.has_value()) << alias;
    Model.VirtualTables.Locate(QuerysFields::TableAlias, alias);
    return Model.VirtualTables.FieldByName(QuerysFields::TableVertexN).AsInteger();
  }

  std::string Place(const std::string &relation) {
    const auto count = static_cast<std::int32_t>(Diagram.Document.Vertices().size());
    const std::int32_t vertex =
        Diagram.AddTableVertex({80 + 160 * (count % 5), 80 + 140 * (count / 5)});
    return Model.AddRelation(relation, vertex, Catalog.at(relation));
  }
  void Remove(const std::string &alias) {
    VertexOf(alias);
    Model.RemoveRelation();
  }
  std::string Join(const std::string &first, const std::string &second, const std::string &field) {
    const std::int32_t edge = Diagram.AddJoinEdge(VertexOf(first), VertexOf(second));
    const std::string join = Model.AddJoin(first, second, QuerysCodes::JoinInner, {{field, field}});
    Model.SetJoinEdge(join, edge);
    return join;
  }
  void MoveBox(const std::string &alias, TDCPoint by) {
    Diagram.Document.Select(Diagram.Document.FindObject(VertexOf(alias)), false);
    Diagram.Document.MoveSelection(by);
    Diagram.Document.ClearSelection();
  }
  void AddColumn(const std::string &text) {
    Model.AddColumn(text, text, "", QuerysCodes::Dimension);
  }
  void AddWhere(const std::string &left, const std::string &right) {
    Model.AddCondition(Model.VirtualWhere, {"AND", "", left, "=", right, ""});
  }
  void AddGrouping(const std::string &text) { Model.AddItem(Model.VirtualGroupedFields, {text}); }
  void AddOrdering(const std::string &text) { Model.AddItem(Model.VirtualOrderedFields, {text}); }
};

// What a state is compared by: its bytes, and apart from them the rows of every query
// table, the diagram's objects and the statement.
struct TSeen {
  TQuerysState State;
  modeltest::TModelSnapshot Rows;
  std::vector<std::string> Objects;
  std::string Statement;
};

TSeen Seen(TWorkspace &space) {
  TSeen seen;
  // First, since a generation over a query without joins switches the join style on.
  seen.Statement = space.Model.BuildSQL();
  seen.State = space.Model.SaveState(space.Diagram);
  seen.Rows = modeltest::Snapshot(space.Model, QueryTables(space.Model));
  // The generation's Processed marks are scratch, which a state leaves out.
  const std::size_t processed = static_cast<std::size_t>(
      space.Model.VirtualTables.FieldByName(QuerysFields::Processed).Index());
  for (std::vector<std::string> &row : seen.Rows[1])
    row[processed] = "-";
  seen.Objects = DiagramLines(space.Diagram.Document);
  return seen;
}

void ExpectSame(TWorkspace &space, const TSeen &expected) {
  const TSeen now = Seen(space);
  EXPECT_TRUE(now.State == expected.State);
  EXPECT_EQ(now.Rows, expected.Rows);
  EXPECT_EQ(now.Objects, expected.Objects);
  EXPECT_EQ(now.Statement, expected.Statement);
  EXPECT_EQ(space.Model.JoinCounter, expected.State.JoinCounter);
  EXPECT_EQ(space.Model.AliasCounter, expected.State.AliasCounter);
}

struct TAction {
  std::string Name;
  std::function<void(TWorkspace &)> Do;
};

struct TSequence {
  const char *Title;
  std::vector<TAction> Actions;
};

const std::vector<TSequence> Sequences = {
    {"three relations, a join, columns, WHERE, grouping, a removal",
     {{"place CUSTOMER r0", [](TWorkspace &w) { w.Place("CUSTOMER"); }},
      {"place ORDERS r1", [](TWorkspace &w) { w.Place("ORDERS"); }},
      {"place ITEMS r2", [](TWorkspace &w) { w.Place("ITEMS"); }},
      {"join r0 and r1", [](TWorkspace &w) { w.Join("r0", "r1", "CUSTNO"); }},
      {"add column r0.NAME", [](TWorkspace &w) { w.AddColumn("r0.NAME"); }},
      {"add column r1.AMOUNT", [](TWorkspace &w) { w.AddColumn("r1.AMOUNT"); }},
      {"add WHERE row", [](TWorkspace &w) { w.AddWhere("r0.CITY", "'Berlin'"); }},
      {"add GROUP BY r0.NAME", [](TWorkspace &w) { w.AddGrouping("r0.NAME"); }},
      // Takes its join, its edge, its column and its available columns with it.
      {"remove ORDERS r1", [](TWorkspace &w) { w.Remove("r1"); }}}},
    {"boxes moved, joins removed and rows reordered",
     {{"place CUSTOMER r0", [](TWorkspace &w) { w.Place("CUSTOMER"); }},
      {"place ORDERS r1", [](TWorkspace &w) { w.Place("ORDERS"); }},
      {"move CUSTOMER r0",
       [](TWorkspace &w) {
         w.MoveBox("r0", {35, 60});
       }},
      {"join r0 and r1", [](TWorkspace &w) { w.Join("r0", "r1", "CUSTNO"); }},
      {"add ORDER BY r1.AMOUNT", [](TWorkspace &w) { w.AddOrdering("r1.AMOUNT"); }},
      {"add ORDER BY r0.CITY", [](TWorkspace &w) { w.AddOrdering("r0.CITY"); }},
      {"move ORDER BY row up",
       [](TWorkspace &w) { w.Model.MoveRowUp(w.Model.VirtualOrderedFields); }},
      {"remove join r0 and r1",
       [](TWorkspace &w) {
         w.Model.VirtualJoins.First();
         w.Model.RemoveJoin(w.Model.VirtualJoins.FieldByName(QuerysFields::JoinName).AsString());
       }},
      {"place PARTS r2", [](TWorkspace &w) { w.Place("PARTS"); }},
      {"remove CUSTOMER r0", [](TWorkspace &w) { w.Remove("r0"); }}}},
};

TEST(History, UndoingEveryStepReachesTheStartAndRedoingReachesTheEnd) {
  for (const TSequence &sequence : Sequences) {
    SCOPED_TRACE(sequence.Title);
    TWorkspace space;
    std::vector<TSeen> forward = {Seen(space)};
    for (const TAction &action : sequence.Actions) {
      action.Do(space);
      ASSERT_TRUE(space.History.Record(action.Name)) << action.Name;
      forward.push_back(Seen(space));
    }
    // A generation and a record without an action are no step.
    space.Model.BuildSQL();
    EXPECT_FALSE(space.History.Record("nothing"));
    EXPECT_FALSE(space.History.CanRedo());

    for (std::size_t step = sequence.Actions.size(); step > 0; --step) {
      SCOPED_TRACE("undo of " + sequence.Actions[step - 1].Name);
      EXPECT_EQ(space.History.UndoName(), sequence.Actions[step - 1].Name);
      ASSERT_TRUE(space.History.Undo());
      EXPECT_EQ(space.History.RedoName(), sequence.Actions[step - 1].Name);
      ExpectSame(space, forward[step - 1]);
    }
    EXPECT_FALSE(space.History.CanUndo());
    EXPECT_FALSE(space.History.Undo());
    for (std::size_t step = 1; step <= sequence.Actions.size(); ++step) {
      SCOPED_TRACE("redo of " + sequence.Actions[step - 1].Name);
      ASSERT_TRUE(space.History.Redo());
      ExpectSame(space, forward[step]);
    }
    EXPECT_FALSE(space.History.Redo());
    // The restored diagram and model work on: a new relation gets the next alias and an Id
    // of its own, and a new step forgets nothing that can be undone.
    EXPECT_EQ(space.Place("PARTS"), "r" + std::to_string(forward.back().State.AliasCounter));
    EXPECT_TRUE(space.History.Record("place PARTS"));
    EXPECT_EQ(space.History.UndoCount(), sequence.Actions.size() + 1);
  }
}

// Every statement option is part of a step: undo takes a change of options back and redo
// brings it again, with the statement each time.
TEST(History, OptionsArePartOfEveryStep) {
  TWorkspace space;
  space.Place("CUSTOMER");
  space.AddColumn("r0.NAME");
  space.History.Record("add column r0.NAME");
  const TSeen before = Seen(space);
  TStatementOptions options = space.Model.Options;
  options.Distinct = true;
  options.FirstRows = 5;
  options.SkipRows = 2;
  options.Arguments["r0"] = "100";
  options.JoinsInWhere = !options.JoinsInWhere;
  space.Model.SetOptions(options);
  ASSERT_TRUE(space.History.Record("change options"));
  const TSeen after = Seen(space);
  EXPECT_EQ(after.Statement.rfind("SELECT FIRST 5 SKIP 2 DISTINCT r0.NAME", 0), 0U)
      << after.Statement;
  EXPECT_NE(after.Statement.find("CUSTOMER(100) r0"), std::string::npos) << after.Statement;
  ASSERT_TRUE(space.History.Undo());
  EXPECT_NE(space.Model.Options, options);
  ExpectSame(space, before);
  ASSERT_TRUE(space.History.Redo());
  EXPECT_EQ(space.Model.Options, options);
  ExpectSame(space, after);
}

TEST(History, AStepUndoneAndReplacedCannotBeRedone) {
  TWorkspace space;
  space.Place("CUSTOMER");
  space.History.Record("place CUSTOMER r0");
  space.Place("ORDERS");
  space.History.Record("place ORDERS r1");
  ASSERT_TRUE(space.History.Undo());
  space.Place("PARTS");
  ASSERT_TRUE(space.History.Record("place PARTS r1"));
  EXPECT_FALSE(space.History.CanRedo());
  EXPECT_EQ(space.History.RedoName(), "");
  EXPECT_EQ(modeltest::ViewTexts(space.Model.VirtualTables, QuerysFields::TableName),
            (std::vector<std::string>{"PARTS", "CUSTOMER"}));

  // A step without a name is named by what changed; the counters alone are no step.
  space.AddWhere("r0.CITY", "'Bonn'");
  space.AddGrouping("r0.CITY");
  ASSERT_TRUE(space.History.Record(""));
  EXPECT_EQ(space.History.UndoName(), "edit GROUP BY, WHERE");
  space.MoveBox("r0", {10, 10});
  ASSERT_TRUE(space.History.Record(""));
  EXPECT_EQ(space.History.UndoName(), "change diagram");
  ++space.Model.JoinCounter;
  EXPECT_FALSE(space.History.Record("join begun and cancelled"));
  EXPECT_EQ(space.History.Current().JoinCounter, space.Model.JoinCounter);
}

TEST(History, KeepsTheLastStepsUpToItsLimitAndSharesUnchangedParts) {
  TWorkspace space;
  space.History.SetLimit(3);
  space.Place("CUSTOMER");
  space.History.Record("place");
  const std::size_t oneStep = space.History.Bytes();
  for (int i = 0; i < 5; ++i) {
    space.AddColumn("r0.CITY");
    space.History.Record("add column " + std::to_string(i));
  }
  EXPECT_EQ(space.History.UndoCount(), 3U);
  // Each step changed the columns alone: the diagram and the other tables are held once.
  EXPECT_LT(space.History.Bytes(), 2 * oneStep);
  while (space.History.Undo()) {
  }
  EXPECT_EQ(space.History.RedoName(), "add column 2");
  EXPECT_EQ(space.Model.VirtualUsedFields.StoredCount(), 2);
  EXPECT_EQ(space.Model.VirtualTables.StoredCount(), 1);
}

// An undo puts back only the tables its step changed: the others keep their rows and
// their current row, and are not written again for the next step. A table changed after
// the last step without a step of its own is put back all the same.
TEST(History, AnUndoRestoresOnlyWhatDiffers) {
  TWorkspace space;
  space.Place("CUSTOMER");
  space.Place("ORDERS");
  space.History.Record("place");
  space.Model.VirtualTables.First();
  const std::uint64_t relations = space.Model.VirtualTables.Version();
  space.AddColumn("r0.NAME");
  space.History.Record("add column r0.NAME");
  ASSERT_TRUE(space.History.Undo());
  EXPECT_EQ(space.Model.VirtualUsedFields.StoredCount(), 0);
  EXPECT_EQ(space.Model.VirtualTables.Version(), relations) << "the relations were not loaded";
  EXPECT_EQ(space.Model.VirtualTables.RecNo(), 0);

  ASSERT_TRUE(space.History.Redo());
  const TSeen redone = Seen(space);
  space.AddWhere("r0.NAME", "'Bonn'"); // no step taken for it
  ASSERT_TRUE(space.History.Undo());
  EXPECT_EQ(space.Model.VirtualWhere.StoredCount(), 0);
  EXPECT_EQ(space.Model.VirtualUsedFields.StoredCount(), 0);
  ASSERT_TRUE(space.History.Redo());
  ExpectSame(space, redone);
}

TEST(History, PendingEditsAreStoredAsAStepOrDroppedBeforeARestore) {
  TWorkspace space;
  space.Place("CUSTOMER");
  space.AddColumn("r0.NAME");
  space.History.Record("add column r0.NAME");
  const TSeen before = Seen(space);

  // An edit that can be stored is a step of its own: undo takes back the edit, redo
  // brings it back.
  TMemTable &columns = space.Model.VirtualUsedFields;
  columns.Edit();
  columns.FieldByName(QuerysFields::FieldAlias).SetAsString("WHO");
  const TQuerysState withoutEdit = space.Model.SaveState(space.Diagram);
  EXPECT_TRUE(withoutEdit == before.State);
  EXPECT_FALSE(space.History.Record("pending only"));
  ASSERT_TRUE(space.History.Undo());
  EXPECT_EQ(space.History.RedoName(), "edit columns");
  ExpectSame(space, before);
  ASSERT_TRUE(space.History.Redo());
  EXPECT_EQ(modeltest::ViewTexts(columns, QuerysFields::FieldAlias),
            std::vector<std::string>{"WHO"});

  // A new row that cannot be stored (its required text is missing) is dropped.
  space.Model.InsertAtNextPosition(space.Model.VirtualWhere);
  ASSERT_TRUE(space.History.Undo());
  EXPECT_EQ(space.Model.VirtualWhere.State(), TMemState::Browse);
  EXPECT_EQ(space.Model.VirtualWhere.StoredCount(), 0);
  ExpectSame(space, before);
}

// 500 random actions with undos and redos among them. Every state is checked against the
// state recorded when it was first reached. ZEPL_HISTORY_SEED replays another seed.
TEST(History, RandomActionsUndosAndRedos) {
  const char *seedText = std::getenv("ZEPL_HISTORY_SEED");
  const unsigned seed = seedText != nullptr ? static_cast<unsigned>(std::atoi(seedText)) : 16U;
  SCOPED_TRACE("seed " + std::to_string(seed) + " (ZEPL_HISTORY_SEED replays it)");
  std::mt19937 random(seed);
  const auto below = [&random](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };

  TWorkspace space;
  // The states of the present line of steps, and which of them undo can still reach.
  std::vector<TQuerysState> line = {space.Model.SaveState(space.Diagram)};
  std::size_t at = 0;
  std::size_t oldest = 0;
  const std::vector<std::string> relations = {"CUSTOMER", "ORDERS", "ITEMS", "PARTS"};

  const auto aliases = [&] {
    return modeltest::ViewTexts(space.Model.VirtualTables, QuerysFields::TableAlias);
  };
  const auto available = [&] { return space.Model.AvailableColumns(); };

  for (int action = 0; action < 500; ++action) {
    SCOPED_TRACE("action " + std::to_string(action));
    const std::size_t choice = below(12);
    if (choice < 2) {
      const bool undone = space.History.Undo();
      ASSERT_EQ(undone, at > oldest);
      if (undone)
        --at;
    } else if (choice == 2) {
      const bool redone = space.History.Redo();
      ASSERT_EQ(redone, at + 1 < line.size());
      if (redone)
        ++at;
    } else {
      const std::vector<std::string> present = aliases();
      if (choice <= 4 || present.size() < 2) {
        space.Place(relations[below(relations.size())]);
      } else if (choice == 5) {
        space.Remove(present[below(present.size())]);
      } else if (choice == 6) {
        const std::size_t first = below(present.size());
        const std::size_t second = (first + 1 + below(present.size() - 1)) % present.size();
        space.Join(present[first], present[second], "CUSTNO");
      } else if (choice == 7 && space.Model.VirtualJoins.StoredCount() > 0) {
        space.Model.VirtualJoins.MoveTo(
            static_cast<int>(below(space.Model.VirtualJoins.RecordCount())));
        space.Model.VirtualJoins.Delete();
      } else if (choice == 8) {
        space.MoveBox(present[below(present.size())], {static_cast<std::int32_t>(below(60)) - 30,
                                                       static_cast<std::int32_t>(below(60)) - 30});
      } else if (choice == 9) {
        const std::vector<std::string> entries = available();
        const std::string text = space.Model.EntryColumnText(entries[below(entries.size())]);
        if (below(2) == 0)
          space.AddColumn(text);
        else
          space.AddGrouping(text);
      } else if (choice == 10 && space.Model.VirtualUsedFields.StoredCount() > 0) {
        TMemTable &columns = space.Model.VirtualUsedFields;
        columns.MoveTo(static_cast<int>(below(columns.RecordCount())));
        if (below(2) == 0)
          columns.Delete();
        else
          space.Model.MoveRowUp(columns);
      } else {
        space.AddWhere(present[below(present.size())] + ".CUSTNO", std::to_string(action));
      }
      if (space.History.Record("action " + std::to_string(action))) {
        line.resize(at + 1);
        line.push_back(space.History.Current());
        ++at;
        if (at - oldest > space.History.Limit())
          oldest = at - space.History.Limit();
      }
    }
    ASSERT_TRUE(space.Model.SaveState(space.Diagram) == line[at]);
    ASSERT_EQ(space.History.UndoCount(), at - oldest);
    ASSERT_EQ(space.History.RedoCount(), line.size() - 1 - at);
  }
  // The walk went past the limit, so the oldest steps were forgotten on the way.
  EXPECT_GT(oldest, 0U);
}

} // namespace
