// View > Jump to Cell: select a cell given by row and column.
#pragma once

#include <string>

class CsvTable;

struct CellTarget {
  int row;
  int col;
};

// Where the entry "row" or "row:column" of the Jump to Cell question leads in
// table. Rows count from 1. The column is a part of a header name when the
// table has a header row, else a number counted from 1 or capital letters
// ("C"). An unreadable row part gives selectedRow; a column part that is
// unreadable, matches no column or lies past the last column gives
// selectedCol, brought into the table. The row is not checked against the
// table (the caller reports a row outside it).
CellTarget jumpTarget(const std::string& entry, const CsvTable& table, int selectedRow, int selectedCol);
