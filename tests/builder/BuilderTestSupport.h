#pragma once
// Helpers of the builder's widget tests. Linking BuilderTestSupport.cpp gives the test
// program one QApplication for the whole run.
#include <QApplication>

namespace buildertest {

// The application object, made before the first test.
QApplication &App();

} // namespace buildertest
