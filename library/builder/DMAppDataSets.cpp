// TAppDataSetsDM: the data-module page's tables and the filter of the data set fields.
#include "DMAppDataSets.h"

namespace {

constexpr auto Text = TMemFieldType::Text;
constexpr auto Integer = TMemFieldType::Integer;

} // namespace

TAppDataSetsDM::TAppDataSetsDM() {
  DataSources.AddField("Name", Text, 255);
  DataSources.AddField("DataSet", Text, 255);
  DataSources.AddField("ParentName", Text, 255);
  DataSources.AddField("Type", Integer);

  DataSets.AddField("Name", Text, 255);
  DataSets.AddField("Type", Integer);
  DataSets.AddField("ParentName", Text, 255);

  DataSetFields.AddField("DSNAME", Text, 255);
  DataSetFields.AddField("FIELDNAME", Text, 255);
  DataSetFields.AddField("FIELDTYPE", Text, 255);
  DataSetFields.AddField("PARENTDS", Text, 255);
  DataSetFields.AddField("FIELDLENGTH", Integer);
  // The lambda keeps this, which stays valid as long as the table does: the table is a member and
  // the class cannot be copied.
  DataSetFields.OnFilterRecord = [this](TMemTable &t) { return DataSetFieldsFilterRecord(t); };
}

// DataSets opens ahead of DataSetFields because the filter of the latter reads the current row of
// the former.
void TAppDataSetsDM::OpenTables() {
  DataSources.Open();
  DataSets.Open();
  DataSetFields.Open();
}

void TAppDataSetsDM::CloseTables() {
  DataSetFields.Close();
  DataSets.Close();
  DataSources.Close();
}

bool TAppDataSetsDM::DataSetFieldsFilterRecord(TMemTable &dataSet) {
  if (!DataSets.Active() || DataSets.IsEmpty())
    return false;
  // Compared as stored: an empty name (null) matches no field row.
  const TMemValue current = DataSets.FieldByName("Name").Value();
  // The null test comes first because two null variants compare equal: without it a current data
  // set without a name would show the field rows that have no DSNAME.
  return !std::holds_alternative<std::monostate>(current) &&
         dataSet.FieldByName("DSNAME").Value() == current;
}
