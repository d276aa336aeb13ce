#pragma once
// What the window's diagram offers under the pointer beyond the actors' gestures: the
// context menu of a join's line (edit its link options, change its type, remove it) and
// of a table box (remove the relation, show all its fields, its alias, edit a procedure's
// arguments),
// the tool tips of lines and boxes, and the double click on a line. Each action is one step of the
// undo history.
#include "DCTypes.h"

#include <memory>
#include <string>

class QMenu;
class QWidget;
class TBuilderContext;

// The menu for point (diagram units): a join line's ("DiagramJoinMenu") when a line of a
// join lies there, else a table box's ("DiagramBoxMenu"); null over anything else. Its
// actions carry object names: EditJoinAction, JoinTypeAction0 to JoinTypeAction3 (the
// current type checked), RemoveJoinAction; RemoveRelationAction, ShowAllFieldsAction,
// AliasAction (the relation's alias, asked in "AliasDialog" and given through
// TQuerysDM::RenameAlias; a refusal is shown with its reason), and ArgumentsAction on a
// selectable procedure's box (disabled when it takes none).
std::unique_ptr<QMenu> DiagramMenuAt(const TBuilderContext &context, TDCPoint point,
                                     QWidget *parent);

// A double click at point on a join's line opens its link options (EditJoin); answers
// whether a line was there.
bool DiagramLineDoubleClick(const TBuilderContext &context, TDCPoint point);

// "CUSTOMER r0": the relation and alias of a table box; "relation" for a box of no
// relation of the query.
class TDCVertex;
std::string TableTextOfBox(const TBuilderContext &context, const TDCVertex &box);

// The tool tip at point: a join line's (JoinLineHint), a box's field line (the field, its
// declared type and its marks: "CUSTNO: INTEGER, primary key, not null (CUSTOMER r0)"), a
// box's title (relation and alias; a procedure called with arguments as the title shows
// the call: "ORDERS_OF_CITY('Bonn', 20) r0"); empty elsewhere.
std::string DiagramToolTipAt(const TBuilderContext &context, TDCPoint point);
