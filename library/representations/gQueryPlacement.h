#pragma once
// A query value put on a diagram and into the model at once: one table box per relation,
// laid out along the joins, one join line per join, then TQuerysDM::PutQuery with the
// boxes' and lines' Ids. Used by the Sql page's Apply, the host's statement and the
// command-line import.
#include "DCDocument.h"
#include "DCStyleLib.h"
#include "DCTypes.h"
#include "DMQuerys.h"

#include <map>
#include <string>
#include <vector>

// Where a box stood: its relation and alias, and its top left corner.
struct TPlacedBox {
  std::string Relation;
  std::string Alias;
  TDCPoint TopLeft;
};

// Replaces every object of diagram and the whole query of model with query. fields[i] are
// the fields of query.Relations[i] (the box's lines and the available columns). A relation
// of kept (the same relation under the same alias) keeps its box's place; the others are
// laid out in columns by their distance along the joins from the first relation of their
// group, the groups one below the other. The objects are added as internal ones (no
// handler of an interactive addition runs) with new Ids. With notes (the field types the
// diagram shows), each new box opens wide enough for them, as a box placed from the list
// does. Errors of the model pass.
void PlaceQuery(TDCDiagram &diagram, const TDCStyleLibrary &styles, TQuerysDM &model,
                TQueryValue query, const std::vector<std::vector<std::string>> &fields,
                const std::vector<TPlacedBox> &kept = {}, const TDCLineNoteEvent &notes = {});
