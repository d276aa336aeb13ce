/*
 * Builds the preview rows from one constant SQL script passed to CopyDatabase. The script text is
 * also the key of the stored template, so a changed script gets a template of its own.
 */
#include "PreviewDatabase.h"

#include "TestSupport.h"

namespace zepltest {

void CopyPreviewDatabase(const std::string &dbPath) {
  // BIG joins TENK with itself, so TENK is filled first: A.N * 20 + B.N with B.N below 20 gives
  // each number once, up to 9999 * 20 + 19 = 199999. The terminator is ^ around the block because
  // its body holds semicolons.
  CopyDatabase(dbPath,
               "CREATE TABLE V (ID INTEGER NOT NULL, C CHAR(8), VC VARCHAR(10), S SMALLINT,"
               " N2 NUMERIC(9,2), N4 NUMERIC(18,4), D3 DECIMAL(4,3), DBL DOUBLE PRECISION,"
               " FL FLOAT, B BIGINT, DT DATE, TM TIME, TS TIMESTAMP, OK BOOLEAN,"
               " MEMO BLOB SUB_TYPE TEXT, BIN BLOB SUB_TYPE BINARY);\n"
               "INSERT INTO V VALUES (1, 'AB', 'x  ', -7, 12.50, -123456789012.3456, -0.005, 0.25,"
               " 1.5, -9000000000000000000, '2024-05-01', '13:45:07.1234',"
               " '2024-05-01 13:45:00', TRUE, 'short note', x'00FF10');\n"
               "INSERT INTO V (ID) VALUES (2);\n"
               "INSERT INTO V (ID, MEMO) VALUES (3, LPAD('', 2400, '\xc3\xa4'));\n"
               "CREATE TABLE TENK (N INTEGER NOT NULL, PAD CHAR(200));\n"
               "SET TERM ^;\n"
               "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 10000) DO BEGIN"
               " INSERT INTO TENK VALUES (:I, 'pad'); I = I + 1; END END^\n"
               "SET TERM ;^\n"
               "CREATE TABLE BIG (N INTEGER NOT NULL);\n"
               "COMMIT;\n"
               "INSERT INTO BIG SELECT A.N * 20 + B.N FROM TENK A JOIN TENK B ON B.N < 20;\n");
}

} // namespace zepltest
