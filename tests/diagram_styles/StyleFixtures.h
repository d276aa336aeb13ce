#pragma once
// Shared fixtures of the style tests: a library that uses every item kind and field with
// non-default values, a writer that encodes the stored layout of any version from the
// field tables (independently of the styles' own writers), and field-by-field comparison.
#include "DCStyleLib.h"

#include <string>

namespace dcfixture {

// Two vertex styles ("Box" with every item kind, "Plain" with defaults) and two edge
// styles ("Arrow" with two text box styles, "Line" with defaults).
void BuildSampleLibrary(TDCStyleLibrary &Library);

// The library stream of the given version, written from the stored layout tables.
std::string StoredLayout(const TDCStyleLibrary &Library, std::int32_t Version);

void ExpectSameVertexStyle(const TDCVertexStyle &A, const TDCVertexStyle &B);
void ExpectSameEdgeStyle(const TDCEdgeStyle &A, const TDCEdgeStyle &B);
void ExpectSameLibrary(const TDCStyleLibrary &A, const TDCStyleLibrary &B);

} // namespace dcfixture
