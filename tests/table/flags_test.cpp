/*
 * Checks the row flags of a CsvTable: finding the next and previous flag, clearing, inverting,
 * shifting and deleting flagged rows. The tests set flags through setRowFlag, run one operation
 * and compare the flags that flagsOf lists, highest row first, or the cells that remain. A flag
 * may name a row the table does not have, and the expectations fix what becomes of it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "table/csv_table.h"
#include "table/small_tables.h"

namespace {
CsvTable flaggedTable(int rows, const std::vector<int>& flags) {
  CsvTable table(rows, 2);
  for (int row : flags) table.setRowFlag(row, true);
  return table;
}
}  // namespace

TEST(FlaggedRows, NextAndPreviousWrapAround) {
  struct Case {
    const char* name;
    std::vector<int> flags;
    int from;
    int next;
    int previous;
  };
  // The search leaves the start row for last: from 2 with flags 2 and 7, previous wraps round to
  // 7, and a row finds itself only when it holds the sole flag. -1 means no flag. Row 10 lies one
  // past the last row.
  const std::vector<Case> cases = {
      {"below both", {2, 7}, 0, 2, 7},
      {"on the lower", {2, 7}, 2, 7, 7},
      {"on the upper", {2, 7}, 7, 2, 2},
      {"above both", {2, 7}, 10, 2, 7},
      {"only flag, on it", {4}, 4, 4, 4},
      {"no flags", {}, 3, -1, -1},
      {"flag outside the table", {50}, 1, 50, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CsvTable table = flaggedTable(10, c.flags);
    EXPECT_EQ(table.nextFlaggedRow(c.from), c.next);
    EXPECT_EQ(table.previousFlaggedRow(c.from), c.previous);
  }
}

TEST(FlaggedRows, SettingTwiceAndClearingOnceLeavesTheRowUnflagged) {
  CsvTable table(5, 2);
  table.setRowFlag(1, true);
  table.setRowFlag(1, true);
  table.setRowFlag(1, false);
  table.setRowFlag(3, false);
  EXPECT_FALSE(table.isRowFlagged(1));
  EXPECT_EQ(table.flaggedCount(), 0);
}

TEST(FlaggedRows, InvertKeepsOnlyRowsOfTheTable) {
  CsvTable table = flaggedTable(5, {1, 3, 9});
  EXPECT_EQ(table.flaggedCount(), 3);
  // Of rows 0 to 4, flags 1 and 3 give way to 0, 2 and 4; flag 9 is dropped.
  table.invertFlags();
  EXPECT_EQ(flagsOf(table), (std::vector<int>{4, 2, 0}));
}

TEST(FlaggedRows, ShiftMovesRowsFromTheGivenOneAndMergesCollisions) {
  struct Case {
    const char* name;
    int fromRow;
    int delta;
    std::vector<int> expected;
  };
  // From row 3 by -2, flag 5 becomes 3 and 3 becomes 1, where it merges with the unmoved flag 1.
  const std::vector<Case> cases = {
      {"down by two from 3", 3, -2, {3, 1}},
      {"up by one from 0", 0, 1, {6, 4, 2}},
      {"from above every flag", 6, 5, {5, 3, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CsvTable table = flaggedTable(8, {5, 3, 1});
    table.shiftFlags(c.fromRow, c.delta);
    EXPECT_EQ(flagsOf(table), c.expected);
  }
}

TEST(FlaggedRows, DeleteRemovesFlaggedRowsButKeepsOneRow) {
  struct Case {
    const char* name;
    std::vector<int> flags;
    std::vector<std::string> remaining;
  };
  // With every row flagged, row 0 is the one kept. Flags 7 and -1 delete nothing but are cleared
  // too.
  const std::vector<Case> cases = {
      {"some rows", {1, 3}, {"r0", "r2", "r4"}},
      {"every row", {0, 1, 2, 3, 4}, {"r0"}},
      {"only a flag outside the table", {7, -1}, {"r0", "r1", "r2", "r3", "r4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CsvTable table = columnTable({"r0", "r1", "r2", "r3", "r4"});
    for (int row : c.flags) table.setRowFlag(row, true);
    table.deleteFlaggedRows();
    EXPECT_EQ(columnOf(table, 0), c.remaining);
    EXPECT_EQ(table.flaggedCount(), 0);
  }
}
