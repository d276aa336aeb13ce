#pragma once
// The sample sales database (examples/sample.sql: CUSTOMER, ORDERS, ORDER_LINE,
// PRODUCT, EMPLOYEE, BRANCH), made once per test binary on first use, and Firebird's
// verdict on a statement prepared against it.
#include <string>

namespace sqltest {

// Firebird's own message when it refuses to prepare sql; empty when it accepts it.
std::string FirebirdRefusal(const std::string &sql);

} // namespace sqltest
