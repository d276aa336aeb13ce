#pragma once
// The images of the builder's buttons, drawn in code at the size the buttons show them.
#include <QIcon>

namespace BuilderIcons {

QIcon EditMode();      // an arrow pointer: select, move and resize on the diagram
QIcon AddLink();       // two boxes joined by a line: draw a join
QIcon JoinOnPlace();   // two boxes joined by a line, with a key: join related relations when placed
QIcon FieldTypes();    // a box whose lines show a type at their right: show field types
QIcon Zoom();          // a magnifying glass
QIcon ZoomToFit();     // four corners around a box: show the whole diagram
QIcon ExportPicture(); // a picture with an arrow out of it
QIcon PrintPicture();  // a printer
QIcon SaveAs();        // a disk with a pencil: save a design under a name asked for
QIcon Up();            // move the current row up
QIcon Down();          // move the current row down
QIcon AddToList();     // an arrow to the right: take the column into the list
QIcon RemoveFromList(); // an arrow to the left: take the item out of the list
QIcon Ok();             // a tick
QIcon Abort();          // a cross
QIcon Help();           // a question mark

} // namespace BuilderIcons
