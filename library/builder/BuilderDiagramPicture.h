#pragma once
// The builder window's pictures of its diagram: "Export diagram..." writes a PNG, SVG or PDF
// file and "Print diagram..." prints one page, both painted as the canvas paints (the
// diagram kit's DCExportDiagram and DCPrintDiagram, the rendering zepl-design's export uses)
// at the canvas's zoom, in the canvas colour, cropped to the objects with a margin.
#include <functional>
#include <optional>
#include <string>

class QPrinter;
class QWidget;
class TBuilderContext;

// The file dialog of the export: the chosen file name, or nothing when the user cancels.
// An empty function stands for the standard save dialog with a filter for each format.
using TPictureFileDialog = std::function<std::optional<std::string>(QWidget *parent)>;
// The print dialog: true when the user accepts printing on printer as set up. An empty
// function stands for Qt's print dialog.
using TPrintDialog = std::function<bool(QPrinter &printer, QWidget *parent)>;

// The file name the standard dialog answers for a name typed without an extension: the
// extension of the filter chosen ("*.png", "*.svg", "*.pdf") is added.
std::string PictureFileName(const std::string &typed, const std::string &chosenFilter);

// Exports the context's diagram to the file the dialog names. Errors (no objects, a file
// that cannot be written, a name of no picture format) are raised as exceptions whose text
// names the file; a cancelled dialog does nothing.
void ExportDiagramPicture(const TBuilderContext &context, const TPictureFileDialog &dialog);
// Prints the context's diagram fitted to one page. A diagram without objects is refused
// before the dialog shows; a cancelled dialog does nothing.
void PrintDiagramPicture(const TBuilderContext &context, const TPrintDialog &dialog);
