#pragma once
// The database of generated rows that the preview tests of the catalog and of the Sql page
// share, made once per build (CopyDatabase keeps it by its script):
// - V: one column of each kind a preview formats (ID, C CHAR(8), VC VARCHAR(10), S, N2
//   NUMERIC(9,2), N4 NUMERIC(18,4), D3 DECIMAL(4,3), DBL, FL, B BIGINT, DT, TM, TS, OK,
//   MEMO text blob, BIN binary blob); row 1 holds a value in each, row 2 NULL in all but
//   ID, row 3 a text blob of 2,400 two-byte characters;
// - TENK: N from 0 to 9,999 with PAD, a CHAR(200) 'pad';
// - BIG: N from 0 to 199,999, for statements that run long.
#include <string>

namespace zepltest {

// Puts a copy of the preview database at dbPath.
void CopyPreviewDatabase(const std::string &dbPath);

} // namespace zepltest
