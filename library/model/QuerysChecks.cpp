// The consistency checks of the query model that guard the SQL generation.
#include "QuerysChecks.h"

bool CheckTables(TQuerysDM &model) {
  if (!model.VirtualTables.IsEmpty())
    return true;
  model.ShowMessage("Could not create a Sql Statement without a selected Table");
  return false;
}

bool CheckCrossSelect(TQuerysDM &model) {
  if (!model.SelectAll || model.VirtualTables.RecordCount() <= 1 ||
      model.VirtualJoins.StoredCount() != 0)
    return true;
  return model.AskYesNo("Warning ! You have defined a cross select against more the one table "
                        "are you really shure that you want this ? ");
}

bool CheckHaving(TQuerysDM &model) {
  if (model.VirtualHaving.IsEmpty() || !model.VirtualGroupedFields.IsEmpty())
    return true;
  model.ShowMessage("You have defined a Having clause without an Order By Statement. This "
                    "Querys will not run.");
  return false;
}

// Grouping must name exactly as many items as there are dimension columns once any
// aggregate is selected; more items refuse as well as fewer.
bool TQuerysDM::CheckDimAggr() {
  ShowAllUsedFields();
  ShowAggregations();
  const int aggregates = VirtualUsedFields.RecordCount();
  ShowDimensions();
  const int dimensions = VirtualUsedFields.RecordCount();
  ShowAllUsedFields();
  const int grouped = VirtualGroupedFields.RecordCount();
  if (aggregates <= 0 || dimensions == grouped)
    return true;
  ShowMessage("You have defined " + std::to_string(aggregates) + " Agregates and " +
              std::to_string(dimensions) + " Dimensions. But you have only gouped over " +
              std::to_string(grouped) + " dimensions. This Querys will not run ! ");
  return false;
}

// Walks the VirtualJoins view with the restriction it has; a hidden join is not tested.
bool TQuerysDM::CheckJoinFields() {
  for (VirtualJoins.First(); !VirtualJoins.Eof(); VirtualJoins.Next()) {
    if (VirtualJoinFields.IsEmpty()) {
      ShowMessage(" There is a join with no fields, could not generate SQL. ");
      return false;
    }
  }
  return true;
}
