// The query builder's style library "TabellenTemplate": vertex styles "Tabelle" (a relation
// of the query) and "DMTabelle" (a data set of the data-module page), edge styles
// "Reference" and "Join". The library's state makes one when the library is loaded and
// frees it when it is unloaded; the diagram files of a query design are saved and loaded
// with it.
#pragma once

#include "DCStyleLib.h"

#include <memory>

inline constexpr const char *BuilderLibName = "TabellenTemplate";
// The component name written into diagram graph sections.
inline constexpr const char *BuilderLibComponent = "StyleLibrary";
inline constexpr const char *TableStyle = "Tabelle";
inline constexpr const char *DMTableStyle = "DMTabelle";
inline constexpr const char *ReferenceStyle = "Reference";
inline constexpr const char *JoinStyle = "Join";
// The colour of the builder's diagram canvas, also behind exported pictures of a design.
inline constexpr TDCColor BuilderCanvasColor = clBtnShadow;
// Item names inside the vertex styles.
inline constexpr const char *TabShapeItem = "TabShape";
inline constexpr const char *FieldsItemName = "Felder";
// The title of the fields item of a relation box not yet filled from the catalog.
inline constexpr const char *UnfilledTableTitle = "Tabellenname";

// Icons of a field line: the line's value is the icon index. Index 1 marks a NOT NULL
// field; index 0 is blank.
inline constexpr int NotNullImage = 1;

// A new library with the four styles. Needs no QApplication, to make or to destroy: the
// library holds plain values only.
std::unique_ptr<TDCStyleLibrary> MakeBuilderStyleLibrary();
// The field-line icons (10 by 10 pixels; the bottom-left pixel's colour is transparent).
TDCImageList FieldLineImages();
// The key icon of a primary-key field (same size and transparency rule). It is not among
// FieldLineImages: it is derived from the catalog while a box is drawn, never stored.
const TDCPicture &KeyFieldIcon();
