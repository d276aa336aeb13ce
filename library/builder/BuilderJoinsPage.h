#pragma once
// The page "Joins" of the builder window: the joins and their field conditions.
#include <QWidget>

class TZEPBuilderFrm;

class TJoinsPage : public QWidget {
  Q_OBJECT
public:
  TJoinsPage(TZEPBuilderFrm &builder, QWidget *parent);

private:
  TZEPBuilderFrm &Builder;
};
