// The order in which a find walks an area: row by row from left to right,
// wrapping from the bottom right corner to the top left one. A lap visits
// every cell of the area once, beginning with the first area cell that the
// walk reaches from the start in one or more steps.
#pragma once

#include <vector>

#include "table/table_search_types.h"

struct CellPosition {
  int row = -1;
  int col = -1;
};

// The first cell of the lap from (startRow, startCol); area is not empty.
// From a start inside the area that is the cell after it, so the start
// comes last. Constant time wherever the start lies.
CellPosition firstLapCell(const SearchArea& area, int startRow, int startCol);

// A block of the lap: rows first..last, each from column left to right.
struct LapStretch {
  int firstRow;
  int lastRow;
  int left;
  int right;
};

// The lap from first as at most four blocks in visiting order: the rest of
// first's row, the rows below, the rows above, and first's row up to first.
std::vector<LapStretch> lapStretches(const SearchArea& area, CellPosition first);
