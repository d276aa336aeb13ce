#include "BuilderCloseControl.h"

#include "BuilderFieldTypes.h"
#include "BuilderSqlPage.h"
#include "DMQuerys.h"
#include "DMRelations.h"
#include "TFbError.h"

#include <vector>

namespace {

const char *const DiscardQuestion = "Discard this query?";

// OK's question when Firebird refuses the statement: its message between the two lines.
const char *const RefusedStatementHead = "Firebird refuses this statement:";
const char *const RefusedStatementQuestion = "Return it anyway?";
const char *const CloseRefused = "The last OK could not generate the statement, so the window "
                                 "stays open: correct the query and press OK, or press Abort "
                                 "to discard it.";

} // namespace

bool TBuilderCloseControl::Ok() {
  // OK returns only what the design holds: an edited statement is applied or discarded
  // first, or the window stays.
  if (!FSqlPage->SettleEdits())
    return false;
  TQuerysDM &querys = FContext.Querys();
  TRelationsDM &relations = FContext.Relations();
  TMessenger &messenger = FContext.Messenger();
  // Instead of the bare refusal, the missing grouping is offered.
  if (querys.LacksGrouping() && messenger.AskYesNo(GroupAllQuestion) &&
      querys.GroupByAllDimensions() > 0)
    FContext.StepTaken("group by all dimensions");
  FResultText = querys.BuildSQL();
  if (!FResultText.empty()) {
    const TQueryValue query = querys.Query();
    const std::vector<TQueryWarning> warnings = CatalogWarnings(query, relations);
    // Without columns and joins the cross-select question has been asked already.
    const bool asked = query.Columns.empty() && query.Joins.empty();
    for (const TQueryWarning &warning : warnings)
      if (((warning.Kind == TQueryWarning::TKind::Unjoined && !asked) ||
           warning.Kind == TQueryWarning::TKind::TypeMismatch) &&
          !messenger.AskYesNo(warning.Text + ": return it anyway?")) {
        FResultText.clear();
        break;
      }
  }
  // A host that must have a statement gets one Firebird accepts, unless the user said
  // otherwise: it is prepared (not run) on the window's connection, as Check does.
  if (!FResultText.empty() && relations.MasterConnection.Connected()) {
    FSqlPage->StopPreview();
    try {
      relations.MasterConnection.PrepareOnly(FResultText);
    } catch (const TFbError &error) {
      if (!messenger.AskYesNo(std::string(RefusedStatementHead) + "\n\n" + error.what() + "\n\n" +
                              RefusedStatementQuestion))
        FResultText.clear();
    }
  }
  FClosePermission = !FResultText.empty();
  return FClosePermission;
}

bool TBuilderCloseControl::Cancel() {
  if (!FSqlPage->SettleEdits())
    return false;
  if (!FClosePermission) {
    FContext.Messenger().ShowMessage(CloseRefused);
    return false;
  }
  return !HasQuery() || FContext.Messenger().AskYesNo(DiscardQuestion);
}

bool TBuilderCloseControl::HasQuery() const {
  TQuerysDM &querys = FContext.Querys();
  return querys.VirtualTables.Active() && querys.VirtualTables.RecordCount() > 0;
}
