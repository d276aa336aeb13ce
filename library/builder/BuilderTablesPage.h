#pragma once
// The page "Tables" of the builder window: the catalog's relations, the locate box, the
// used relations and Remove. The page is the page widget itself, named "Tables"; it
// reaches the window (query model, catalog, diagram, available columns, shared row
// operations) through the builder it is given.
#include <QWidget>

class TZEPBuilderFrm;

class TTablesPage : public QWidget {
  Q_OBJECT
public:
  TTablesPage(TZEPBuilderFrm &builder, QWidget *parent);

private:
  TZEPBuilderFrm &Builder;
};
