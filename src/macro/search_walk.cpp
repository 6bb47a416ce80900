/*
 * Cuts one lap of an area into rectangles: firstLapCell settles the cell after the start, and
 * lapStretches splits the area at that cell.
 */
#include "macro/search_walk.h"

#include <algorithm>
#include <cstdint>

CellPosition firstLapCell(const SearchArea& area, int startRow, int startCol) {
  // From a row outside the area the walk wraps into it at its first cell.
  if (startRow < area.top || startRow > area.bottom) return {area.top, area.left};
  // A start left of the area enters its own row at the left edge: with columns 3 to 6, startCol 0
  // gives max(1, 3) = 3.
  if (startCol < area.right) return {startRow, static_cast<int>(std::max<int64_t>(int64_t{startCol} + 1, area.left))};
  return {startRow == area.bottom ? area.top : startRow + 1, area.left};
}

std::vector<LapStretch> lapStretches(const SearchArea& area, CellPosition first) {
  std::vector<LapStretch> stretches;
  // Empty pieces are dropped here, so a lap from the top left corner has one or two stretches.
  auto add = [&stretches](int64_t firstRow, int64_t lastRow, int64_t left, int64_t right) {
    if (firstRow <= lastRow && left <= right) {
      stretches.push_back(
          {static_cast<int>(firstRow), static_cast<int>(lastRow), static_cast<int>(left), static_cast<int>(right)});
    }
  };
  add(first.row, first.row, first.col, area.right);
  add(int64_t{first.row} + 1, area.bottom, area.left, area.right);
  add(area.top, int64_t{first.row} - 1, area.left, area.right);
  add(first.row, first.row, area.left, int64_t{first.col} - 1);
  return stretches;
}
