// Test hooks compiled only into the test copy of the library (libZEPLDLL_testcopy.so):
// they put the model of a finished run in place through the library's C++ interface,
// so that a host program can walk it through the exported functions.
#include "ModelRows.h"
#include "ZEPLState.h"

#include <string>

using namespace modeltest;

extern "C" __attribute__((visibility("default"))) int ZEPLTEST_Prepare(const char *scenario) {
  try {
    TZEPLState *state = ZEPLState();
    if (state == nullptr || state->QuerysDM == nullptr || scenario == nullptr)
      return 0;
    TQuerysDM &dm = *state->QuerysDM;
    dm.CloseTables();
    dm.OpenTables();
    const std::string name = scenario;
    if (name == "groupby") {
      // Stored order: r0.NAME (alias CUSTNAME), then r1.ODATE.
      AddGrouped(dm, "r1.ODATE");
      AddGrouped(dm, "r0.NAME", "CUSTNAME");
      return 1;
    }
    if (name == "joins") {
      AddTable(dm, "CUSTOMER", "r0", 1);
      AddTable(dm, "ORDERS", "r1", 2);
      AddJoin(dm, "r0", "r1", QuerysCodes::JoinInner, 3);
      AddJoinCondition(dm, "CUSTNO", "CUSTNO");
      AddJoinCondition(dm, "BRANCH", "BRANCH");
      return 1;
    }
    return 0;
  } catch (...) {
    return 0;
  }
}
