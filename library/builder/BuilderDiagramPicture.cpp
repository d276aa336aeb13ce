// The builder window's pictures of its diagram (BuilderDiagramPicture.h).
#include "BuilderDiagramPicture.h"

#include "BuilderContext.h"
#include "DCCanvas.h"
#include "DCExport.h"
#include "DCTypes.h"
#include "gStyles.h"

#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace {

// Takes the scale and the drawing handlers from the diagram box, so that a picture shows the
// icons, titles, marks and notes the window shows. Export and print both use it; a new handler of
// the box has to be added here to appear in either.
TDCPictureOptions CanvasPicture(const TBuilderContext &context) {
  TDCPictureOptions options;
  options.Scale = context.Diagram().Scale();
  options.Color = BuilderCanvasColor;
  options.LineIcon = context.Diagram().OnGetLineIcon;
  options.ListTitle = context.Diagram().OnGetListTitle;
  options.LineMark = context.Diagram().OnGetLineMark;
  options.LineNote = context.Diagram().OnGetLineNote;
  options.EdgeEnds = context.Diagram().OnGetEdgeEnds;
  return options;
}

// The dialog writes the filter the user picked into filter, which supplies the ending when the
// typed name has none that is known.
std::optional<std::string> StandardPictureDialog(QWidget *parent) {
  QString filter;
  const QString name = QFileDialog::getSaveFileName(
      parent, QStringLiteral("Export diagram"), QString(),
      QStringLiteral("PNG image (*.png);;SVG drawing (*.svg);;PDF document (*.pdf)"), &filter);
  if (name.isEmpty())
    return std::nullopt;
  return PictureFileName(name.toStdString(), filter.toStdString());
}

bool StandardPrintDialog(QPrinter &printer, QWidget *parent) {
  QPrintDialog dialog(&printer, parent);
  dialog.setWindowTitle(QStringLiteral("Print diagram"));
  return dialog.exec() == QDialog::Accepted;
}

} // namespace

// A name whose format is already known stays as typed, whatever filter was chosen; so does one
// whose filter has no "*." pattern.
std::string PictureFileName(const std::string &typed, const std::string &chosenFilter) {
  if (DCPictureFormat(typed) != TDCPictureFormat::Unknown)
    return typed;
  const std::size_t star = chosenFilter.find("*.");
  if (star == std::string::npos)
    return typed;
  const std::size_t end = chosenFilter.find_first_of(" )", star);
  // Copies from the dot up to the space or bracket that ends the pattern: "orders" with "PNG image
  // (*.png)" gives "orders.png". Without such an end, the rest of the filter is taken.
  return typed + chosenFilter.substr(star + 1, end == std::string::npos ? end : end - star - 1);
}

void ExportDiagramPicture(const TBuilderContext &context, const TPictureFileDialog &dialog) {
  const std::optional<std::string> chosen =
      dialog ? dialog(context.DialogParent()) : StandardPictureDialog(context.DialogParent());
  if (chosen)
    DCExportDiagram(context.Diagram().Diagram(), *chosen, CanvasPicture(context));
}

void PrintDiagramPicture(const TBuilderContext &context, const TPrintDialog &dialog) {
  const TDCPictureOptions options = CanvasPicture(context);
  // Checked before the printer and its dialog are made, so an empty diagram fails without asking
  // the user for a printer.
  if (DCPictureArea(context.Diagram().Diagram(), options).isEmpty())
    throw EDCError("The diagram has no objects to print");
  QPrinter printer(QPrinter::HighResolution);
  const bool accepted = dialog ? dialog(printer, context.DialogParent())
                               : StandardPrintDialog(printer, context.DialogParent());
  if (accepted)
    DCPrintDiagram(printer, context.Diagram().Diagram(), options);
}
