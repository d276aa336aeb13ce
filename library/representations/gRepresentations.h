// The query builder's diagram objects: a table vertex per relation of the query, a
// data-module vertex per data set of the data-module page, and a join edge per join. They
// add nothing to the kit's styled vertex and edge but their class names (which diagram
// files store) and the style they are created with from the builder's style library
// (gStyles.h).
//
// A vertex's field lines live in the "Felder" list item of its own style copy, one line
// "FIELD=k" per field, k being 1 for a NOT NULL field and -1 otherwise.
#pragma once

#include "DCObjs.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class TMemTable;
class TRelationsDM;
class TDCStyleLibrary;

class TTableVertex : public TDCVertex {
public:
  // A blank vertex, filled by a diagram reader.
  TTableVertex() = default;
  // Centred on P with Library's "Tabelle" style (unstyled without it).
  TTableVertex(TDCPoint P, const TDCStyleLibrary *Library);

  static const TDCObjectClass &StaticClass();
  const TDCObjectClass &ClassType() const override { return StaticClass(); }
};

class TDMTableVertex : public TDCVertex {
public:
  TDMTableVertex() = default;
  // Centred on P with Library's "DMTabelle" style.
  TDMTableVertex(TDCPoint P, const TDCStyleLibrary *Library);

  static const TDCObjectClass &StaticClass();
  const TDCObjectClass &ClassType() const override { return StaticClass(); }
};

class TJoinEdge : public TDCEdge {
public:
  TJoinEdge() = default;
  // From Source to Target through StartP and EndP with Library's "Join" style.
  TJoinEdge(TDCCustomVertex *Source, TDCCustomVertex *Target, TDCPoint StartP, TDCPoint EndP,
            const TDCStyleLibrary *Library);

  static const TDCObjectClass &StaticClass();
  const TDCObjectClass &ClassType() const override { return StaticClass(); }
};

// Known to diagram files; never created by the program.
class TReferenceEdge : public TDCEdge {
public:
  TReferenceEdge() = default;

  static const TDCObjectClass &StaticClass();
  const TDCObjectClass &ClassType() const override { return StaticClass(); }
};

// Registers TTableVertex, TReferenceEdge and TJoinEdge for diagram files, in that order.
// Registering again is harmless.
void RegisterRepresentationClasses();

// A table vertex centred on P with Library's "Tabelle" style for the catalog's current
// relation: title and field lines from Catalog's Relations and RelationFields (the latter
// is left after its last row). Not yet added to any diagram.
std::unique_ptr<TTableVertex> CreateTableVertex(TDCPoint P, TRelationsDM &Catalog,
                                                const TDCStyleLibrary &Library);
// The filling step alone: the "Felder" item's title becomes the current row's
// RDB$RELATION_NAME, its lines those of every row of RelationFields (RDB$FIELD_NAME,
// RDB$NULL_FLAG) from the first. Nothing when the vertex's style has no "Felder" item.
void FillTableVertex(TDCVertex &Vertex, TMemTable &Relations, TMemTable &RelationFields);

// The icon a field line of a table vertex shows while it is drawn: the key icon when the
// line's field belongs to the primary key of the vertex's relation (the "Felder" item's
// title) by Catalog's keys; null otherwise, and for other vertices and items, so that the
// line keeps its own icon (the key takes the NOT NULL mark's place). For a diagram box's
// OnGetLineIcon; Catalog must outlive the returned event.
const TDCPicture *TableLineIcon(const TDCVertex &Vertex, const TDCListDataItem &Item,
                                std::size_t Line, const TRelationsDM &Catalog);
TDCLineIconEvent KeyLineIcons(const TRelationsDM &Catalog);

// The note a field line of a table vertex shows: its field's declared type by Catalog
// (TRelationsDM::FieldType, "VARCHAR(40)"); empty for other vertices and items, and when
// the catalog cannot say. For a diagram box's OnGetLineNote; Catalog must outlive it.
TDCLineNoteEvent FieldTypeNotes(const TRelationsDM &Catalog);

// The filling step from given names: the "Felder" item's title becomes relation, its lines
// the fields in order (without NOT NULL marks). Nothing when the vertex's style has no
// "Felder" item.
void FillTableVertex(TDCVertex &Vertex, const std::string &Relation,
                     const std::vector<std::string> &Fields);

// Where a point (diagram units) falls on a table vertex as the canvas draws it at
// ScaleFactor: on the title of its fields item, or on one of its field lines (Field is
// that line's field name). Nothing for other vertices, and outside the item.
struct TTablePlace {
  bool OnTitle = false;
  std::optional<std::string> Field;
};
TTablePlace TablePlaceAt(TDCCustomVertex *Vertex, TDCPoint P, double ScaleFactor);

// The number of field lines a table box opens tall enough for (FitTableVertex).
inline constexpr std::size_t OpenedFieldLines = 15;
// Makes a table vertex tall enough to show its first Lines field lines (all of them when
// it has fewer), keeping its top and width; it never gets lower than it is. Answers
// whether its height changed.
bool FitTableVertex(TDCVertex &Vertex, std::size_t Lines);
// Makes a table vertex wide enough for Title in its title font at scale 100, keeping its
// left, top and height; it never gets narrower. Answers whether its width changed.
bool FitTableVertexTitle(TDCVertex &Vertex, const std::string &Title);
// Makes a table vertex wide enough, up to MaxWidth, for every field line's name with its
// note beside it (Note as the canvas's OnGetLineNote: the field types when they are shown),
// keeping its left, top and height; it never gets narrower. Answers whether it widened.
constexpr std::int32_t TypedBoxMaxWidth = 360;
bool FitTableVertexNotes(TDCVertex &Vertex, const TDCLineNoteEvent &Note,
                         std::int32_t MaxWidth = TypedBoxMaxWidth);

// Appends the vertex's field names in line order (List is not cleared); nothing when its
// style has no "Felder" item.
void GetFieldNames(const TDCVertex &Vertex, std::vector<std::string> &List);

// A data-module vertex centred on P with Library's "DMTabelle" style: the title is the current
// row's "Name" of DataSets, one line per row of DataSetFields ("FieldName") while its record filter
// is switched on (it limits the table to the current data set's fields); the filter is switched off
// afterwards. The two tables are the data-module page's.
std::unique_ptr<TDMTableVertex> CreateDMTableVertex(TDCPoint P, TMemTable &DataSets,
                                                    TMemTable &DataSetFields,
                                                    const TDCStyleLibrary &Library);

// A join edge with Library's "Join" style from Source to Target, its first path point at
// StartP and its last at EndP. Source and Target are not checked to differ.
std::unique_ptr<TJoinEdge> CreateJoinEdge(TDCCustomVertex *Source, TDCCustomVertex *Target,
                                          TDCPoint StartP, TDCPoint EndP,
                                          const TDCStyleLibrary &Library);
