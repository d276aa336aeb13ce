#include <cstdlib>
#include <gtest/gtest.h>

// Widget tests run without a display. gtest_discover_tests runs the binary without
// the test's environment, so the platform is chosen here.
int main(int argc, char **argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
