#pragma once
// Operations that the builder's pages share: the column base text of an available-
// columns entry, and moving the current row of a model table one place up or down by
// its position field.
#include "TMemTable.h"

#include <string>

// The entry up to, not including, its first blank or NUL character; the whole entry
// when it has neither. "r0.CUSTNO (CUSTOMER)" gives "r0.CUSTNO".
std::string ColumnBaseText(const std::string &entry);

// Swaps the position of the table's current row with that of the row before it (up) or
// after it (down) in the order of positionField, re-sorts the table by that field and
// leaves the moved row current. A pending change is stored first; when that fails
// nothing else happens and nothing is reported. Nothing moves when the view is in its
// start state (up) or end-of-data state (down), but the table is re-sorted whenever the
// move goes past that test. Positions are swapped, never renumbered; where two rows
// share a position, the first one found with that value is the one changed.
void RowMoveUp(TMemTable &table, const std::string &positionField);
void RowMoveDown(TMemTable &table, const std::string &positionField);
