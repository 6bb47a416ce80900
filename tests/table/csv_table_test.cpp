// The table model: construction, cells, row and column operations, header row.
#include <gtest/gtest.h>

#include "table/csv_table.h"
#include "table/small_tables.h"

namespace {
using Grid = Rows;

// Both ends of the range are included, hence the - 1. It is meant for tables with at least one row
// and one column.
Grid cellsOf(const CsvTable& table) { return table.getCells(0, 0, table.rowCount() - 1, table.columnCount() - 1); }

TEST(CsvTable, NewTableHoldsEmptyCellsAndColumnLetters) {
  const CsvTable table(5, 4);
  EXPECT_EQ(cellsOf(table), Grid(5, std::vector<std::string>(4)));
  // The stored names are empty; the letters come from getHeaderName, which gives "COL" for a
  // column outside the table.
  EXPECT_EQ(table.headerNames, std::vector<std::string>(4));
  EXPECT_FALSE(table.hasHeaderRow());
  EXPECT_EQ(table.getHeaderName(0), "A");
  EXPECT_EQ(table.getHeaderName(3), "D");
  EXPECT_EQ(table.getHeaderName(4), "COL");
  EXPECT_EQ(table.getDefinition().delimiter, ',');
  const CsvTable preview(0, 0);
  EXPECT_EQ(preview.rowCount(), 0);
  EXPECT_EQ(preview.columnCount(), 0);
}

TEST(CsvTable, ReadsAndWritesOutsideTheTableAreIgnored) {
  CsvTable table(2, 4);
  table.setCell("x", 0, 4);
  table.setCell("x", 2, 0);
  table.setCell("x", -1, 0);
  EXPECT_EQ(cellsOf(table), Grid(2, std::vector<std::string>(4)));
  EXPECT_EQ(table.getCell(0, 4), "");
  // The result keeps the size asked for: cell (1, 3) exists and is empty, and the three cells
  // outside read as empty too.
  EXPECT_EQ(table.getCells(1, 3, 2, 4), Grid({{"", ""}, {"", ""}}));
  EXPECT_EQ(table.getRowCells(7), std::vector<std::string>(4));
}

TEST(CsvTable, AddRowClampsAndMovesFlags) {
  const struct {
    const char* name;
    int row;
    bool above;
    int inserted;
    std::vector<int> flags;  // flags 4 and 1 before
  } cases[] = {
      {"far below", 99, false, 5, {4, 1}},
      {"far above", -3, true, 0, {5, 2}},
      {"above a flagged row", 1, true, 1, {5, 2}},
      {"below a flagged row", 1, false, 2, {5, 1}},
  };
  // Flags at or below the inserted row move down by one. Above row 1 the new row is 1, so flags 4
  // and 1 become 5 and 2; below it the new row is 2, so flag 1 stays.
  for (const auto& c : cases) {
    CsvTable table = tableOf({{"0"}, {"1"}, {"2"}, {"3"}, {"4"}});
    table.setRowFlag(4, true);
    table.setRowFlag(1, true);
    table.addRow(c.row, c.above);
    ASSERT_EQ(table.rowCount(), 6) << c.name;
    EXPECT_EQ(table.getCell(c.inserted, 0), "") << c.name;
    EXPECT_EQ(flagsOf(table), c.flags) << c.name;
  }
  CsvTable empty(0, 3);
  // A table without rows stays without rows.
  empty.addRow(0, true);
  EXPECT_EQ(empty.rowCount(), 0);
}

TEST(CsvTable, DeleteRowsKeepsOneRowAndMovesFlags) {
  CsvTable five(5, 1);
  // A request for all the rows is refused as a whole; it does not stop at the last row.
  five.deleteRows(0, 4);
  EXPECT_EQ(five.rowCount(), 5);
  five.deleteRows(1, 4);
  EXPECT_EQ(five.rowCount(), 1);

  CsvTable eight(8, 1);
  for (int r : {5, 3, 1}) eight.setRowFlag(r, true);
  // Rows 2 and 3 go: the flag on 3 goes with its row, 5 moves up to 3, and 1 stays.
  eight.deleteRows(2, 3);
  EXPECT_EQ(flagsOf(eight), std::vector<int>({3, 1}));
}

TEST(CsvTable, DeleteColumnsKeepsOneColumnAndRemovesNames) {
  CsvTable table = tableOf({{"a", "b", "c", "d"}});
  table.headerNames = {"n0", "n1", "n2", "n3"};
  table.deleteColumns(0, 3);
  EXPECT_EQ(table.columnCount(), 4);
  table.deleteColumns(1, 2);
  EXPECT_EQ(cellsOf(table), Grid({{"a", "d"}}));
  EXPECT_EQ(table.headerNames, std::vector<std::string>({"n0", "n3"}));
}

TEST(CsvTable, AddColumnNamesTheNewColumnOnlyWithAHeaderRow) {
  CsvTable table = tableOf({{"h0", "h1"}, {"a", "b"}, {"c", "d"}});
  ASSERT_TRUE(table.toggleHeaderRow());
  table.addColumn(0, false);
  EXPECT_EQ(table.headerNames, std::vector<std::string>({"h0", "", "h1"}));
  // An empty name is shown as the column's letter.
  EXPECT_EQ(table.getHeaderName(1), "B");
  EXPECT_EQ(cellsOf(table), Grid({{"a", "", "b"}, {"c", "", "d"}}));

  CsvTable plain = tableOf({{"a", "b"}});
  plain.headerNames = {"x", "y"};
  // Column 9 is clamped to the last one, so the new column lands at the end. Without a header row
  // all names are reset to empty, "x" and "y" included.
  plain.addColumn(9, false);
  EXPECT_EQ(plain.headerNames, std::vector<std::string>(3));
  EXPECT_EQ(cellsOf(plain), Grid({{"a", "b", ""}}));
}

TEST(CsvTable, MoveColumnsMovesCellsAndNames) {
  CsvTable table = tableOf({{"a", "b", "c", "d"}});
  table.headerNames = {"a", "b", "c", "d"};
  // Columns 1 to 2 change places with column 3 to their right. The names must follow the cells.
  table.moveColumns(1, 2, true);
  EXPECT_EQ(table.headerNames, std::vector<std::string>({"a", "d", "b", "c"}));
  EXPECT_EQ(cellsOf(table), Grid({{"a", "d", "b", "c"}}));
  // A range whose first column lies after its last changes nothing, nor does moving column 0 to
  // the left.
  table.moveColumns(2, 1, true);
  table.moveColumns(0, 0, false);
  EXPECT_EQ(table.headerNames, std::vector<std::string>({"a", "d", "b", "c"}));
}

TEST(CsvTable, MergeAndSplitColumns) {
  CsvTable merge = tableOf({{"a", "b", "c", "d"}});
  // The last column has no right neighbour to merge with, so the table stays as it is.
  merge.mergeColumns(3, "-");
  EXPECT_EQ(merge.columnCount(), 4);
  merge.mergeColumns(0, "-");
  EXPECT_EQ(cellsOf(merge), Grid({{"a-b", "c", "d"}}));

  const struct {
    const char* name;
    std::string text, separator, first, second;
  } cases[] = {
      {"first occurrence", "x, y, z", ", ", "x", "y, z"},
      {"separator absent", "xyz", ",", "xyz", ""},
      {"empty separator", "xyz", "", "", "xyz"},
  };
  for (const auto& c : cases) {
    CsvTable split = tableOf({{c.text, "tail"}});
    // Only the first separator splits: "x, y, z" leaves "y, z" in one piece. An empty separator is
    // found at position 0, so the first part is empty and the whole text goes to the second.
    split.splitColumn(0, c.separator);
    EXPECT_EQ(cellsOf(split), Grid({{c.first, c.second, "tail"}})) << c.name;
  }
}

TEST(CsvTable, HeaderRowToggleMovesRowZeroAndFlags) {
  CsvTable table = tableOf({{"h0", "h1"}, {"a", "b"}, {"c", "d"}});
  table.setRowFlag(0, true);
  table.setRowFlag(2, true);
  EXPECT_TRUE(table.toggleHeaderRow());
  EXPECT_EQ(table.headerNames, std::vector<std::string>({"h0", "h1"}));
  EXPECT_EQ(table.getHeaderName(1), "h1");
  EXPECT_EQ(cellsOf(table), Grid({{"a", "b"}, {"c", "d"}}));
  // Row 0 took its flag along when it became the header, and the flag on row 2 moved up to 1.
  EXPECT_EQ(flagsOf(table), std::vector<int>({1}));
  EXPECT_FALSE(table.toggleHeaderRow());
  EXPECT_EQ(cellsOf(table), Grid({{"h0", "h1"}, {"a", "b"}, {"c", "d"}}));
  // The flag on row 1 moves back to 2, but the one the header row had before is not restored.
  EXPECT_EQ(flagsOf(table), std::vector<int>({2}));
  EXPECT_EQ(table.headerNames, std::vector<std::string>(2));

  CsvTable one = tableOf({{"only"}});
  // The only row cannot become the header. False therefore means that there is no header row now,
  // whether it was put back or never taken.
  EXPECT_FALSE(one.toggleHeaderRow());
  EXPECT_EQ(one.rowCount(), 1);
  one.hasHeader = true;
  one.headerNames = {"name"};
  // Turning the header back into a row works with a single row too.
  EXPECT_FALSE(one.toggleHeaderRow());
  EXPECT_EQ(cellsOf(one), Grid({{"name"}, {"only"}}));
}

TEST(CsvTable, ResizeSetRowsAndClearRows) {
  CsvTable table = tableOf({{"a"}});
  table.resize(3, 2);
  EXPECT_EQ(cellsOf(table), Grid({{"a", ""}, {"", ""}, {"", ""}}));
  EXPECT_EQ(table.headerNames.size(), 2u);
  const CsvRowStore snapshot = table.rowStore();
  table.setCell("changed", 0, 0);
  table.setRowFlag(1, true);
  // The snapshot was not touched by the later setCell, so "a" comes back. Flags are not part of
  // the rows and stay.
  table.setRows(snapshot);
  EXPECT_EQ(table.getCell(0, 0), "a");
  EXPECT_EQ(flagsOf(table), std::vector<int>({1}));
  table.clearRows();
  EXPECT_EQ(table.rowCount(), 0);
  EXPECT_EQ(table.columnCount(), 0);
  EXPECT_TRUE(table.headerNames.empty());
  EXPECT_TRUE(table.flaggedRows.empty());
}
}  // namespace
