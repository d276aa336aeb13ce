// Diagram files: the constants and messages of the binary form ("T2DDF") and the
// line-oriented text form, and the reader and writer of the text form.
//
// The binary form uses the tagged value streams of DCStreams.h. The document operations
// that load and save are members of TDCDiagram (DCDocument.h); the per-object records are
// members of the object classes (DCObjs.h).
#pragma once

#include "DCTypes.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TDCCustomEdge;
class TDCCustomVertex;
class TDCDiagram;
class TDCObject;
class TDCStyleLibrary;

inline constexpr const char *DCDiagramSignature = "T2DDF";
inline constexpr std::int32_t DCDiagramVersion = 115;
inline constexpr std::int32_t DCDiagramMinVersion = 110;
// From this version on "DCOPT" holds the control's size.
inline constexpr std::int32_t DCVersionControlSize = 112;
// Above this version styled edge records hold their text boxes.
inline constexpr std::int32_t DCVersionTextBoxes = 113;

// Section names, in the order a save writes them.
inline constexpr const char *DCSectionStyles = "DCSTYLE";
inline constexpr const char *DCSectionGraph = "DCGRAPH";
inline constexpr const char *DCSectionOptions = "DCOPT";
inline constexpr const char *DCSectionBitmap = "DCBMP";

// Version word of the text form as written; the others are accepted too.
inline constexpr const char *DCTextVersion = "DCI101";
inline constexpr const char *DCTextVersions[] = {"DCI095", "DCI100", "DCI101"};

// Messages.
inline constexpr const char *DCNotADiagramFile = "File does not appear to be a valid diagram file";
inline constexpr const char *DCInvalidFileFormat = "Invalid file format";
// A binary file with bytes after the end of its diagram.
inline constexpr const char *DCTrailingData = "Unexpected data after the end of the diagram";
// Followed by the file name.
inline constexpr const char *DCInvalidTextFileFormat = "Invalid file format: ";
// Followed by the class name.
inline constexpr const char *DCClassNotRegistered = "Class not registered: ";
inline constexpr const char *DCVertexIdNotFound = "Vertex Id not found";
// Followed by the section name: a binary file holding a section no writer produces.
inline constexpr const char *DCUnknownSection = "Unknown section in diagram file: ";

// "Library name in file (" + InFile + ") does not match library name (" + Library + ")".
std::string DCLibraryMismatchMessage(const std::string &InFile, const std::string &Library);

// Reads the text form the way its files are laid out: a string is a whole line; numbers
// are read after skipping blanks and line ends, and the caller skips the rest of their
// line. Line ends are CR LF, LF or CR.
class TDCTextReader {
public:
  explicit TDCTextReader(std::string Text, std::string FileName = {});
  // Reads the whole file; error "Cannot open file %s".
  static TDCTextReader FromFile(const std::string &FileName);

  // The name used in messages.
  const std::string &FileName() const { return FFileName; }

  // The rest of the current line, without its line end. "Stream read error" when the data
  // has ended.
  std::string ReadLine();
  // A decimal integer. "Stream read error" when the data ends first, "Invalid property
  // value" when the text there is not a 32-bit integer.
  std::int32_t ReadInteger();
  // Skips what is left of the current line and its line end.
  void SkipLine();
  // Count integers from one line, then the rest of that line.
  void ReadLineOfIntegers(std::initializer_list<std::int32_t *> Values);
  bool AtEnd() const { return FPos >= FText.size(); }

private:
  std::string FText;
  std::size_t FPos = 0;
  std::string FFileName;
};

// Writes the text form: lines ended by CR LF.
class TDCTextWriter {
public:
  void WriteLine(std::string_view Line);
  // The numbers on one line, separated by one blank.
  void WriteIntegers(std::initializer_list<std::int32_t> Values);

  const std::string &Text() const { return FText; }
  // Writes the text to a new or truncated file; error "Cannot create file %s".
  void SaveToFile(const std::string &FileName) const;

private:
  std::string FText;
};

// A binary diagram file read whole before anything of it reaches the diagram it is meant
// for: its objects in a document of their own, the styles of its "DCSTYLE" section in a
// copy of the style library, the settings of its "DCOPT" and "DCBMP" sections. MoveInto
// then puts them in place as TDCDiagram::LoadFromFile would have read them, without
// reading the file again. A file that LoadFromFile refuses is refused by Read with the same
// error, and then nothing outside the loaded diagram has changed.
class TDCLoadedDiagram {
public:
  TDCLoadedDiagram();
  ~TDCLoadedDiagram();
  TDCLoadedDiagram(const TDCLoadedDiagram &) = delete;
  TDCLoadedDiagram &operator=(const TDCLoadedDiagram &) = delete;

  // Reads a whole file (or its bytes), with a copy of Library standing in for it; Library
  // does not change. What an earlier Read held is dropped first.
  void ReadFile(const std::string &FileName, const TDCStyleLibrary &Library);
  void ReadBytes(std::string Bytes, const TDCStyleLibrary &Library);

  // The objects read, in the document's order (empty before a Read and after MoveInto).
  const std::vector<TDCCustomVertex *> &Vertices() const;
  const std::vector<TDCCustomEdge *> &Edges() const;

  // Adds the objects to Target in the order the file holds them, keeping their Ids, as
  // internal additions (Target's view draws them, its AfterAddObject sees them); makes
  // Library hold the file's styles when it has a "DCSTYLE" section; applies the file's
  // settings to Target and its view; Target is repainted. A Target with an OnAddObject
  // handler, which may refuse or replace what it is given, reads the bytes again instead.
  // The loaded diagram is empty afterwards.
  void MoveInto(TDCDiagram &Target, TDCStyleLibrary &Library);

private:
  struct TState;
  std::unique_ptr<TState> FState;
};
