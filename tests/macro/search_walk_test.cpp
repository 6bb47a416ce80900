// The order in which a find walks its area, plain and regular-expression
// mode alike, and where a lap begins from any start.
#include "macro/search_walk.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "search_test_support.h"
#include "table/small_tables.h"

namespace {

// The walk as the window has always described it, one step at a time.
Cell stepOf(const SearchArea& area, Cell cell) {
  // Also works from a cell outside the area, since it compares with the right and bottom edges
  // alone. For the area {1, 2, 3, 4}, (3, 4) goes to (1, 2), while (2, 0) goes to (2, 1), still
  // outside.
  int row = cell.first;
  int col = cell.second + 1;
  if (col > area.right) {
    col = area.left;
    ++row;
    if (row > area.bottom) row = area.top;
  }
  return {row, col};
}

// All four edges belong to the area. One whose bottom lies above its top has no cells, and
// steppedLap would not end on it.
bool isInside(const SearchArea& area, Cell cell) {
  return cell.first >= area.top && cell.first <= area.bottom && cell.second >= area.left && cell.second <= area.right;
}

// The lap by stepping: the first cell inside reached in one or more steps,
// then every cell of the area once.
std::vector<Cell> steppedLap(const SearchArea& area, Cell start) {
  // Steps before it looks, so a start inside the area becomes the last cell of the lap and not the
  // first.
  Cell cell = stepOf(area, start);
  while (!isInside(area, cell)) cell = stepOf(area, cell);
  std::vector<Cell> lap{cell};
  // Within the area the steps form a ring, so coming back to the first cell ends the lap.
  for (Cell next = stepOf(area, cell); next != cell; next = stepOf(area, next)) lap.push_back(next);
  return lap;
}

TEST(SearchWalk, FirstLapCellAgreesWithSteppingFromEveryStartNearTheArea) {
  // One cell, a block, one column, one row, and a block far to the right, which leaves many
  // columns between the table's edge and the area.
  const SearchArea areas[] = {{0, 0, 0, 0}, {1, 2, 3, 4}, {0, 0, 4, 0}, {2, 1, 2, 5}, {0, 10, 1, 11}};
  for (const SearchArea& area : areas) {
    // Goes three cells beyond each edge, negative positions included: for {1, 2, 3, 4} that makes
    // 9 rows by 9 columns, 81 starts.
    for (int row = area.top - 3; row <= area.bottom + 3; ++row) {
      for (int col = area.left - 3; col <= area.right + 3; ++col) {
        SCOPED_TRACE(testing::Message() << "area " << area.top << "," << area.left << "-" << area.bottom << ","
                                        << area.right << " start " << row << "," << col);
        const CellPosition first = firstLapCell(area, row, col);
        EXPECT_EQ(Cell(first.row, first.col), steppedLap(area, {row, col}).front());
      }
    }
  }
}

TEST(SearchWalk, FirstLapCellFromFarStarts) {
  const SearchArea area{2, 3, 5, 6};
  // The answers are written out because stepping from here could take billions of steps, and
  // adding 1 to a column of INT_MAX would overflow. Right of the area, row 4 leads on to row 5,
  // while row 5, the last one, wraps to the top at (2, 3).
  const struct {
    const char* name;
    Cell start;
    Cell first;
  } cases[] = {
      {"far above and left", {INT_MIN, INT_MIN}, {2, 3}}, {"far below and right", {INT_MAX, INT_MAX}, {2, 3}},
      {"inside rows, far left", {4, INT_MIN}, {4, 3}},    {"inside rows, far right", {4, INT_MAX}, {5, 3}},
      {"last row, far right", {5, INT_MAX}, {2, 3}},      {"row 5000, column 2", {5000, 2}, {2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CellPosition first = firstLapCell(area, c.start.first, c.start.second);
    EXPECT_EQ(Cell(first.row, first.col), c.first);
  }
}

// Every cell holds "x", so Find Next pressed again and again walks the lap.
TEST(SearchWalk, FindNextVisitsTheLapInWalkOrder) {
  CsvTable table = tableOf(Rows(6, std::vector<std::string>(7, "x")));
  const struct {
    const char* name;
    SearchArea area;
    Cell start;
  } cases[] = {
      {"whole table from the top left", {0, 0, 5, 6}, {0, 0}},
      {"block from inside", {1, 2, 3, 4}, {2, 3}},
      {"block from its last cell", {1, 2, 3, 4}, {3, 4}},
      {"block from above", {1, 2, 3, 4}, {0, 6}},
      {"block from the left", {1, 2, 3, 4}, {2, 0}},
      {"one column", {0, 5, 5, 5}, {3, 5}},
      {"one cell", {4, 4, 4, 4}, {4, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // For the block {1, 2, 3, 4} from (2, 3), the lap is (2, 4), row 3, row 1, then (2, 2) and (2,
    // 3): nine hits with the start at the end.
    const std::vector<Cell> lap = steppedLap(c.area, c.start);
    const int count = static_cast<int>(lap.size());
    EXPECT_EQ(findSequence(table, "x", c.start, c.area, false, count), lap) << "plain";
    EXPECT_EQ(findSequence(table, "^x", c.start, c.area, true, count), lap) << "regular expression";
  }
}

TEST(SearchWalk, StartOutsideTheAreaTestsOnlyAreaCells) {
  // Matches everywhere except in the area's own cells, which match "in".
  Rows rows(3, std::vector<std::string>(12, "out"));
  for (int r = 0; r <= 1; ++r) {
    for (int c = 10; c <= 11; ++c) rows[r][c] = "in";
  }
  CsvTable table = tableOf(rows);
  const SearchArea area{0, 10, 1, 11};
  // Five hits for four cells: the fifth shows the wrap back to (0, 10).
  const std::vector<Cell> expected{{0, 10}, {0, 11}, {1, 10}, {1, 11}, {0, 10}};
  // In plain mode the empty pattern matches any text, so this hit shows which cell is tested
  // first.
  EXPECT_EQ(findSequence(table, "", {5000, 2}, area, false, 1), (std::vector<Cell>{{0, 10}}));
  EXPECT_EQ(findSequence(table, "in", {5000, 2}, area, false, 5), expected);
  EXPECT_EQ(findSequence(table, "^in$", {5000, 2}, area, true, 5), expected);
  // "out" fills every cell outside the area, so a single test beyond the edges would give a hit.
  EXPECT_FALSE(table.findNext("out", 5000, 2, area, true, false).found());
  EXPECT_FALSE(table.findNext("out", 5000, 2, area, true, true).found());
}

TEST(SearchWalk, StartCellIsTestedLast) {
  CsvTable table = tableOf({{"a", "b"}, {"c", "hit"}});
  for (const bool regex : {false, true}) {
    SCOPED_TRACE(regex ? "regular expression" : "plain");
    // The one match is the start cell itself, so finding it takes a full lap.
    const FindResult hit = table.findNext("hit", 1, 1, wholeTable(table), true, regex);
    EXPECT_EQ(Cell(hit.row, hit.column), Cell(1, 1));
  }
}

TEST(SearchWalk, FindNextRemembersItsArea) {
  CsvTable table(4, 4);
  // The area is kept although nothing is found, in the order top, left, bottom, right.
  table.findNext("x", 0, 0, SearchArea{1, 2, 3, 3}, true, false);
  EXPECT_EQ(table.searchArea, (std::vector<int>{1, 2, 3, 3}));
}

// A search over a table without rows walked for ever.
TEST(SearchWalk, EmptyAreaEndsAtOnce) {
  CsvTable table(0, 4);
  // What wholeTable gives for a table without rows: the bottom is -1, above the top.
  const SearchArea area{0, 0, -1, 3};
  expectFinishesWithin(std::chrono::seconds(20), "searching a table without rows", [&table, area] {
    for (const bool regex : {false, true}) {
      // Plain "" and the expression ".*" match any text, so no hit means that no cell was tested.
      for (const char* pattern : {"", "x", ".*"}) {
        EXPECT_FALSE(table.findNext(pattern, 0, 0, area, true, regex).found());
        EXPECT_FALSE(table.findNext(pattern, -1, -1, area, false, regex).found());
      }
      EXPECT_EQ(table.replaceInArea(area, "x", "y", true, regex, nullptr, nullptr).visited, 0);
      EXPECT_EQ(table.flagMatchingRows(area, "", true, regex, true, nullptr, nullptr).changed, 0);
      EXPECT_EQ(CsvTable::replaceInText("", "y", "abc", false, regex).text, "abc");
    }
  });
}

// Cells past the table's end read as empty text, as every read outside does.
TEST(SearchWalk, AreaBeyondTheTableMatchesEmptyCellsOnlyWhereTheyAre) {
  CsvTable table = tableOf({{"a", "b"}, {"c", "d"}});
  const SearchArea area{0, 0, 3, 3};
  FindResult hit = table.findNext("", 0, 0, area, true, false);
  EXPECT_EQ(Cell(hit.row, hit.column), Cell(0, 1));
  // (0, 1) holds "b", so the first empty text is at (0, 2), one column past the table's end.
  hit = table.findNext("^$", 0, 0, area, true, true);
  EXPECT_EQ(Cell(hit.row, hit.column), Cell(0, 2));
  hit = table.findNext("^$", 1, 3, area, true, true);
  EXPECT_EQ(Cell(hit.row, hit.column), Cell(2, 0));
  EXPECT_FALSE(table.findNext("e", 0, 0, area, true, false).found());
  // About 2^62 cells: a search that visited them one by one could not end within the limit, so the
  // part beyond the table has to be settled without a walk.
  const SearchArea huge{0, 0, INT_MAX, INT_MAX};
  expectFinishesWithin(std::chrono::seconds(20), "searching a huge area", [&table, huge] {
    EXPECT_FALSE(table.findNext("zzz", 0, 0, huge, true, false).found());
    EXPECT_FALSE(table.findNext("zzz", 0, 0, huge, true, true).found());
  });
}

}  // namespace
