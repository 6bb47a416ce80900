// Rectangles of cells as the clipboard exchanges them: the text form of a
// range, one text written into every cell of a range, and a block read from
// CSV text written into a table at a corner, growing the table to hold it.
#pragma once

#include <string>
#include <string_view>

#include "table/csv_table.h"
#include "table/store/csv_row_store.h"

// Rows top..bottom and columns left..right, all included.
struct CellRange {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
};

// The copy form of a range. One cell: its text exactly as stored, without
// quotes or line end. More cells: one CSV line per row in the table's
// delimiter, quote character and quoting mode (not its encoding), each line
// ending "\r\n". Cells outside the table read as empty. The text is built in
// one allocation of its exact size.
std::string copyTextOfRange(const CsvTable& table, const CellRange& range);

// Sets every cell of the range that lies inside the table to text; the table
// keeps its size. Each row is rewritten once.
void fillRange(CsvTable& table, const CellRange& range, std::string_view text);

// Grows the table (never shrinks it) to at least top + R rows and left + C
// columns for a block of R rows and C columns, then writes every cell of the
// block at (top + i, left + j), empty cells included. The corner must lie in
// the table or just past its end (0 <= top <= rows, 0 <= left <= columns).
// False, with the table unchanged, for an empty block, a corner elsewhere, or
// a size past the range of int. A block that spans whole rows of the grown
// table becomes those rows as it is, sharing its bytes: hand it over with
// std::move when it is not needed afterwards.
bool writeBlock(CsvTable& table, int top, int left, CsvRowStore block);
