/*
 * Gives the fuzz targets a private temporary folder, whole-file reads and writes, and a byte
 * format that packs a design's files into one input. The first WorkFolder() call makes the folder
 * and registers its removal at exit. FrameDesign and UnframeDesign both follow DesignExtensions,
 * so changing its order or length changes the format.
 */
#include "FuzzSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace zeplfuzz {

namespace {

void RemoveWorkFolder();

std::string MakeWorkFolder() {
  std::string templ = (std::filesystem::temp_directory_path() / "zeplfuzz-XXXXXX").string();
  if (mkdtemp(templ.data()) == nullptr)
    std::abort();
  std::atexit(RemoveWorkFolder);
  return templ;
}

void RemoveWorkFolder() {
  std::error_code error;
  std::filesystem::remove_all(WorkFolder(), error);
}

} // namespace

const std::string &WorkFolder() {
  // Never destroyed: the removal at exit still needs it.
  static const std::string *const folder = new std::string(MakeWorkFolder());
  return *folder;
}

void WriteFile(const std::string &path, const char *data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data, static_cast<std::streamsize>(size));
  // Closing before the test flushes the buffer, so a write that fails only then is caught too.
  out.close();
  if (!out)
    std::abort();
}

// A file that cannot be opened reads as an empty string, which FrameDesign records as length 0.
std::string ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const std::vector<std::string> DesignExtensions = {".qrb", ".dgr", ".tbl", ".jni", ".jnf", ".usf",
                                                   ".grp", ".ord", ".whr", ".hav", ".cln", ".opt"};

std::string FrameDesign(const std::vector<std::string> &files) {
  std::string out;
  for (std::size_t i = 0; i < DesignExtensions.size(); ++i) {
    const std::uint32_t length = i < files.size() ? static_cast<std::uint32_t>(files[i].size()) : 0;
    for (int shift = 0; shift < 32; shift += 8)
      out.push_back(static_cast<char>((length >> shift) & 0xFFU));
  }
  for (const std::string &file : files)
    out += file;
  return out;
}

std::vector<std::string> UnframeDesign(const std::uint8_t *data, std::size_t size) {
  std::vector<std::string> files(DesignExtensions.size());
  const std::size_t header = 4 * DesignExtensions.size();
  if (size < header)
    return files;
  std::size_t at = header;
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::uint32_t length = 0;
    for (int b = 0; b < 4; ++b)
      length |= static_cast<std::uint32_t>(data[4 * i + static_cast<std::size_t>(b)]) << (8 * b);
    // Bounded by what is left, so at never passes size: with 60 bytes and lengths 10 and 5, the
    // first file takes 10 of the 12 after the header, the second 2, later ones none.
    const std::size_t take = std::min<std::size_t>(length, size - at);
    files[i].assign(reinterpret_cast<const char *>(data) + at, take);
    at += take;
  }
  return files;
}

} // namespace zeplfuzz
