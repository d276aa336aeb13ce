#pragma once
// Helpers for the demo host's widget tests.
#include <QString>
#include <QWidget>

#include <vector>

namespace hosttest {

// Shows window, gives first the focus and presses Tab steps times; answers the object
// names of the focused widgets, starting with first.
std::vector<QString> TabWalk(QWidget &window, QWidget *first, int steps);

} // namespace hosttest
