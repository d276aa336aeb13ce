/*
 * Converts text between UTF-8 and a code page with a pair of iconv descriptors opened once per
 * codec. The constructor resolves the name in the table, opens both directions and probes whether
 * ASCII bytes map to themselves, which lets Decode and Encode return pure ASCII without a
 * conversion. In both, what does need converting goes through Convert under the mutex, since the
 * descriptors are shared. They differ in the handler they pass for bad input: Decode escapes the
 * byte and goes on, Encode throws.
 */
#include "FbTextCodec.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <stdexcept>

namespace {

// Firebird's character sets and iconv's names of their code pages. CYRL and NEXT have no
// code page of the same bytes in iconv and are left out.
struct TCodePage {
  const char *Firebird;
  const char *Iconv;
};

// The lookup takes the first entry whose folded name matches, so folded names must stay distinct:
// ISO8859_1 and ISO8859_13 fold to ISO88591 and ISO885913.
constexpr TCodePage CodePages[] = {
    {"ASCII", "ASCII"},
    {"UTF8", "UTF-8"},
    {"UNICODE_FSS", "UTF-8"},
    {"WIN1250", "CP1250"},
    {"WIN1251", "CP1251"},
    {"WIN1252", "CP1252"},
    {"WIN1253", "CP1253"},
    {"WIN1254", "CP1254"},
    {"WIN1255", "CP1255"},
    {"WIN1256", "CP1256"},
    {"WIN1257", "CP1257"},
    {"WIN1258", "CP1258"},
    {"ISO8859_1", "ISO-8859-1"},
    {"ISO8859_2", "ISO-8859-2"},
    {"ISO8859_3", "ISO-8859-3"},
    {"ISO8859_4", "ISO-8859-4"},
    {"ISO8859_5", "ISO-8859-5"},
    {"ISO8859_6", "ISO-8859-6"},
    {"ISO8859_7", "ISO-8859-7"},
    {"ISO8859_8", "ISO-8859-8"},
    {"ISO8859_9", "ISO-8859-9"},
    {"ISO8859_13", "ISO-8859-13"},
    {"DOS437", "CP437"},
    {"DOS737", "CP737"},
    {"DOS775", "CP775"},
    {"DOS850", "CP850"},
    {"DOS852", "CP852"},
    {"DOS857", "CP857"},
    {"DOS858", "CP858"},
    {"DOS860", "CP860"},
    {"DOS861", "CP861"},
    {"DOS862", "CP862"},
    {"DOS863", "CP863"},
    {"DOS864", "CP864"},
    {"DOS865", "CP865"},
    {"DOS866", "CP866"},
    {"DOS869", "CP869"},
    {"KOI8R", "KOI8-R"},
    {"KOI8U", "KOI8-U"},
    {"TIS620", "TIS-620"},
    {"SJIS_0208", "SHIFT_JIS"},
    {"EUCJ_0208", "EUC-JP"},
    {"CP943C", "IBM943"},
    {"KSC_5601", "EUC-KR"},
    {"BIG_5", "BIG5"},
    {"GB_2312", "GB2312"},
    {"GBK", "GBK"},
    {"GB18030", "GB18030"},
};

// Upper case without underscores and blanks: the form in which names are compared.
std::string Folded(const std::string &name) {
  std::string folded;
  for (const char c : name)
    if (c != '_' && c != ' ')
      folded += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return folded;
}

// Both sides are folded, so "win_1252" and "WIN1252" meet as WIN1252. An empty name matches no
// entry and gives null.
const TCodePage *FindCodePage(const std::string &name) {
  const std::string folded = Folded(name);
  for (const TCodePage &page : CodePages)
    if (Folded(page.Firebird) == folded)
      return &page;
  return nullptr;
}

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

void AppendEscape(std::string &out, unsigned char byte) {
  char escape[5];
  std::snprintf(escape, sizeof escape, "\\x%02X", byte);
  out += escape;
}

// The length of the UTF-8 sequence that starts with lead (1 for a byte that starts none).
std::size_t SequenceLength(unsigned char lead) {
  // 0xC3 gives 2 and 0xE2 gives 3; a continuation byte such as 0xA9 gives 1, so the caller must
  // still check the bytes.
  return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// One conversion with iconv. At a byte that cannot be converted, onBad is given the rest
// of the input and answers how many bytes it has dealt with (it may throw instead).
template <typename TOnBad>
std::string Convert(iconv_t descriptor, std::string_view input, TOnBad onBad) {
  // The descriptor is reused, and an earlier call may have left by an exception from onBad, so it
  // is put back to its initial state first.
  iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
  std::string out;
  out.resize(input.size() * 2 + 16);
  std::size_t written = 0;
  char *in = const_cast<char *>(input.data());
  std::size_t inLeft = input.size();
  while (inLeft > 0) {
    char *outPlace = out.data() + written;
    std::size_t outLeft = out.size() - written;
    const std::size_t result = iconv(descriptor, &in, &inLeft, &outPlace, &outLeft);
    // iconv moves in, inLeft and outLeft even when it fails, so what it wrote is counted before
    // the error is looked at, and a retry after E2BIG goes on from there.
    written = out.size() - outLeft;
    if (result != static_cast<std::size_t>(-1))
      break;
    if (errno == E2BIG) {
      out.resize(out.size() * 2);
      continue;
    }
    // EILSEQ, or EINVAL for a sequence cut off at the end of the input.
    out.resize(written);
    // out was trimmed to the converted bytes so that onBad can append to it. The answer must be
    // from 1 to inLeft: 0 would repeat the same failure for ever, and more would wrap inLeft.
    const std::size_t dealt = onBad(std::string_view(in, inLeft), out);
    written = out.size();
    out.resize(written + inLeft * 2 + 16);
    in += dealt;
    inLeft -= dealt;
    iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
  }
  // The shift state back to its start, for the code pages that have one.
  char *outPlace = out.data() + written;
  std::size_t outLeft = out.size() - written;
  iconv(descriptor, nullptr, nullptr, &outPlace, &outLeft);
  out.resize(out.size() - outLeft);
  return out;
}

} // namespace

struct TFbTextCodec::TConverters {
  iconv_t Decoder = reinterpret_cast<iconv_t>(-1);
  iconv_t Encoder = reinterpret_cast<iconv_t>(-1);
  bool AsciiSame = false; // the code page's bytes below 0x80 are ASCII
  bool CodePage = false;
  ~TConverters() {
    // When only one descriptor opened, the constructor throws and this closes that one; -1 is what
    // iconv_open returns on failure.
    if (Decoder != reinterpret_cast<iconv_t>(-1))
      iconv_close(Decoder);
    if (Encoder != reinterpret_cast<iconv_t>(-1))
      iconv_close(Encoder);
  }
};

TFbTextCodec::TFbTextCodec(const std::string &characterSet)
    : FConverters(std::make_unique<TConverters>()) {
  // Without a character set both descriptors go from UTF-8 to UTF-8, so Decode still finds and
  // escapes ill-formed bytes.
  const char *iconvName = "UTF-8";
  if (!characterSet.empty()) {
    const TCodePage *page = FindCodePage(characterSet);
    if (page == nullptr)
      throw std::invalid_argument(UnknownText(characterSet));
    FCharacterSet = page->Firebird;
    iconvName = page->Iconv;
    FConverters->CodePage = true;
  }
  FConverters->Decoder = iconv_open("UTF-8", iconvName);
  FConverters->Encoder = iconv_open(iconvName, "UTF-8");
  if (FConverters->Decoder == reinterpret_cast<iconv_t>(-1) ||
      FConverters->Encoder == reinterpret_cast<iconv_t>(-1))
    throw std::invalid_argument("The code page of " + FCharacterSet +
                                " is not installed on this system (iconv " + iconvName + ").");
  // Bytes 1 to 127 are decoded as a probe. A byte that fails is dropped by the handler, so the
  // result is shorter and the comparison comes out false.
  std::string ascii;
  for (int c = 1; c < 0x80; ++c)
    ascii += static_cast<char>(c);
  FConverters->AsciiSame =
      Convert(FConverters->Decoder, ascii,
              [](std::string_view, std::string &) -> std::size_t { return 1; }) == ascii;
}

TFbTextCodec::~TFbTextCodec() = default;

std::string TFbTextCodec::CharacterSetName(const std::string &characterSet) {
  const TCodePage *page = FindCodePage(characterSet);
  return page != nullptr ? page->Firebird : std::string();
}

std::string TFbTextCodec::UnknownText(const std::string &characterSet) {
  return "\"" + characterSet +
         "\" is not a character set whose code page is known here; name one of Firebird's, "
         "such as WIN1252, ISO8859_1, DOS850 or KOI8R.";
}

std::string TFbTextCodec::Decode(std::string_view bytes) const {
  if (FConverters->AsciiSame && IsAscii(bytes))
    return std::string(bytes);
  std::lock_guard lock(FMutex);
  // Only one byte is given up at a time: E2 82 cut off at the end of UTF-8 input fails twice and
  // becomes "\xE2\x82".
  return Convert(FConverters->Decoder, bytes, [](std::string_view rest, std::string &out) {
    AppendEscape(out, static_cast<unsigned char>(rest.front()));
    return std::size_t{1};
  });
}

std::string TFbTextCodec::Encode(std::string_view utf8) const {
  if (!FConverters->CodePage || (FConverters->AsciiSame && IsAscii(utf8)))
    return std::string(utf8);
  std::lock_guard lock(FMutex);
  return Convert(FConverters->Encoder, utf8,
                 [this, utf8](std::string_view rest, std::string &) -> std::size_t {
                   // A sequence cut off by the end of the text is shorter than its lead byte asks
                   // for, and the size check below then rejects it.
                   const std::size_t length = std::min(
                       SequenceLength(static_cast<unsigned char>(rest.front())), rest.size());
                   std::string what = std::string(rest.substr(0, length));
                   // C3 A9 passes; a lone A9 fails for being 0x80 or above, and C3 41 fails
                   // because 41 is no continuation byte.
                   const bool wellFormed =
                       SequenceLength(static_cast<unsigned char>(what[0])) == what.size() &&
                       (what.size() > 1 || static_cast<unsigned char>(what[0]) < 0x80) &&
                       std::all_of(what.begin() + 1, what.end(), [](char c) {
                         return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
                       });
                   if (!wellFormed) {
                     what.clear();
                     AppendEscape(what, static_cast<unsigned char>(rest.front()));
                     throw std::runtime_error("A text for the character set " + FCharacterSet +
                                              " is not UTF-8: it has the byte " + what + ".");
                   }
                   throw std::runtime_error("The text \"" + std::string(utf8) +
                                            "\" cannot be written in the character set " +
                                            FCharacterSet + ": it has no \"" + what + "\".");
                 });
}
