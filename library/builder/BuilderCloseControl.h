#pragma once
// TBuilderCloseControl: what the builder window's ways of closing return and whether they
// may close it. OK (Ok) returns the statement the design generates, once the user has
// answered what stands against it; Abort (Abort) closes without one; the close box and
// Escape (Cancel) close without one after asking whether to discard the query. The window
// ends its modal run with the result these allow.
#include "BuilderContext.h"

#include <string>

class TSqlPage;

class TBuilderCloseControl {
public:
  // What the control reaches: the model, the catalog (its warnings and its connection, on
  // which OK prepares the statement), the messenger that asks, and the undo steps (the
  // grouping OK offers is a step).
  using TContext =
      TContextPart<TReach::Querys, TReach::Relations, TReach::Messenger, TReach::Steps>;

  // The text OK offers when aggregates stand beside dimension columns that are not grouped.
  static constexpr const char *GroupAllQuestion =
      "The query has aggregates, and not every dimension column is grouped. "
      "Group by all dimensions?";

  // context must outlive the control; the window's Sql page follows (SetSqlPage) before
  // any close.
  explicit TBuilderCloseControl(TContext context) : FContext(context) {}
  void SetSqlPage(TSqlPage &page) { FSqlPage = &page; }

  // OK: an edited statement is applied or discarded first, else nothing happens (false).
  // The missing grouping is offered (GroupAllQuestion); the statement generated is the
  // result unless the user declines a warning of the catalog (an unjoined relation, a
  // type mismatch) or, on a connected catalog, the refusal of Firebird's prepare. Answers
  // whether the window may close: exactly when the result is not empty, which is also the
  // close permission from now on.
  bool Ok();
  // Abort: closing is allowed from now on.
  void Abort() { FClosePermission = true; }
  // The close box and Escape outside an editor: whether to close with Cancel. An edited
  // statement is settled first; a close that the last OK refused says why; while the query
  // has a relation the user confirms "Discard this query?".
  bool Cancel();

  // The close query of every way of closing: true in a new window; only OK and Abort
  // change it.
  bool ClosePermission() const { return FClosePermission; }
  // The SQL text of the last OK; empty before.
  const std::string &ResultText() const { return FResultText; }
  // Whether the query has anything to lose: a relation on the diagram.
  bool HasQuery() const;

private:
  TContext FContext;
  TSqlPage *FSqlPage = nullptr;
  bool FClosePermission = true;
  std::string FResultText;
};
