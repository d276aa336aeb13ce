#pragma once
// The pages "GroupBy" and "Order By" of the builder window: the offered dimension
// columns and the chosen GROUP BY or ORDER BY list.
#include <QWidget>

class TZEPBuilderFrm;

enum class TOrderKind { GroupBy, OrderBy };

class TOrderPage : public QWidget {
  Q_OBJECT
public:
  // Named "GroupBy" or "OrderBy" after its kind.
  TOrderPage(TZEPBuilderFrm &builder, TOrderKind kind, QWidget *parent);

  TOrderKind Kind() const { return PageKind; }

private:
  TZEPBuilderFrm &Builder;
  TOrderKind PageKind;
};
