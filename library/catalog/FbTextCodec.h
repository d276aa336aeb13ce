#pragma once
// Texts between UTF-8, the encoding of everything the window shows and the host
// receives, and the code page of texts that Firebird hands over without converting them:
// the data of a database or a column without a character set (NONE).
//
// The conversion itself is iconv's (glibc): it knows the code page of every character set
// Firebird has, single-byte and multi-byte alike. A codec may be used from several threads
// at once.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

class TFbTextCodec {
public:
  // A codec for the code page that a Firebird character set names: WIN1252, ISO8859_1,
  // DOS850, KOI8R, SJIS_0208, ... (case and underscores do not count: "win_1252" names
  // WIN1252). "" makes a codec without a code page, for texts of unknown encoding.
  // Throws std::invalid_argument with a text for the user when the name is none of those.
  explicit TFbTextCodec(const std::string &characterSet = std::string());
  ~TFbTextCodec();
  TFbTextCodec(const TFbTextCodec &) = delete;
  TFbTextCodec &operator=(const TFbTextCodec &) = delete;

  // The Firebird name of the character set that characterSet names ("WIN1252" for
  // "win_1252"), "" for "" and for a name this codec does not take.
  static std::string CharacterSetName(const std::string &characterSet);
  // The text that the constructor throws for a name it does not take.
  static std::string UnknownText(const std::string &characterSet);

  // The Firebird name of the code page; "" without one.
  const std::string &CharacterSet() const { return FCharacterSet; }

  // The UTF-8 of bytes in the code page. A byte that the code page leaves undefined, or,
  // without a code page, a byte that is not part of a well-formed UTF-8 sequence, becomes
  // the four characters \xHH (upper-case hex), so that it is seen and never garbled.
  std::string Decode(std::string_view bytes) const;
  // The code page's bytes for the UTF-8 text. Throws std::runtime_error with a text for
  // the user naming the first character that the code page cannot hold (or the first
  // byte that is not UTF-8). Without a code page the text is returned as it is.
  std::string Encode(std::string_view utf8) const;

  // A decoded text takes at most this many bytes per byte decoded.
  static constexpr int MaxGrowth = 4;

private:
  struct TConverters;
  std::string FCharacterSet;
  std::unique_ptr<TConverters> FConverters;
  mutable std::mutex FMutex; // an iconv descriptor keeps state between its calls
};
