// Feeds arbitrary bytes to the style library reader. Any input must either load or end
// in one of the kit's errors; a library that loads must write a stream that loads back
// to the same stream.
#include "DCStyleLib.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
  TDCStyleLibrary library;
  try {
    TDCReader reader(Data, Size);
    library.LoadFromReader(reader);
  } catch (const EDCError &) {
    return 0;
  }
  TDCWriter first;
  library.SaveToWriter(first);
  TDCStyleLibrary again;
  TDCReader reader(first.Bytes());
  again.LoadFromReader(reader);
  TDCWriter second;
  again.SaveToWriter(second);
  if (first.Bytes() != second.Bytes() || reader.Remaining() != 0)
    __builtin_trap();
  return 0;
}
