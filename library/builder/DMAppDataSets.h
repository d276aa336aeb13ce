#pragma once
// TAppDataSetsDM: the tables behind the hidden "Data Module" page of the builder window,
// a list of data sources, data sets and the fields of each data set. Nothing in the
// library creates or fills it; the page's controls are not bound to it. The tables are
// closed until OpenTables.
#include "TMemDataSource.h"
#include "TMemTable.h"

class TAppDataSetsDM {
public:
  TAppDataSetsDM();
  TAppDataSetsDM(const TAppDataSetsDM &) = delete;
  TAppDataSetsDM &operator=(const TAppDataSetsDM &) = delete;

  // Name (text 255); DataSet, ParentName (text 255) and Type (integer) are not shown in
  // grids.
  TMemTable DataSources{"DataSources"};
  // Name (text 255), Type (integer), ParentName (text 255).
  TMemTable DataSets{"DataSets"};
  // DSNAME, FIELDNAME (shown as "Field"), FIELDTYPE, PARENTDS (text 255), FIELDLENGTH
  // (integer). While filtered it shows the fields of the current data set.
  TMemTable DataSetFields{"DataSetFields"};

  TMemDataSource DSDataSrc{DataSources};
  TMemDataSource DSDataSet{DataSets};
  TMemDataSource DsDataFields{DataSetFields};

  void OpenTables();
  void CloseTables();

  // Accepts the rows whose DSNAME is the Name of the current row of DataSets (none while
  // DataSets has no current row). After moving DataSets, refresh DataSetFields.
  bool DataSetFieldsFilterRecord(TMemTable &dataSet);
};
