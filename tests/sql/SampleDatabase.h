#pragma once
// The test databases of the SQL tests, each made once per test binary on first use, and
// Firebird's verdict on a statement against them: the sample sales database
// (examples/sample.sql: CUSTOMER, ORDERS, ORDER_LINE, PRODUCT, EMPLOYEE, BRANCH) and the
// database of names that need quoting (tests/fixtures/quoted_names.sql).
#include <string>
#include <vector>

class TFbConnection;

namespace sqltest {

// Firebird's own message when it refuses to prepare sql against the sample database;
// empty when it accepts it.
std::string FirebirdRefusal(const std::string &sql);

// Firebird's own message when it refuses to prepare or run sql to its last row against
// the quoted-names database; empty when the statement runs.
std::string QuotedNamesRefusal(const std::string &sql);

// The rows Firebird returns for sql against the sample database, each row its values as
// text joined by "|" (NULL for a null), in the order returned.
std::vector<std::string> SampleRows(const std::string &sql);

// The connection to the sample database.
TFbConnection &SampleConnection();

// The connection to the quoted-names database.
TFbConnection &QuotedNamesConnection();

} // namespace sqltest
