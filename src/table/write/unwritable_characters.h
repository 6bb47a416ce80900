// The characters that a CSV write in a single-byte encoding cannot hold:
// Latin 1 and Windows 1252 write each of them as the byte 0x7F, so the user
// is asked before such a write.
#pragma once

#include <cstdint>
#include <string>

class CsvTable;

struct UnwritableCharacters {
  int64_t count = 0;
  // Where the first one is (0-based), when count > 0: in the header row, or
  // in a cell of the rows.
  bool inHeader = false;
  int row = -1;
  int column = -1;
};

// The characters that saveCsv(path, ..., onlyFlagged, firstRow, lastRow)
// would write as 0x7F although they are not U+007F; none for an encoding
// other than Latin 1 and Windows 1252. Large tables are counted on the
// worker threads.
UnwritableCharacters countUnwritableCharacters(const CsvTable& table, bool onlyFlagged = false, int firstRow = -1,
                                               int lastRow = -1);

// "N character(s) cannot be written in Latin 1 and would be written as the
// byte 7F (the first in row R, column C)." Rows are numbered from 1 and
// columns named as the status line names them; plain text, not HTML.
std::string unwritableCharactersText(const CsvTable& table, const UnwritableCharacters& found);
