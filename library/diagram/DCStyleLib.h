// The style library: a named collection of vertex and edge styles, built in code or read
// from a style library stream ("T2DSL", version, blank string, LibName, vertex style list,
// edge style list). Diagram files embed the same stream.
#pragma once

#include "DCStreams.h"
#include "DCStyles.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

inline constexpr const char *DCStyleLibSignature = "T2DSL";

class TDCStyleLibrary {
public:
  TDCStyleLibrary() = default;
  TDCStyleLibrary(const TDCStyleLibrary &) = delete;
  TDCStyleLibrary &operator=(const TDCStyleLibrary &) = delete;

  // The component's own name, written into diagram graph sections; not the LibName.
  std::string Name;
  std::string LibName = "untitled";
  // Owned, in insertion order. Styles appended directly do not get the library's events.
  std::vector<std::unique_ptr<TDCVertexStyle>> VertexStyles;
  std::vector<std::unique_ptr<TDCEdgeStyle>> EdgeStyles;
  // Version read by the last LoadFromReader.
  std::int32_t FileVersion = 0;

  // Copied into styles when they are added or loaded; later assignments reach only styles
  // added afterwards.
  TDCGetDataEvent OnGetData;
  TDCDrawCustomEndEvent OnDrawCustomEnd;
  TDCDrawCustomDrawItemEvent OnDrawCustomDrawItem;

  const std::string &LibFile() const { return FLibFile; }
  // Stores the name; an empty name does nothing more. A name of no existing file raises
  // "Libfile %s not found" (the name stays stored, the styles stay); else LoadFromFile.
  void SetLibFile(const std::string &FileName);
  // Reads the whole file ("Cannot open file %s" when it cannot be opened), then
  // LoadFromReader.
  void LoadFromFile(const std::string &FileName);

  // Replaces the whole content from a library stream. Errors: "File does not appear to be
  // a style library", "Invalid File Format" (version outside 110..115), and the read
  // errors of the stream; styles read completely before an error stay in the library.
  void LoadFromReader(TDCReader &Reader);
  // Writes the library stream, version 115.
  void SaveToWriter(TDCWriter &Writer) const;

  // Appends and hands the library's OnGetData to the style and OnDrawCustomDrawItem to its
  // draw items. Returns the added style.
  TDCVertexStyle *AddVertexStyle(std::unique_ptr<TDCVertexStyle> Style);
  // Appends and hands the library's OnGetData and OnDrawCustomEnd to the style.
  TDCEdgeStyle *AddEdgeStyle(std::unique_ptr<TDCEdgeStyle> Style);

  // The first style whose Name equals Name exactly (case counts); null for an empty name
  // or when none matches.
  TDCVertexStyle *FindVertexStyle(const std::string &Name) const;
  TDCEdgeStyle *FindEdgeStyle(const std::string &Name) const;

  // Destroys every style.
  void Clear();

private:
  std::string FLibFile;
};
