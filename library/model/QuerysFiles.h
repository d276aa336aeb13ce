#pragma once
// Query design files: a design is stored as eleven files that share one base name (an
// index, the diagram, one file per model table; docs/design-files.md describes them).
// SaveQuery and LoadQuery are members of TQuerysDM (DMQuerys.h); this header holds what
// their callers share with them.
#include "QueryValue.h"

#include <stdexcept>
#include <string>

// An error of a design operation that is not an error of the table or diagram files'
// own readers and writers: a missing index or diagram file, an index without a row, a
// design operation without a diagram or without a name. what() names the file.
class EQueryDesignError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The design's diagram file could not be written or read: raised by SaveQuery and
// LoadQuery from the diagram's own error. When LoadQuery raises it, the model's tables
// already hold the design's rows.
class EDesignDiagramError : public EQueryDesignError {
public:
  using EQueryDesignError::EQueryDesignError;
};

namespace QuerysDesign {
// The extension of the index file; a design is loaded by its base name, whose index is
// always the base name followed by this extension.
inline constexpr const char *IndexExtension = ".qrb";
inline constexpr const char *DiagramExtension = ".dgr";
// The options file, written only for a design whose statement options are not the
// defaults; the index then names it in one more field, OptFileName.
inline constexpr const char *OptionsExtension = ".opt";
inline constexpr const char *OptionsIndexField = "OptFileName";
// The names of the options in the options file.
inline constexpr const char *JoinsInWhereOption = "JoinsInWhere";
inline constexpr const char *DistinctOption = "Distinct";
inline constexpr const char *FirstRowsOption = "FirstRows";
inline constexpr const char *SkipRowsOption = "SkipRows";
// Followed by a relation's alias: the arguments of that procedure relation.
inline constexpr const char *ArgumentsOptionPrefix = "Arguments ";

// The options file's bytes for options (a table file, StatementOptions: one row per
// option that is not at its default, Name and Value as texts).
std::string OptionsBytes(const TStatementOptions &options);
// The options that bytes of an options file hold; raises EQueryDesignError naming the
// file for damaged bytes, an unknown option, an option given twice or a value it cannot
// take.
TStatementOptions ReadOptions(const std::string &bytes, const std::string &fileName);
} // namespace QuerysDesign
