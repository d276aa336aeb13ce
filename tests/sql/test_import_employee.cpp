// Hand-written statements over Firebird's own employee example (package firebird3.0-examples)
// come into the design and back as the builder writes them, and Firebird returns the same rows
// for both; what the design cannot hold, an ambiguous field and an unknown relation each get
// their own message.
#include "DMRelations.h"
#include "IsqlRows.h"
#include "SqlImport.h"
#include "TFbConnection.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The script is gzip-compressed, so it is unpacked through zcat instead of being read as text.
const char *const EmployeeScript = "/usr/share/doc/firebird3.0-common-doc/examples/employee.sql.gz";

class EmployeeImport : public testing::Test {
protected:
  // The database is built once and shared by the tests of the suite. Each early return leaves Path
  // empty, and SetUp takes an empty Path to mean there is no database to connect to.
  static void SetUpTestSuite() {
    if (!std::filesystem::exists(EmployeeScript))
      return;
    std::string script;
    if (zepltest::RunProgram({"zcat", EmployeeScript}, "", script) != 0)
      return;
    const std::string create = "create database 'employee.fdb';";
    const std::size_t at = script.find(create);
    // CopyDatabase is given the target path itself, so the script's own create statement is cut
    // out first. A script without this exact text goes on unchanged.
    if (at != std::string::npos)
      script.erase(at, create.size());
    Dir = std::make_unique<zepltest::TempDir>();
    Path = Dir->File("employee.fdb");
    zepltest::CopyDatabase(Path, script);
  }
  // Dir is static, so without the reset it would live on until the program ends.
  static void TearDownTestSuite() { Dir.reset(); }

  // Each test gets a new fixture object, and so a connection and a catalog of its own, over the
  // one database file.
  void SetUp() override {
    if (Path.empty())
      ZEPL_SKIP_OR_FAIL(std::string(EmployeeScript) +
                        " is missing (scripts/setup installs firebird3.0-examples)");
    FConnection.SetDatabaseName(Path);
    FConnection.SetUserName(zepltest::TestUser());
    FConnection.Connect();
  }

  // Reads the statement into a design and renders that design as text. An exception from
  // ImportSelect is not caught here, so it fails the test that called.
  std::string Import(const std::string &sql) {
    return RenderStatement(ImportSelect(sql, FCatalog));
  }
  // Gives the refusal's message, or "imported" when nothing was thrown, so a statement wrongly
  // taken in shows up as a text mismatch.
  std::string Refusal(const std::string &sql) {
    try {
      ImportSelect(sql, FCatalog);
    } catch (const std::exception &error) {
      return error.what();
    }
    return "imported";
  }

  static inline std::unique_ptr<zepltest::TempDir> Dir;
  static inline std::string Path;
  TFbConnection FConnection;
  // The lambda reads FConnection when it is called, so a relation not yet known needs an open
  // connection. FConnection is declared first and is therefore destroyed after the catalog.
  TCachedSqlCatalog FCatalog{
      [this](const std::string &relation) { return RelationFieldNames(FConnection, relation); }};
};

TEST_F(EmployeeImport, HandWrittenStatementsComeBackWithTheirRows) {
  const char *const statements[] = {
      "select d.department, count(*) as heads\n"
      "  from employee e join department d on d.dept_no = e.dept_no\n"
      " group by d.department order by 2 desc, d.department",
      "SELECT e.LAST_NAME, p.PROJ_NAME -- who works on software\n"
      "FROM EMPLOYEE e, EMPLOYEE_PROJECT ep, PROJECT p\n"
      "WHERE e.EMP_NO = ep.EMP_NO AND ep.PROJ_ID = p.PROJ_ID AND p.PRODUCT = 'software'\n"
      "ORDER BY e.LAST_NAME, p.PROJ_NAME",
      "select c.customer, s.po_number, s.total_value from customer c\n"
      "left outer join sales s on (s.cust_no = c.cust_no)\n"
      "where c.country = 'USA' order by c.customer, s.po_number",
      "select first 5 distinct job_country from job order by job_country",
  };
  std::vector<std::string> written;
  for (const char *statement : statements)
    written.push_back(Import(statement));
  // isql opens the database with an engine of its own: the catalog's connection goes first
  // (its relations stay known to the catalog).
  FConnection.Disconnect();
  for (std::size_t i = 0; i < written.size(); ++i) {
    SCOPED_TRACE(statements[i]);
    const auto rows = zepltest::IsqlRows(Path, statements[i]);
    // Two empty results would be equal and prove nothing about the rendered statement.
    EXPECT_FALSE(rows.empty());
    EXPECT_EQ(zepltest::IsqlRows(Path, written[i]), rows) << written[i];
    // The builder's own text comes back as it is.
    EXPECT_EQ(Import(written[i]), written[i]);
  }
}

TEST_F(EmployeeImport, EachKindOfFaultHasItsOwnMessage) {
  // rfind with position 0 answers 0 only if the message starts with this text; the rest of the
  // message is left open.
  EXPECT_EQ(Refusal("select emp_no from employee\n"
                    "union select emp_no from employee_project")
                .rfind("UNION at line 2, column 1", 0),
            0U);
  const std::string ambiguous = Refusal("select emp_no from employee e, employee_project p");
  EXPECT_EQ(ambiguous, "Field emp_no at line 1, column 8 is ambiguous: it is in e (EMPLOYEE) and p "
                       "(EMPLOYEE_PROJECT)");
  // "select * from " takes 14 characters, so the relation starts at column 15.
  const std::string unknown = Refusal("select * from employees");
  EXPECT_EQ(unknown, "Relation employees at line 1, column 15 does not exist");
  const std::string syntax = Refusal("select emp_no from employee where");
  EXPECT_NE(syntax.find("line 1, column"), std::string::npos) << syntax;
  EXPECT_NE(ambiguous, unknown);
  EXPECT_NE(unknown, syntax);
}

} // namespace
