#pragma once
// What the boxes of a query's diagram show of the query beside their own contents: the alias
// in the title of a relation placed more than once ("CUSTOMER r0", "CUSTOMER r1"), so that
// its boxes can be told apart, and a mark on the field lines chosen as columns. Both are
// derived from the model whenever a box is drawn, in the builder window and in pictures of
// a design alike; the diagram file stores neither (a box's fields item keeps the plain
// relation name as its title).
#include "DCTypes.h"
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class TDCDiagramBox;
class TDCEdge;
class TDCListDataItem;
class TDCVertex;
class TQuerysDM;
struct TDCPictureOptions;

// The alias of the relation that the diagram object vertexId shows; empty when no
// relation has that vertex.
std::string AliasOfVertex(const TQuerysDM &querys, std::int32_t vertexId);
// "CUSTOMER r0" for the relation that the diagram object vertexId shows; empty for none.
std::string RelationTextOfVertex(const TQuerysDM &querys, std::int32_t vertexId);

// The title a box's item shows: for the fields item of a table box whose relation the
// query holds more than once, the relation's name, a blank and the box's alias; else the
// item's own title. A procedure called with arguments shows them in parentheses after its
// name ("ORDERS_OF_CITY('Bonn', 20)", "ORDERS_OF_CITY('Bonn', 20) r1").
std::string BoxTitle(const TQuerysDM &querys, const TDCVertex &vertex, const TDCListDataItem &item);

// Whether a field line of a table box is a chosen column: a column whose text is the one
// Add Column gives that field of the box's relation (TQuerysDM::ColumnText of its alias
// and the field), whatever the column view shows.
bool IsChosenColumn(const TQuerysDM &querys, const TDCVertex &vertex, const TDCListDataItem &item,
                    std::size_t line);

// The ends of a join's line: the end at a relation whose every row an outer join keeps
// is drawn hollow (both ends for a full outer join); inner joins and other edges keep
// their style's ends.
void OuterJoinEnds(const TQuerysDM &querys, const TDCEdge &edge, TDCEdgeEnds &ends);

// "CUSTOMER r0 joins ORDERS r1 on CUSTNO = CUSTNO, all rows of CUSTOMER r0": what a join's
// line says in its tool tip; empty for an edge that is no join's.
std::string JoinLineHint(const TQuerysDM &querys, std::int32_t edgeId);

// Makes diagram's boxes show titles and chosen columns from querys (OnGetListTitle,
// OnGetLineMark) and its lines their outer joins (OnGetEdgeEnds); querys must outlive the events,
// or they must be cleared first. The function returned is to be called after every change of
// querys' relations, columns or joins: it repaints the boxes and lines whose titles, marks
// or ends the change touched (all of the diagram the first time, and while one of those
// tables is closed or being edited); diagram and querys must outlive it.
std::function<void()> ShowQueryOnBoxes(TDCDiagramBox &diagram, const TQuerysDM &querys);

// The same for a picture of querys's diagram (DCExportDiagram and the other picture
// functions); querys must outlive options' events.
void ShowQueryInPicture(TDCPictureOptions &options, const TQuerysDM &querys);
