#pragma once
// Shared pieces of the fuzz targets whose readers take files: a private folder for the
// files of one input, removed when the process ends, and the framing of a whole design.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zeplfuzz {

// A folder of this process under the temporary folder, made on first use and removed with
// everything in it at exit.
const std::string &WorkFolder();

// Writes bytes to a file (created or truncated); aborts when it cannot.
void WriteFile(const std::string &path, const char *data, std::size_t size);
std::string ReadFile(const std::string &path);

// The eleven files of a design in the order of the framing: the index, the diagram, then the
// nine table files.
extern const std::vector<std::string> DesignExtensions;

// A design framed as one input: a header of twelve little-endian 32-bit lengths (the
// files in the order of DesignExtensions, the options file last), then the
// files' bytes one after another. A length of 0 stands for a file that does not exist. An
// input too short for its lengths gives the parts it holds, the rest cut or empty.
std::string FrameDesign(const std::vector<std::string> &files);
std::vector<std::string> UnframeDesign(const std::uint8_t *data, std::size_t size);

} // namespace zeplfuzz
