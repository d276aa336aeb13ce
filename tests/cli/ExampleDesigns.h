// The example designs under examples/designs, made as the builder makes them: relations
// from the sample database's catalog as table vertices with their field lines, joins as
// join edges with their rows and conditions, the other rows as the pages add them, saved
// by the model's design save. make_example_designs writes them; the tests make them again
// and compare the bytes with the committed files.
#pragma once

#include <string>
#include <vector>

namespace clitest {

struct TExampleDesign {
  const char *Name;
  // The statement the builder generates for it.
  const char *Sql;
};

const std::vector<TExampleDesign> &ExampleDesigns();

// Saves every example design in folder under its name, with names relative to the folder
// in the index (as a design saved from inside its folder has them), using the catalog of
// the sample database at databasePath.
void MakeExampleDesigns(const std::string &databasePath, const std::string &folder);

} // namespace clitest
