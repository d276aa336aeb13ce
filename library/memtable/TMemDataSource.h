#pragma once
// A named link between a table and the controls that show it. Grids and lookup boxes
// are bound to a data source, not to the table, so that the table behind them can be
// reached and followed through one object. The source does not own the table.
#include "TMemTable.h"

class TMemDataSource {
public:
  explicit TMemDataSource(TMemTable &table) : FTable(&table) {}

  TMemTable &DataSet() const { return *FTable; }

private:
  TMemTable *FTable;
};
