// The data-module page's module: its three tables as recorded, and the filter that gives
// a dropped data set's vertex the fields of that data set.
#include "DMAppDataSets.h"
#include "gRepresentations.h"
#include "gStyles.h"

#include <gtest/gtest.h>

namespace {

// Turns a table's layout into one comparable list, so a single check covers names, types, text
// widths and column order. A type other than Integer is written as text with its size, as in "Name
// text 255".
std::vector<std::string> FieldList(const TMemTable &table) {
  std::vector<std::string> fields;
  for (int i = 0; i < table.FieldCount(); ++i) {
    const TMemField &field = table.Fields(i);
    fields.push_back(field.FieldName() + (field.DataType() == TMemFieldType::Integer
                                              ? " integer"
                                              : " text " + std::to_string(field.Size())));
  }
  return fields;
}

// Sets just the fields it is given, so a row can be stored with a field left out, as the UNNAMED
// row below needs.
void AddRow(TMemTable &table, const std::vector<std::pair<std::string, TMemValue>> &values) {
  table.Append();
  for (const auto &[field, value] : values)
    table.FieldByName(field).SetValue(value);
  table.Post();
}

TEST(AppDataSets, TablesHoldTheRecordedFieldsAndStartClosedAndEmpty) {
  TAppDataSetsDM dm;
  EXPECT_EQ(FieldList(dm.DataSources),
            (std::vector<std::string>{"Name text 255", "DataSet text 255", "ParentName text 255",
                                      "Type integer"}));
  EXPECT_EQ(FieldList(dm.DataSets),
            (std::vector<std::string>{"Name text 255", "Type integer", "ParentName text 255"}));
  EXPECT_EQ(FieldList(dm.DataSetFields),
            (std::vector<std::string>{"DSNAME text 255", "FIELDNAME text 255", "FIELDTYPE text 255",
                                      "PARENTDS text 255", "FIELDLENGTH integer"}));
  // Compared by address: each data source must refer to the module's own table object, not to a
  // table that merely looks the same.
  EXPECT_EQ(&dm.DSDataSrc.DataSet(), &dm.DataSources);
  EXPECT_EQ(&dm.DSDataSet.DataSet(), &dm.DataSets);
  EXPECT_EQ(&dm.DsDataFields.DataSet(), &dm.DataSetFields);
  EXPECT_FALSE(dm.DataSets.Active());
  dm.OpenTables();
  EXPECT_EQ(
      dm.DataSources.RecordCount() + dm.DataSets.RecordCount() + dm.DataSetFields.RecordCount(), 0);
}

TEST(AppDataSets, ADroppedDataSetShowsTheFieldsOfTheCurrentDataSet) {
  const std::unique_ptr<TDCStyleLibrary> styles = MakeBuilderStyleLibrary();
  TAppDataSetsDM dm;
  dm.OpenTables();
  AddRow(dm.DataSets, {{"Name", std::string("CUSTOMERS")}});
  AddRow(dm.DataSets, {{"Name", std::string("ORDERS")}});
  // The rows of the two data sets alternate, so the filter has to pick rows that are not
  // neighbours. The first pair fixes the list's element type, and the bare braces after it convert
  // to that type.
  for (const auto &[set, field] : {std::pair{"CUSTOMERS", "CUSTNO"},
                                   {"ORDERS", "ORDERNO"},
                                   {"CUSTOMERS", "NAME"},
                                   {"ORDERS", "AMOUNT"}})
    AddRow(dm.DataSetFields, {{"DSNAME", std::string(set)}, {"FIELDNAME", std::string(field)}});
  // A field row without DSNAME belongs to neither data set, so it must show up in neither vertex.
  AddRow(dm.DataSetFields, {{"FIELDNAME", std::string("UNNAMED")}});

  // Builds a new vertex on each call from whichever data set row is current. Title and lines are
  // returned as copies because the vertex is destroyed when the lambda ends.
  const auto linesOf = [&] {
    std::unique_ptr<TDMTableVertex> vertex =
        CreateDMTableVertex({0, 0}, dm.DataSets, dm.DataSetFields, *styles);
    const TDCListDataItem *item = vertex->Style().FindListItem(FieldsItemName);
    return std::pair{item->Title, item->Lines.Lines};
  };
  dm.DataSets.First();
  EXPECT_EQ(linesOf(), (std::pair<std::string, std::vector<std::string>>{
                           "CUSTOMERS", {"CUSTNO=-1", "NAME=-1"}}));
  dm.DataSets.Last();
  EXPECT_EQ(linesOf(), (std::pair<std::string, std::vector<std::string>>{
                           "ORDERS", {"ORDERNO=-1", "AMOUNT=-1"}}));
  // The restriction must be gone once the vertex is built: all five rows are visible again, the
  // four named ones and UNNAMED.
  EXPECT_FALSE(dm.DataSetFields.Filtered());
  EXPECT_EQ(dm.DataSetFields.RecordCount(), 5);
}

} // namespace
