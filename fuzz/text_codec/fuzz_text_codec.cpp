// Feeds arbitrary bytes, as a database hands them over, to the code page conversion: the
// first byte picks the code page (or none), the rest is the text. Decoding never fails and
// always gives well-formed UTF-8; encoding what was decoded, and encoding the raw bytes as if
// they were UTF-8, either gives bytes or refuses with a text for the user.
#include "FbTextCodec.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace {

const char *const CodePages[] = {"",        "WIN1252",   "ISO8859_1", "DOS850",  "KOI8R",
                                 "UTF8",    "SJIS_0208", "EUCJ_0208", "BIG_5",   "GBK",
                                 "GB18030", "KSC_5601",  "CP943C",    "WIN1256", "TIS620"};
constexpr std::size_t CodePageCount = sizeof CodePages / sizeof CodePages[0];

void EncodeOrRefuse(const TFbTextCodec &codec, const std::string &text) {
  try {
    codec.Encode(text);
  } catch (const std::runtime_error &) {
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
  if (Size == 0)
    return 0;
  static const TFbTextCodec *codecs[CodePageCount] = {};
  const std::size_t pick = Data[0] % CodePageCount;
  if (codecs[pick] == nullptr)
    codecs[pick] = new TFbTextCodec(CodePages[pick]); // kept for the whole run
  const TFbTextCodec &codec = *codecs[pick];
  static const TFbTextCodec utf8;
  const std::string bytes(reinterpret_cast<const char *>(Data) + 1, Size - 1);
  const std::string decoded = codec.Decode(bytes);
  // Well-formed UTF-8 passes the codec without a code page unchanged.
  if (utf8.Decode(decoded) != decoded)
    __builtin_trap();
  EncodeOrRefuse(codec, decoded);
  EncodeOrRefuse(codec, bytes);
  return 0;
}
