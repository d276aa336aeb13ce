// Binding of ZEPLDLL's functions by name.
#include "ImportZEPL.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

using ImportZEPL::EZEPLImport;
using ImportZEPL::TZEPLImport;

namespace {

// The order matters: MissingFunctions is compared with this list as a whole, and the error text is
// expected to begin with its first name.
const std::vector<std::string> AllFunctions = {"ZEPL_SetDatabaseName",
                                               "ZEPL_SetUserName",
                                               "ZEPL_SetPassword",
                                               "ZEPL_ExecuteQBuilder",
                                               "ZEPL_InitGroupBy",
                                               "ZEPL_NextGroupByField",
                                               "ZEPL_GroupByFieldsEnd",
                                               "ZEPL_InitOrderBy",
                                               "ZEPL_NextOrderByField",
                                               "ZEPL_OrderByFieldsEnd",
                                               "ZEPL_InitJoinedRelations",
                                               "ZEPL_NextJoinedRelation",
                                               "ZEPL_JoinedRelationsEnd",
                                               "ZEPL_NextJoin",
                                               "ZEPL_JoinsEnd",
                                               "ZEPL_SetCodePage",
                                               "ZEPL_SetQueryText"};

} // namespace

// The library is a needed library of whatever links the host's units, so it is loaded
// before main() and the binding only finds it.
TEST(ImportZEPL, LinkedLibraryIsLoadedBeforeTheBinding) {
  EXPECT_STREQ(ImportZEPL::ZEPLLibraryName(), "libZEPLDLL.so.1"); // by its soname
  // RTLD_NOLOAD loads nothing and answers null unless the library is already in the process, so a
  // handle proves that it was there before.
  void *loaded = dlopen(ImportZEPL::ZEPLLibraryName(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(loaded, nullptr) << "ZEPLDLL was dropped from the needed libraries";
  // Gives back only the reference that the dlopen above took; the library stays loaded through the
  // program's own dependency.
  dlclose(loaded);
  EXPECT_EQ(ImportZEPL::ZEPL().LibraryName(), "libZEPLDLL.so.1");
}

// The C math library stands in because it loads but exports none of these names. Construction
// therefore succeeds and merely records what is absent, and the error comes from RequireAll.
TEST(ImportZEPL, EveryFunctionALibraryLacksIsNamed) {
  const TZEPLImport binding("libm.so.6");
  EXPECT_EQ(binding.MissingFunctions(), AllFunctions);
  // A function that was not found leaves a null pointer, so code must consult RequireAll or
  // MissingFunctions before calling through one.
  EXPECT_EQ(binding.SetDatabaseName, nullptr);
  EXPECT_EQ(binding.ExecuteQBuilder, nullptr);
  EXPECT_EQ(binding.JoinsEnd, nullptr);
  try {
    binding.RequireAll();
    FAIL() << "RequireAll accepted a library without the functions";
  } catch (const EZEPLImport &error) {
    const std::string text = error.what();
    // rfind with position 0 can match only at the start of the text. The comma at the end of the
    // expected part shows that more names follow.
    EXPECT_EQ(text.rfind("The library libm.so.6 does not export ZEPL_SetDatabaseName, ", 0), 0u)
        << text;
    for (const std::string &name : AllFunctions)
      EXPECT_NE(text.find(name), std::string::npos) << name;
  }
}

// Unlike an absent function, an absent library already throws in the constructor, so no binding
// object comes into being.
TEST(ImportZEPL, ALibraryThatCannotBeLoadedIsNamed) {
  try {
    TZEPLImport binding("libNoSuchZEPLLibrary.so");
    FAIL() << "a missing library was bound";
  } catch (const EZEPLImport &error) {
    EXPECT_NE(
        std::string(error.what()).find("The library libNoSuchZEPLLibrary.so cannot be loaded"),
        std::string::npos)
        << error.what();
  }
}
