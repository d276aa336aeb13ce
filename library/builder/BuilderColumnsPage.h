#pragma once
// The page "Columns" of the builder window: the available columns, the selected columns
// and their commands. Its list box AvailableColumns holds the window's available
// columns list, which the window reads and changes through its own operations.
#include <QWidget>

class QListWidget;
class TZEPBuilderFrm;

class TColumnsPage : public QWidget {
  Q_OBJECT
public:
  TColumnsPage(TZEPBuilderFrm &builder, QWidget *parent);

  QListWidget *AvailableColumns = nullptr;

private:
  TZEPBuilderFrm &Builder;
};
