/*
 * Checks three operations on tables: copying a range as text, filling a range with one text and
 * writing a block of rows at a corner. Tables are built from literal rows, changed by the call
 * under test and read back as rows for comparison. Two randomized tests compare the call with a
 * plain cell-by-cell statement of the same work, while a snapshot holds the table's rows so that
 * column operations meet shared rows. Several later tests append rows to the store directly, with
 * byte 0xFA between fields, to get rows that hold fewer or more fields than the column count.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "table/cell_blocks.h"
#include "table/csv_table.h"
#include "table/small_tables.h"

namespace {

// Returned by value, so the store outlives the temporary table it is taken from.
CsvRowStore blockOf(const Rows& rows) { return tableOf(rows).rowStore(); }

// The copy form as the plain statement gives it: getCells, then one
// cellsToCsvLine per row.
std::string plainCopyText(const CsvTable& table, const CellRange& r) {
  // A single cell is handed over raw: the cell a,b gives a,b with no quotes and no line end, where
  // the loop below would give a quoted line.
  if (r.top == r.bottom && r.left == r.right) return table.getCell(r.top, r.left);
  std::string text;
  for (const auto& row : table.getCells(r.top, r.left, r.bottom, r.right)) {
    // Nothing is added between rows: each line has to bring its own CR LF for the result to equal
    // copyTextOfRange.
    text += CsvTable::cellsToCsvLine(row, table.getDefinition());
  }
  return text;
}

// Works on its own copy of the table. The definition is read first and set back whole, so the
// delimiter and the other format fields keep their values.
CsvTable withQuoting(CsvTable table, int quoting) {
  CsvDefinition definition = table.getDefinition();
  definition.quoting = quoting;
  table.setDefinition(definition);
  return table;
}

}  // namespace

TEST(CopyText, GivesTheRangeInTheTablesOwnFormat) {
  struct Case {
    const char* name;
    CsvTable table;
    // Top, left, bottom, right, with both ends included: {0, 0, 1, 1} is four cells.
    CellRange range;
    std::string text;
  };
  // In the last case only one of the four cells asked for exists: row 0 gives "b" and an empty
  // cell, hence "b,", and row 1 lies wholly outside, hence ",". The range decides the shape of the
  // text, not the table.
  const std::vector<Case> cases = {
      {"one cell is its text without quotes or line end", tableOf({{"a,b", "x"}}), {0, 0, 0, 0}, "a,b"},
      {"a 2 x 2 range quotes only what needs it",
       tableOf({{"a", "b"}, {"c", "d,e"}}),
       {0, 0, 1, 1},
       "a,b\r\nc,\"d,e\"\r\n"},
      {"quoting mode 1 quotes every field",
       withQuoting(tableOf({{"a", ""}, {"1", "d"}}), 1),
       {0, 0, 1, 1},
       "\"a\",\"\"\r\n\"1\",\"d\"\r\n"},
      {"one column gives lines without a delimiter", columnTable({"a", "b", "c"}), {0, 0, 2, 0}, "a\r\nb\r\nc\r\n"},
      {"an inner range leaves the cells around it out",
       tableOf({{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}}),
       {1, 1, 2, 2},
       "5,6\r\n8,9\r\n"},
      {"a line feed in a cell is quoted, not ended", tableOf({{"x\ny", "z"}}), {0, 0, 0, 1}, "\"x\ny\",z\r\n"},
      {"cells past the table read as empty", tableOf({{"a", "b"}}), {0, 1, 1, 2}, "b,\r\n,\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(copyTextOfRange(c.table, c.range), c.text) << c.name;
  }
}

TEST(CopyText, KeepsTheWholeCellPastANulByte) {
  // Guards against handing over a cell only up to its first NUL byte.
  CsvTable table(1, 1);
  // The length is needed: 6 bytes, the NUL and 5 bytes make 12. Built from the literal alone, the
  // string would end at the NUL and the test would prove nothing.
  const std::string cell("before\0after", 12);
  table.setCell(cell, 0, 0);
  EXPECT_EQ(copyTextOfRange(table, {0, 0, 0, 0}), cell);
}

TEST(CopyText, MatchesThePlainStatementOnEveryLayout) {
  // The fixed seed repeats the same rounds on every run, so the round number in a failure message
  // leads back to the same table.
  std::mt19937 random(20240517);
  const std::vector<std::string> pieces = {"", "a", "b,c", "q\"q", "1", "x\ny", " sp "};
  for (int round = 0; round < 200; ++round) {
    const int rows = 1 + static_cast<int>(random() % 5);
    const int columns = 1 + static_cast<int>(random() % 5);
    CsvTable table(rows, columns);
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) table.setCell(pieces[random() % pieces.size()], r, c);
    }
    // A snapshot shares the rows, so column operations map the layout.
    const CsvRowStore snapshot = table.rowStore();
    if (random() % 2) table.addColumn(static_cast<int>(random() % columns), random() % 2 == 0);
    // Moves the first column one place to the right, which needs a second column to move past.
    if (random() % 2 && table.columnCount() > 1) table.moveColumns(0, 0, true);
    CsvDefinition definition;
    definition.quoting = static_cast<int>(random() % 3);
    table.setDefinition(definition);
    const int top = static_cast<int>(random() % rows);
    // Drawn from the current column count, because addColumn may have widened the table; the
    // number of rows has not changed since it was drawn.
    const int left = static_cast<int>(random() % table.columnCount());
    // The far corner lies 0 to 2 cells beyond the near one, so ranges may reach past the table.
    // When both offsets are 0, the round tests the raw single-cell form.
    const CellRange range{top, left, top + static_cast<int>(random() % 3), left + static_cast<int>(random() % 3)};
    ASSERT_EQ(copyTextOfRange(table, range), plainCopyText(table, range)) << "round " << round;
  }
}

TEST(FillRange, WritesTheTextIntoEverySelectedCellOnly) {
  struct Case {
    const char* name;
    CellRange range;
    Rows after;
  };
  // Filling never grows the table, unlike writeBlock: {2, 1, 5, 7} on 3 x 3 cells is cut down to
  // row 2, columns 1 and 2.
  const std::vector<Case> cases = {
      {"a 3 x 2 range", {0, 0, 2, 1}, {{"hi", "hi", "c"}, {"hi", "hi", "f"}, {"hi", "hi", "i"}}},
      {"one cell", {1, 2, 1, 2}, {{"a", "b", "c"}, {"d", "e", "hi"}, {"g", "h", "i"}}},
      {"a range reaching past the table changes the cells inside",
       {2, 1, 5, 7},
       {{"a", "b", "c"}, {"d", "e", "f"}, {"g", "hi", "hi"}}},
  };
  for (const Case& c : cases) {
    CsvTable table = tableOf({{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}});
    fillRange(table, c.range, "hi");
    EXPECT_EQ(rowsOf(table), c.after) << c.name;
    EXPECT_EQ(table.rowCount(), 3) << c.name << ": the table keeps its size";
  }
}

TEST(FillRange, PutsDelimitersAndLineBreaksInUnchanged) {
  CsvTable table = tableOf({{"a", "b"}});
  // The text is one cell value and is not parsed as CSV: the comma starts no new column and the
  // line feed no new row.
  fillRange(table, {0, 0, 0, 1}, "x,y\nz");
  EXPECT_EQ(rowsOf(table), (Rows{{"x,y\nz", "x,y\nz"}}));
}

TEST(WriteBlock, GrowsTheTableAndOverwritesTheBlock) {
  struct Case {
    const char* name;
    int top;
    int left;
    Rows block;
    Rows after;
  };
  const Rows before = {{"a", "b", "c"}, {"d", "e", "f"}};
  // The table grows only as far as the block reaches: two rows and two columns at corner (1, 2) of
  // a 2 x 3 table need 1 + 2 = 3 rows and 2 + 2 = 4 columns. A corner row equal to the row count
  // is accepted and appends.
  const std::vector<Case> cases = {
      {"inside the table", 0, 1, {{"1", "2"}}, {{"a", "1", "2"}, {"d", "e", "f"}}},
      {"empty block cells overwrite", 0, 0, {{"", "x"}, {"", ""}}, {{"", "x", "c"}, {"", "", "f"}}},
      {"past the bottom-right corner",
       1,
       2,
       {{"1", "2"}, {"3", "4"}},
       {{"a", "b", "c", ""}, {"d", "e", "1", "2"}, {"", "", "3", "4"}}},
      {"just past the last row", 2, 0, {{"z"}}, {{"a", "b", "c"}, {"d", "e", "f"}, {"z", "", ""}}},
  };
  for (const Case& c : cases) {
    CsvTable table = tableOf(before);
    ASSERT_TRUE(writeBlock(table, c.top, c.left, blockOf(c.block))) << c.name;
    EXPECT_EQ(rowsOf(table), c.after) << c.name;
    // Widening has to keep one header name per column, even if the names are empty.
    EXPECT_EQ(table.headerNames.size(), static_cast<size_t>(table.columnCount())) << c.name;
  }
}

TEST(WriteBlock, AThreeByTwoBlockAtTheCornerOfFiveByFive) {
  CsvTable table(5, 5);
  // Only cell (4, 4) of the old table is overwritten. The block ends at row 4 + 3 - 1 = 6 and
  // column 4 + 2 - 1 = 5, which gives 7 rows and 6 columns.
  ASSERT_TRUE(writeBlock(table, 4, 4, blockOf({{"1", "2"}, {"3", "4"}, {"5", "6"}})));
  EXPECT_EQ(table.rowCount(), 7);
  EXPECT_EQ(table.columnCount(), 6);
  EXPECT_EQ(table.getCell(6, 5), "6");
  EXPECT_EQ(table.getCell(6, 0), "") << "new cells outside the block are empty";
  EXPECT_EQ(table.getCell(0, 5), "");
}

TEST(WriteBlock, RefusesWhatCannotBeWritten) {
  struct Case {
    const char* name;
    int top;
    int left;
    Rows block;
  };
  // A corner may lie at most directly after the last row or column. In this 2 x 2 table row 5 and
  // column 4 would leave a gap, so the call returns false and changes nothing.
  const std::vector<Case> cases = {
      {"no rows", 0, 0, {}},
      {"a corner below the table", 5, 0, {{"x"}}},
      {"a corner right of the table", 0, 4, {{"x"}}},
      {"a negative corner", -1, 0, {{"x"}}},
  };
  for (const Case& c : cases) {
    CsvTable table = tableOf({{"a", "b"}, {"c", "d"}});
    EXPECT_FALSE(writeBlock(table, c.top, c.left, blockOf(c.block))) << c.name;
    EXPECT_EQ(rowsOf(table), (Rows{{"a", "b"}, {"c", "d"}})) << c.name << ": the table is unchanged";
  }
}

TEST(WriteBlock, LeavesASnapshotThatSharesTheRowsAlone) {
  // Guards against writing through rows that an undo snapshot shares.
  CsvTable table = tableOf({{"a", "b"}, {"c", "d"}});
  const CsvRowStore snapshot = table.rowStore();
  // This write both widens the table from 2 to 4 columns and changes row 1, while the snapshot
  // still holds the 2 x 2 cells.
  ASSERT_TRUE(writeBlock(table, 1, 1, blockOf({{"1", "2", "3"}})));
  EXPECT_EQ(rowsOf(table), (Rows{{"a", "b", "", ""}, {"c", "1", "2", "3"}}));
  // The starting size does not matter: setRows replaces the single cell with the two rows and two
  // columns of the snapshot.
  CsvTable restored(1, 1);
  restored.setRows(snapshot);
  EXPECT_EQ(rowsOf(restored), (Rows{{"a", "b"}, {"c", "d"}}));
}

TEST(WriteBlock, MatchesThePlainStatementOnEveryLayout) {
  std::mt19937 random(20240518);
  const std::vector<std::string> pieces = {"", "a", "b,c", "x\ny", "7"};
  // Captures the generator by reference, so that each call continues the sequence. A copy would
  // fill every table from the same draws.
  auto filled = [&](int rows, int columns) {
    CsvTable table(rows, columns);
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) table.setCell(pieces[random() % pieces.size()], r, c);
    }
    return table;
  };
  for (int round = 0; round < 300; ++round) {
    CsvTable table = filled(1 + static_cast<int>(random() % 5), 1 + static_cast<int>(random() % 4));
    // A snapshot shares the rows, so column operations map the layout.
    const CsvRowStore snapshot = table.rowStore();
    if (random() % 3 == 0) table.addColumn(0, random() % 2 == 0);
    // Guarded because a table keeps at least one column.
    if (random() % 3 == 0 && table.columnCount() > 1) table.deleteColumns(0, 0);
    const CsvTable block = filled(1 + static_cast<int>(random() % 4), 1 + static_cast<int>(random() % 6));
    // Whole-row blocks (left 0) come often: they take a path of their own.
    const int top = static_cast<int>(random() % (table.rowCount() + 1));
    // The + 1 admits the place just past the last column, as it does for the row above. That is
    // the furthest corner writeBlock accepts, so every round must succeed.
    const int left = random() % 2 ? 0 : static_cast<int>(random() % (table.columnCount() + 1));

    CsvTable plain = table;
    // The model relies on resize never shrinking: a one-row block at top 0 asks for one row, yet
    // the rows below it must stay for the comparison to hold.
    plain.resize(top + block.rowCount(), left + block.columnCount());
    for (int i = 0; i < block.rowCount(); ++i) {
      for (int j = 0; j < block.columnCount(); ++j) plain.setCell(block.getCell(i, j), top + i, left + j);
    }
    ASSERT_TRUE(writeBlock(table, top, left, block.rowStore())) << "round " << round;
    ASSERT_EQ(rowsOf(table), rowsOf(plain)) << "round " << round;
    ASSERT_EQ(table.headerNames.size(), static_cast<size_t>(table.columnCount())) << "round " << round;
  }
}

TEST(WriteBlock, AWiderBlockKeepsAFieldThatNoColumnShowedHidden) {
  // Guards against whole-row pastes bringing back a stored field past the column count.
  CsvTable table(0, 0);
  // Two columns and no rows yet: the first row appended below stores three fields, one more than
  // the table shows.
  table.rowStore().resize(0, 2);
  // The literal is cut after each \xFA because a hex escape takes in all hex digits that follow,
  // and b is one.
  table.rowStore().appendJoinedRow(
      std::string("a\xFA"
                  "b\xFA"
                  "hidden"));
  table.rowStore().appendJoinedRow(
      std::string("c\xFA"
                  "d"));
  // The rows went into the store directly, so the header names still have to be brought to its
  // column count.
  table.syncHeaderCount();
  // The block is three cells wide and widens the table to three columns. Row 0 is not written, and
  // its new third cell must read as empty, not as "hidden".
  ASSERT_TRUE(writeBlock(table, 1, 0, blockOf({{"1", "2", "3"}})));
  EXPECT_EQ(rowsOf(table), (Rows{{"a", "b", ""}, {"1", "2", "3"}}));
}

TEST(WriteBlock, ADeletedColumnStaysDeletedAfterAWholeRowPaste) {
  // Guards against the bytes of a column deleted under a snapshot coming back once the table widens.
  CsvTable table = tableOf({{"a", "b", "gone"}, {"c", "d", "gone"}});
  {
    // The inner scope keeps the rows shared during the deletion and the paste, and drops the
    // snapshot before the table is widened.
    const CsvRowStore snapshot = table.rowStore();
    table.deleteColumns(2, 2);
    ASSERT_TRUE(writeBlock(table, 1, 0, blockOf({{"1", "2"}})));
  }
  // Brings a third column back, where leftover bytes of "gone" would show.
  table.resize(2, 3);
  EXPECT_EQ(rowsOf(table), (Rows{{"a", "b", ""}, {"1", "2", ""}}));
}

TEST(WriteBlock, ABlockRowStoredShortOrLongGivesExactlyItsCells) {
  CsvRowStore block;
  block.resize(0, 2);
  block.appendJoinedRow("x");  // one field stored for two cells
  block.appendJoinedRow(
      std::string("y\xFAz\xFA"
                  "surplus"));  // a field past the column count
  CsvTable table = tableOf({{"a", "b", "c", "d"}, {"e", "f", "g", "h"}});
  // At column 1 the row "x" must write "x" and an empty cell over "b" and "c". The second row
  // writes "y" and "z" and must leave "h" in column 3 alone, where the surplus field would land.
  ASSERT_TRUE(writeBlock(table, 0, 1, block));
  EXPECT_EQ(rowsOf(table), (Rows{{"a", "x", "", "d"}, {"e", "y", "z", "h"}}));
}

TEST(RowStore, SetRowCellsDropsCellsPastTheColumnCount) {
  // Guards against surplus fields that a later widening would show as cells.
  CsvTable table = tableOf({{"a", "b"}});
  const std::vector<std::string_view> cells = {"x", "y", "surplus"};
  ASSERT_TRUE(table.rowStore().setRowCells(0, cells));
  // The widening makes the check possible: with two columns a stored third field would stay out of
  // sight.
  table.resize(1, 3);
  EXPECT_EQ(rowsOf(table), (Rows{{"x", "y", ""}}));
  EXPECT_FALSE(table.rowStore().setRowCells(1, cells)) << "a row outside the store";
}
