#pragma once
// The pages "Where" and "Having" of the builder window: one condition editor, over
// VirtualWhere or over VirtualHaving.
#include <QWidget>

#include <string>
#include <vector>

class QComboBox;
class TZEPBuilderFrm;

enum class TConditionKind { Where, Having };

class TConditionPage : public QWidget {
  Q_OBJECT
public:
  // Named "Where" or "Having" after its kind.
  TConditionPage(TZEPBuilderFrm &builder, TConditionKind kind, QWidget *parent);

  TConditionKind Kind() const { return PageKind; }

  // Where page only (null on the Having page): the expression boxes whose lists the
  // window rebuilds each time the page is shown.
  QComboBox *Expression1Cmb = nullptr;
  QComboBox *Expression2Cmb = nullptr;
  // Empties the lists of both expression boxes, then gives each the texts in order.
  void SetExpressionLists(const std::vector<std::string> &texts);

private:
  TZEPBuilderFrm &Builder;
  TConditionKind PageKind;
};
