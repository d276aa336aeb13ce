// Writes the example designs (examples/designs) into the folder given, over a sample
// database made from examples/sample.sql in a temporary folder:
//   build/tests/cli/make_example_designs examples/designs
#include "ExampleDesigns.h"
#include "TestSupport.h"

#include <cstdio>
#include <exception>

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fputs("Usage: make_example_designs FOLDER\n", stderr);
    return 2;
  }
  try {
    const zepltest::TempDir scratch;
    const std::string database = scratch.File("sample.fdb");
    zepltest::CreateDatabase(database,
                             zepltest::ReadFile(zepltest::SourceDir() + "/examples/sample.sql"));
    clitest::MakeExampleDesigns(database, argv[1]);
  } catch (const std::exception &error) {
    std::fprintf(stderr, "make_example_designs: %s\n", error.what());
    return 1;
  }
  return 0;
}
