#pragma once
// The checks that BuildSQL runs before it writes a statement, in the order it runs
// them: CheckTables, CheckCrossSelect, TQuerysDM::CheckDimAggr,
// TQuerysDM::CheckJoinFields, CheckHaving. Each answers true to go on; when it refuses
// it has shown its message (or asked its question) through the model's messenger.
#include "DMQuerys.h"

// Refuses a model without any relation (the VirtualTables view is empty).
bool CheckTables(TQuerysDM &model);
// With no column selected, more than one relation and no join at all (also none that
// the VirtualJoins view hides), asks whether the cross select is meant; goes on only on
// Yes. Reads SelectAll, which BuildSQL sets just before.
bool CheckCrossSelect(TQuerysDM &model);
// Refuses HAVING conditions without any GROUP BY item.
bool CheckHaving(TQuerysDM &model);
