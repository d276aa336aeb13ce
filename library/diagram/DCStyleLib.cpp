#include "DCStyleLib.h"

#include <filesystem>
#include <system_error>

void TDCStyleLibrary::Clear() {
  VertexStyles.clear();
  EdgeStyles.clear();
}

void TDCStyleLibrary::SetLibFile(const std::string &FileName) {
  FLibFile = FileName;
  if (FileName.empty())
    return;
  std::error_code ec;
  // The error_code overload reports through ec instead of throwing, so a failed query, a missing
  // path and a directory end in the same EDCError.
  const auto status = std::filesystem::status(FileName, ec);
  if (ec || !std::filesystem::exists(status) || std::filesystem::is_directory(status))
    throw EDCError("Libfile " + FileName + " not found");
  LoadFromFile(FileName);
}

void TDCStyleLibrary::LoadFromFile(const std::string &FileName) {
  TDCReader reader = TDCReader::FromFile(FileName);
  LoadFromReader(reader);
}

void TDCStyleLibrary::LoadFromReader(TDCReader &Reader) {
  Clear();
  if (Reader.ReadString() != DCStyleLibSignature)
    throw EDCError("File does not appear to be a style library");
  FileVersion = Reader.ReadInteger();
  if (FileVersion < DCStyleMinVersion || FileVersion > DCStyleVersion)
    throw EDCError("Invalid File Format");
  Reader.ReadString();
  LibName = Reader.ReadString();

  Reader.ReadListBegin();
  while (!Reader.EndOfList()) {
    auto style = std::make_unique<TDCVertexStyle>();
    style->LoadFromReader(Reader, FileVersion);
    AddVertexStyle(std::move(style));
  }
  Reader.ReadListEnd();

  Reader.ReadListBegin();
  while (!Reader.EndOfList()) {
    auto style = std::make_unique<TDCEdgeStyle>();
    style->LoadFromReader(Reader, FileVersion);
    AddEdgeStyle(std::move(style));
  }
  Reader.ReadListEnd();
}

void TDCStyleLibrary::SaveToWriter(TDCWriter &Writer) const {
  Writer.WriteString(DCStyleLibSignature);
  Writer.WriteInteger(DCStyleVersion);
  Writer.WriteString("     ");
  Writer.WriteString(LibName);
  Writer.WriteListBegin();
  for (const auto &style : VertexStyles)
    style->SaveToWriter(Writer);
  Writer.WriteListEnd();
  Writer.WriteListBegin();
  for (const auto &style : EdgeStyles)
    style->SaveToWriter(Writer);
  Writer.WriteListEnd();
}

// Style must not be null. The returned pointer survives growth of the vector, which moves the
// owners and not the styles, but it does not survive Clear.
TDCVertexStyle *TDCStyleLibrary::AddVertexStyle(std::unique_ptr<TDCVertexStyle> Style) {
  Style->OnGetData = OnGetData;
  for (auto &item : Style->DrawItems)
    item->OnDrawCustom = OnDrawCustomDrawItem;
  VertexStyles.push_back(std::move(Style));
  return VertexStyles.back().get();
}

TDCEdgeStyle *TDCStyleLibrary::AddEdgeStyle(std::unique_ptr<TDCEdgeStyle> Style) {
  Style->OnGetData = OnGetData;
  Style->OnDrawCustomEnd = OnDrawCustomEnd;
  EdgeStyles.push_back(std::move(Style));
  return EdgeStyles.back().get();
}

TDCVertexStyle *TDCStyleLibrary::FindVertexStyle(const std::string &Name) const {
  if (Name.empty())
    return nullptr;
  for (const auto &style : VertexStyles)
    if (style->Name == Name)
      return style.get();
  return nullptr;
}

TDCEdgeStyle *TDCStyleLibrary::FindEdgeStyle(const std::string &Name) const {
  if (Name.empty())
    return nullptr;
  for (const auto &style : EdgeStyles)
    if (style->Name == Name)
      return style.get();
  return nullptr;
}
