#pragma once
// Widget tests on a screen of a given size (a desktop's, or one smaller than the windows'
// designed sizes, as at a large screen scale): a test runs itself again in a child
// process whose offscreen screen has that size and whose windows have frames.
#include <string>

namespace zepltest {

// Whether this process is such a child.
bool InScreenRun();

struct TScreenRun {
  // -1 when the child did not finish within a minute or did not run the test
  int ExitCode = -1;
  std::string Output;
};

// Runs the test program again with --gtest_filter=test on an offscreen screen of width x
// height pixels (96 dpi) and waits for it.
TScreenRun RunOnScreen(const std::string &test, int width, int height);

} // namespace zepltest
