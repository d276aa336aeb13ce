#pragma once
// A SELECT statement taken into the builder window's query: the relations of the
// statement as boxes on the diagram (a box of a relation that stays under the same alias
// keeps its place; the others are laid out along the joins), the joins as lines, and
// every part of the query, as one undo step. Relations and fields are checked against the
// window's catalog connection.
#include "BuilderContext.h"

#include <string>

// What taking a statement reaches of the builder context: the model, the catalog, the
// diagram with its style library, and the undo steps.
using TImportContext =
    TContextPart<TReach::Querys, TReach::Relations, TReach::Styles, TReach::Diagram, TReach::Steps>;

// Replaces the window's query with the statement. Throws ESqlError (with the line and
// column) when the statement does not parse, names what the catalog does not have, or
// holds what the design cannot; then nothing has changed. Needs a connected catalog.
void ImportStatement(const TImportContext &context, const std::string &sql);
