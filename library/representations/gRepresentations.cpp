/*
 * Builds, fills, sizes and hit-tests the boxes of a query diagram and makes its join lines. A
 * creator makes a vertex from the style library, and a filler writes the title and the "NAME=k"
 * lines into its fields item; the drawing callbacks, the hit test and the fitters then read that
 * same item back. Fill a box before fitting its height or its notes, since both measure the lines
 * it holds. A vertex whose style has no such item is passed over without an error.
 */
#include "gRepresentations.h"

#include "DCPaint.h"
#include "DCStyles.h"
#include "DMRelations.h"
#include "TMemTable.h"
#include "gStyles.h"

#include <QFontMetrics>

#include <stdexcept>

namespace {

// Null when the vertex's style has no item of that name, so callers test the result before use.
// The item is writable even through a const vertex.
TDCListDataItem *FieldsItem(const TDCVertex &Vertex) {
  return Vertex.Style().FindListItem(FieldsItemName);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Classes

TTableVertex::TTableVertex(TDCPoint P, const TDCStyleLibrary *Library)
    : TDCVertex(P, TableStyle, Library) {}

const TDCObjectClass &TTableVertex::StaticClass() {
  // Built on the first call and kept, so the address of the returned object can identify the
  // class, as TableLineIcon uses it. The quoted name is the one diagram files store; a changed
  // name would no longer match files already saved.
  static const TDCObjectClass cls = DCMakeClass<TTableVertex, TDCVertex>("TTableVertex");
  return cls;
}

TDMTableVertex::TDMTableVertex(TDCPoint P, const TDCStyleLibrary *Library)
    : TDCVertex(P, DMTableStyle, Library) {}

const TDCObjectClass &TDMTableVertex::StaticClass() {
  static const TDCObjectClass cls = DCMakeClass<TDMTableVertex, TDCVertex>("TDMTableVertex");
  return cls;
}

TJoinEdge::TJoinEdge(TDCCustomVertex *Source, TDCCustomVertex *Target, TDCPoint StartP,
                     TDCPoint EndP, const TDCStyleLibrary *Library)
    : TDCEdge(Source, Target, StartP, EndP, JoinStyle, Library) {}

const TDCObjectClass &TJoinEdge::StaticClass() {
  static const TDCObjectClass cls = DCMakeClass<TJoinEdge, TDCEdge>("TJoinEdge");
  return cls;
}

const TDCObjectClass &TReferenceEdge::StaticClass() {
  static const TDCObjectClass cls = DCMakeClass<TReferenceEdge, TDCEdge>("TReferenceEdge");
  return cls;
}

void RegisterRepresentationClasses() {
  RegisterDiagramClass(TTableVertex::StaticClass());
  RegisterDiagramClass(TReferenceEdge::StaticClass());
  RegisterDiagramClass(TJoinEdge::StaticClass());
}

// ---------------------------------------------------------------------------------------
// Creation

std::unique_ptr<TTableVertex> CreateTableVertex(TDCPoint P, TRelationsDM &Catalog,
                                                const TDCStyleLibrary &Library) {
  auto vertex = std::make_unique<TTableVertex>(P, &Library);
  FillTableVertex(*vertex, Catalog.Relations, Catalog.RelationFields);
  return vertex;
}

void FillTableVertex(TDCVertex &Vertex, TMemTable &Relations, TMemTable &RelationFields) {
  TDCListDataItem *item = FieldsItem(Vertex);
  // Leaves before either table is read, so RelationFields keeps its current row in this case.
  if (!item)
    return;
  const std::string name = Relations.FieldByName("RDB$RELATION_NAME").AsString();
  item->Lines.Clear();
  item->Title = name;
  // Both field references are fetched once and read whichever row the table stands on, so the loop
  // has only to move the cursor.
  const TMemField &field = RelationFields.FieldByName("RDB$FIELD_NAME");
  const TMemField &nullFlag = RelationFields.FieldByName("RDB$NULL_FLAG");
  for (RelationFields.First(); !RelationFields.Eof(); RelationFields.Next()) {
    // A NOT NULL field ID becomes "ID=1" and a nullable one "ID=-1"; 1 is the position of the mark
    // in FieldLineImages.
    const int code = nullFlag.AsInteger() != 0 ? NotNullImage : -1;
    item->Lines.Add(field.AsString() + "=" + std::to_string(code));
  }
}

void FillTableVertex(TDCVertex &Vertex, const std::string &Relation,
                     const std::vector<std::string> &Fields) {
  TDCListDataItem *item = FieldsItem(Vertex);
  if (!item)
    return;
  item->Lines.Clear();
  // The title doubles as a lookup key: TableLineIcon and FieldTypeNotes ask the catalog for keys
  // and types under this text, so it has to be the relation's name and not an alias.
  item->Title = Relation;
  for (const std::string &field : Fields)
    item->Lines.Add(field + "=-1");
}

const TDCPicture *TableLineIcon(const TDCVertex &Vertex, const TDCListDataItem &Item,
                                std::size_t Line, const TRelationsDM &Catalog) {
  // Comparing addresses admits exactly TTableVertex, where a dynamic_cast would also take derived
  // classes. The range test has to stay ahead of the read of Item.Lines[Line] below.
  if (&Vertex.ClassType() != &TTableVertex::StaticClass() || Item.Name != FieldsItemName ||
      Line >= Item.Lines.Lines.size())
    return nullptr;
  return Catalog.Keys.IsPrimaryKeyField(Item.Title, TDCDataList::NameOf(Item.Lines[Line]))
             ? &KeyFieldIcon()
             : nullptr;
}

TDCLineIconEvent KeyLineIcons(const TRelationsDM &Catalog) {
  return [&Catalog](const TDCVertex &Vertex, const TDCListDataItem &Item, std::size_t Line) {
    return TableLineIcon(Vertex, Item, Line, Catalog);
  };
}

TDCLineNoteEvent FieldTypeNotes(const TRelationsDM &Catalog) {
  return [&Catalog](const TDCVertex &Vertex, const TDCListDataItem &Item,
                    std::size_t Line) -> std::string {
    if (&Vertex.ClassType() != &TTableVertex::StaticClass() || Item.Name != FieldsItemName ||
        Line >= Item.Lines.Lines.size())
      return {};
    try {
      const std::optional<TFbFieldType> type =
          Catalog.FieldType(Item.Title, TDCDataList::NameOf(Item.Lines[Line]));
      // A field without a known type gives an empty note, which FitTableVertexNotes leaves out of
      // its measuring.
      return type ? type->Text : std::string();
    } catch (...) {
      // A type is a help: a catalog that cannot say leaves the line without one.
      return {};
    }
  };
}

TTablePlace TablePlaceAt(TDCCustomVertex *Vertex, TDCPoint P, double ScaleFactor) {
  TTablePlace place;
  // The cast of a null Vertex is null as well, so a point over no object yields an empty place.
  auto *table = dynamic_cast<TTableVertex *>(Vertex);
  if (table == nullptr)
    return place;
  const TDCListPlace at = DCListPlaceAt(*table, P, ScaleFactor);
  if (at.Item == nullptr || at.Item->Name != FieldsItemName)
    return place;
  place.OnTitle = at.OnTitle;
  // The line is stored as "ID=1" but handed on as "ID", without the icon number.
  if (at.Line)
    place.Field = TDCDataList::NameOf(at.Item->Lines[*at.Line]);
  return place;
}

bool FitTableVertex(TDCVertex &Vertex, std::size_t Lines) {
  const TDCListDataItem *item = FieldsItem(Vertex);
  if (!item)
    return false;
  // Asking for 15 lines of a relation with 8 fields fits 8, so a short table does not open with
  // empty rows.
  const std::size_t shown = std::min(Lines, item->Lines.Lines.size());
  const std::int32_t height = DCListFittingHeight(Vertex, FieldsItemName, shown);
  // A box with its top at 100 that is 95 high and needs 240 gets its bottom at 340; one already
  // 300 high is left alone.
  if (height <= Vertex.Bottom - Vertex.Top)
    return false;
  Vertex.SetRect({Vertex.Left, Vertex.Top, Vertex.Right, Vertex.Top + height});
  return true;
}

bool FitTableVertexNotes(TDCVertex &Vertex, const TDCLineNoteEvent &Note, std::int32_t MaxWidth) {
  const TDCListDataItem *item = FieldsItem(Vertex);
  if (!item || !Note)
    return false;
  // As the box paints a line: the name from the text indent, bold when the line is marked,
  // two blanks, the note, and 4 points to the right edge.
  QFont font = DCToQFont(item->BodyFont, item->BodyFont.PixelHeight(DCScreenPpi()));
  // Bold is measured for each line, because a line may become marked after the box has been sized.
  font.setBold(true);
  const QFontMetrics metrics(font);
  const int gap = metrics.horizontalAdvance(QStringLiteral("  "));
  std::int32_t width = 0;
  for (std::size_t i = 0; i < item->Lines.Lines.size(); ++i) {
    const std::string note = Note(Vertex, *item, i);
    // When no line has a note, width stays 0 and the box keeps its size.
    if (note.empty())
      continue;
    const QString name = DCToQString(TDCDataList::NameOf(item->Lines[i]));
    width =
        std::max<std::int32_t>(width, item->TextIndent + 2 + metrics.horizontalAdvance(name) + gap +
                                          metrics.horizontalAdvance(DCToQString(note)) + 4 + 2);
  }
  // The limit is applied before the comparison: lines needing 410 with a limit of 360 widen a box
  // of 155 to 360, while a box already 380 wide stays at 380.
  width = std::min(width, MaxWidth);
  if (width <= Vertex.Right - Vertex.Left)
    return false;
  Vertex.SetRect({Vertex.Left, Vertex.Top, Vertex.Left + width, Vertex.Bottom});
  return true;
}

bool FitTableVertexTitle(TDCVertex &Vertex, const std::string &Title) {
  const TDCListDataItem *item = FieldsItem(Vertex);
  if (!item)
    return false;
  const QFont font = DCToQFont(item->TitleFont, item->TitleFont.PixelHeight(DCScreenPpi()));
  // The frame and the text's room on either side.
  constexpr int Margin = 16;
  // The text is measured as passed in, not as the item holds it, so a box can be sized for a title
  // the item does not have.
  const std::int32_t width =
      QFontMetrics(font).horizontalAdvance(QString::fromStdString(Title)) + Margin;
  if (width <= Vertex.Right - Vertex.Left)
    return false;
  Vertex.SetRect({Vertex.Left, Vertex.Top, Vertex.Left + width, Vertex.Bottom});
  return true;
}

void GetFieldNames(const TDCVertex &Vertex, std::vector<std::string> &List) {
  const TDCListDataItem *item = FieldsItem(Vertex);
  if (!item)
    return;
  // Cuts at the first '='; a line without one is taken whole, because find then gives npos.
  for (const std::string &line : item->Lines.Lines)
    List.push_back(line.substr(0, line.find('=')));
}

std::unique_ptr<TDMTableVertex> CreateDMTableVertex(TDCPoint P, TMemTable &DataSets,
                                                    TMemTable &DataSetFields,
                                                    const TDCStyleLibrary &Library) {
  auto vertex = std::make_unique<TDMTableVertex>(P, &Library);
  TDCListDataItem *item = FieldsItem(*vertex);
  // The caller gets an unfilled vertex, not null, and the filter has not been touched.
  if (!item)
    return vertex;
  item->Lines.Clear();
  item->Title = DataSets.FieldByName("Name").AsString();
  DataSetFields.First();
  // The filter limits the rows to those of the current data set, so DataSets must stand on the
  // wanted row on entry. The loop calls First again because the filter changes which rows there
  // are to walk.
  DataSetFields.SetFiltered(true);
  try {
    // Looked up inside the try, so that a failing lookup also passes the handler that switches the
    // filter off; left on, it would go on hiding rows from other users of the table.
    const TMemField &field = DataSetFields.FieldByName("FieldName");
    for (DataSetFields.First(); !DataSetFields.Eof(); DataSetFields.Next())
      item->Lines.Add(field.AsString() + "=-1");
  } catch (...) {
    DataSetFields.SetFiltered(false);
    throw;
  }
  DataSetFields.SetFiltered(false);
  return vertex;
}

std::unique_ptr<TJoinEdge> CreateJoinEdge(TDCCustomVertex *Source, TDCCustomVertex *Target,
                                          TDCPoint StartP, TDCPoint EndP,
                                          const TDCStyleLibrary &Library) {
  return std::make_unique<TJoinEdge>(Source, Target, StartP, EndP, &Library);
}
