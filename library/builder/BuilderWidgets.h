#pragma once
// Small pieces the builder's pages and dialogs share.
#include "TMemGridModel.h"

#include <QIcon>

#include <vector>

class QPushButton;
class QWidget;

// A push button named name (its object name), which Enter never presses by default.
QPushButton *NamedButton(QWidget *parent, const char *name, const char *caption,
                         const QIcon &icon = QIcon());

// The link texts of a join condition and their stored codes (Joins page and link dialog).
const std::vector<TPickItem> &JoinConditionLinks();
