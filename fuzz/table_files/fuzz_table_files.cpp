// Feeds arbitrary bytes to the table-file reader behind a design's index and its nine
// table files. The first byte picks the table (its fields decide what the file must hold),
// the rest is the file. A file the reader takes must write back byte for byte the same; a
// file it refuses must leave the table as it was, empty.
#include "DMQuerys.h"
#include "FuzzSupport.h"
#include "TMemTable.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

const TMemTable &Pick(std::uint8_t selector) {
  static TQuerysDM model;
  const std::array<const TMemTable *, 10> tables = {&model.SaveTo,
                                                    &model.VirtualTables,
                                                    &model.VirtualJoins,
                                                    &model.VirtualJoinFields,
                                                    &model.VirtualUsedFields,
                                                    &model.VirtualGroupedFields,
                                                    &model.VirtualOrderedFields,
                                                    &model.VirtualWhere,
                                                    &model.VirtualHaving,
                                                    &model.VirtualColumns};
  return *tables[selector % tables.size()];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
  if (Size == 0)
    return 0;
  const TMemTable &like = Pick(Data[0]);
  const std::string file = zeplfuzz::WorkFolder() + "/table";
  const std::string again = zeplfuzz::WorkFolder() + "/again";
  zeplfuzz::WriteFile(file, reinterpret_cast<const char *>(Data) + 1, Size - 1);

  TMemTable table(like.Name());
  for (int i = 0; i < like.FieldCount(); ++i)
    table.AddFieldLike(like.Fields(i));
  table.Open();
  try {
    table.LoadFromFile(file);
  } catch (const EMemTableError &) {
    if (!table.IsEmpty() || table.StoredCount() != 0)
      __builtin_trap();
    return 0;
  }
  // Browsing the loaded rows reads every value.
  for (table.First(); !table.Eof(); table.Next())
    for (int i = 0; i < table.FieldCount(); ++i)
      (void)table.Fields(i).AsString();
  table.SaveToFile(again);
  if (zeplfuzz::ReadFile(again) != std::string(reinterpret_cast<const char *>(Data) + 1, Size - 1))
    __builtin_trap();
  return 0;
}
