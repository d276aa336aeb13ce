#include "BuilderTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace buildertest {

namespace {

// Made after main() has chosen the offscreen platform, and destroyed before the
// program's exit handlers destroy Qt's own static objects that must outlive it.
class TApplicationEnvironment : public testing::Environment {
public:
  void SetUp() override { Application = std::make_unique<QApplication>(Argc, Argv); }
  void TearDown() override { Application.reset(); }

private:
  int Argc = 1;
  char Name[13] = "test_builder";
  char *Argv[2] = {Name, nullptr};
  std::unique_ptr<QApplication> Application;
};

[[maybe_unused]] testing::Environment *const Registered =
    testing::AddGlobalTestEnvironment(new TApplicationEnvironment);

} // namespace

QApplication &App() {
  return *qApp;
}

} // namespace buildertest
