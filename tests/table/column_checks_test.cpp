/*
 * Checks the flagging of rows that differ from their column's majority class, the digits-only test
 * of a column and its mean cell length. Flagging changes the table, so each case gets a new one
 * and both the returned count and the flags are compared. The two statistics take a sample size: a
 * positive number limits them to the first rows, and 0 reads the whole column.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table/csv_table.h"
#include "table/small_tables.h"

TEST(ConsistencyCheck, FlagsRowsOutsideTheMajorityClass) {
  struct Case {
    const char* name;
    std::vector<std::string> column;
    int flagged;
    std::vector<int> flags;
  };
  // Ties are settled by class and not by row order. Different date forms share one class, so
  // "soon" is the one row that stands out among them.
  const std::vector<Case> cases = {
      {"digits with one word", {"1", "2", "x", "3"}, 1, {2}},
      {"digits win a tie with decimals", {"1", "-5"}, 1, {1}},
      {"text wins a tie with digits", {"a", "1"}, 1, {1}},
      {"empty cells count as digits", {"", "12", "", "7"}, 0, {}},
      {"decimal comma against decimal point", {"1,5", "2,5", "3.5"}, 1, {2}},
      {"dates against text", {"31.01.2024", "2024-01-31", "soon"}, 1, {2}},
      {"e-mail addresses against digits", {"a@b.org", "c@d.net", "12"}, 1, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CsvTable table = columnTable(c.column);
    EXPECT_EQ(table.flagInconsistentRows(0), c.flagged);
    // flagsOf lists the highest row first, so the ascending expectation is reversed.
    EXPECT_EQ(flagsOf(table), std::vector<int>(c.flags.rbegin(), c.flags.rend()));
  }
}

TEST(ConsistencyCheck, ColumnOutsideTheTableFlagsNothing) {
  CsvTable table = columnTable({"a", "1"});
  EXPECT_EQ(table.flagInconsistentRows(3), 0);
  EXPECT_EQ(table.flaggedCount(), 0);
}

TEST(ConsistencyCheck, RowsFlaggedBeforeStayFlaggedAndAreCounted) {
  CsvTable table = columnTable({"1", "2", "x"});
  table.setRowFlag(2, true);
  table.setRowFlag(0, true);
  // Row 2 holds the odd "x" and counts as 1 although it was flagged before. Row 0 fits the
  // majority and is not counted, but keeps its flag.
  EXPECT_EQ(table.flagInconsistentRows(0), 1);
  EXPECT_EQ(flagsOf(table), (std::vector<int>{2, 0}));
}

TEST(ColumnStatistics, NumericColumnTest) {
  struct Case {
    const char* name;
    std::vector<std::string> column;
    int col;
    int sampleRows;
    bool numeric;
  };
  const std::vector<Case> cases = {
      {"digits and an empty cell", {"12", "", "007"}, 0, 0, true},
      {"negative number", {"12", "-5"}, 0, 0, false},
      {"decimal", {"1.5"}, 0, 0, false},
      {"grouped digits", {"1 000"}, 0, 0, false},
      {"column index equal to the count", {"1"}, 1, 0, false},
      {"non-digit beyond the sample", {"1", "2", "x"}, 0, 2, true},
      {"sample larger than the table", {"1", "x"}, 0, 99, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(columnTable(c.column).isNumericColumn(c.col, c.sampleRows), c.numeric);
  }
  // Without rows no cell speaks against the column, so it passes as numeric.
  EXPECT_TRUE(CsvTable(0, 2).isNumericColumn(1, 0));
}

TEST(ColumnStatistics, MeanCellLengthInBytes) {
  struct Case {
    const char* name;
    std::vector<std::string> column;
    int col;
    int sampleRows;
    int mean;
  };
  // The mean is an integer quotient of bytes by rows: (1 + 4 + 0) / 3 gives 1. With a sample of
  // one row only "ab" counts, giving 2 and not (2 + 8) / 2 = 5.
  const std::vector<Case> cases = {
      {"integer quotient", {"a", "abcd", ""}, 0, 10000, 1},
      {"bytes, not characters", {"\xC3\xA9"}, 0, 0, 2},
      {"sample of the first rows", {"ab", "abcdefgh"}, 0, 1, 2},
      {"column outside the table", {"abc"}, 4, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(columnTable(c.column).columnTextStats(c.col, c.sampleRows), c.mean);
  }
  // No rows means a mean of 0, not a division by zero.
  EXPECT_EQ(CsvTable(0, 3).columnTextStats(0, 10), 0);
}
