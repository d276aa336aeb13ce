#include "BuilderWidgets.h"

#include "DMQuerys.h"

#include <QPushButton>

QPushButton *NamedButton(QWidget *parent, const char *name, const char *caption,
                         const QIcon &icon) {
  auto *button = new QPushButton(icon, QString::fromLatin1(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  return button;
}

const std::vector<TPickItem> &JoinConditionLinks() {
  static const std::vector<TPickItem> links = {{"AND", QuerysCodes::LinkAnd},
                                               {"OR", QuerysCodes::LinkOr},
                                               {"AND NOT", QuerysCodes::LinkAndNot},
                                               {"OR NOT", QuerysCodes::LinkOrNot}};
  return links;
}
