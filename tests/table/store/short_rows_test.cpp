// Rows shorter than the table: stored as they are, read as if filled up with
// empty cells, by every reader and through every edit.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "table/cell_blocks.h"
#include "table/csv_table.h"
#include "table/file_test_helpers.h"
#include "table/read/csv_reader.h"
#include "table/small_tables.h"

namespace {
constexpr int kWidth = 2000;

// One line of kWidth + 1 empty fields, then lines of one field: a few
// kilobytes that, padded, would store rows times the widest row.
std::string raggedText() {
  // 2,000 commas make 2,001 fields, and with its line feed this line has 2,001 bytes. The 2,000
  // lines "x\n" add 4,000, so the text has 6,001 bytes, while a padded store would hold 2,001 x
  // 2,001 cells, over four million.
  std::string text(kWidth, ',');
  text += '\n';
  for (int i = 0; i < kWidth; ++i) text += "x\n";
  return text;
}

// Reads the same text through either of two parser calls, so that a test can hold both to the same
// result.
CsvRowStore readRagged(bool lineByLine) {
  std::istringstream input(raggedText());
  CsvRowStore rows;
  CsvLineParser parser;
  const CsvDefinition definition;
  if (lineByLine) {
    parser.readCsvLineByLine(input, rows, definition, 0, true);
  } else {
    parser.readCsv(input, rows, definition, 0, true);
  }
  return rows;
}

CsvTable raggedTable() {
  CsvTable table(0, 0);
  table.rowStore() = readRagged(false);
  // The rows went straight into the row store of a table made with no columns, so the header count
  // has to be brought in line before the table is used.
  table.syncHeaderCount();
  return table;
}

TEST(ShortRows, AReadStoresWhatTheRowsHoldNotRowsTimesTheWidest) {
  // Guards against padding every record to the widest: 60 KB of such lines
  // took 400 MB, a 3.4 MB file more memory than the machine had.
  const size_t textBytes = raggedText().size();
  for (const bool lineByLine : {false, true}) {
    SCOPED_TRACE(lineByLine ? "line by line" : "in blocks");
    const CsvRowStore rows = readRagged(lineByLine);
    EXPECT_EQ(rows.rowCount(), kWidth + 1);
    EXPECT_EQ(rows.columnCount(), kWidth + 1);
    EXPECT_LE(rows.storedBytes(), textBytes);
    // Row 0 is the wide line, so row 7 is an "x" line with one field. Reading its last column, or
    // the whole row, has to supply the empty cells that are not stored.
    EXPECT_EQ(rows.getCell(7, 0), "x");
    EXPECT_EQ(rows.getCell(7, kWidth), "");
    EXPECT_EQ(rows.getRowCells(7).size(), static_cast<size_t>(kWidth + 1));
  }
}

TEST(ShortRows, EditsOfARaggedTableKeepItsRowsShort) {
  // Guards against column edits, cell writes and pastes filling every short
  // row up to the column count on their way.
  const size_t textBytes = raggedText().size();
  const std::vector<std::pair<const char*, std::function<void(CsvTable&)>>> edits = {
      {"insert a column", [](CsvTable& t) { t.addColumn(0, true); }},
      {"delete a column", [](CsvTable& t) { t.deleteColumns(0, 0); }},
      {"move a column", [](CsvTable& t) { t.moveColumns(0, 0, true); }},
      {"write a cell of every row",
       [](CsvTable& t) {
         for (int row = 0; row < t.rowCount(); ++row) t.setCell("y", row, 0);
       }},
      {"empty a range",
       [](CsvTable& t) {
         fillRange(t, CellRange{0, 0, t.rowCount() - 1, 3}, "");
       }},
      {"paste a ragged block beside column 0", [](CsvTable& t) { writeBlock(t, 0, 1, readRagged(false)); }},
  };
  for (const auto& [name, edit] : edits) {
    SCOPED_TRACE(name);
    CsvTable table = raggedTable();
    edit(table);
    // An edit may add a few bytes to a row, but not a separator for every column. The bound is 2 x
    // 6,001 + 16 = 12,018 bytes. The paste, for one, turns "x" into two fields, about three bytes
    // instead of one in 2,000 rows; padding would take millions.
    EXPECT_LE(table.rowStore().storedBytes(), 2 * textBytes + 16);
  }
}

// Rows of random lengths (at most width cells), as stored short and as
// filled up to the width.
std::pair<CsvTable, CsvTable> raggedAndPadded(std::mt19937& random, int width) {
  const char* const pieces[] = {"", "a", "12", "-3.5", "b,c", "q\"u", "l\ni", " s ", "\xC3\xA9"};
  CsvTable ragged(0, 0);
  CsvTable padded(0, 0);
  // The width is set before any row comes in, so both tables have the same column count even if no
  // random row reaches it.
  ragged.rowStore().resize(0, width);
  padded.rowStore().resize(0, width);
  for (int row = 0; row < 40; ++row) {
    // Row lengths run from 1 to width. The same cells go to both tables, first as they are and
    // then filled up with empty ones, so the tables differ in nothing but the stored form.
    std::vector<std::string> cells(1 + random() % width);
    for (std::string& cell : cells) cell = pieces[random() % std::size(pieces)];
    ragged.rowStore().appendRow(cells);
    cells.resize(static_cast<size_t>(width));
    padded.rowStore().appendRow(cells);
  }
  ragged.syncHeaderCount();
  padded.syncHeaderCount();
  return {std::move(ragged), std::move(padded)};
}

std::string savedCsv(const CsvTable& table, int32_t quoting, int32_t encoding) {
  // Works on a copy, because setting the quoting and encoding would change the table that the
  // caller goes on comparing.
  CsvTable copy = table;
  CsvDefinition definition = copy.getDefinition();
  definition.quoting = quoting;
  definition.encoding = encoding;
  copy.setDefinition(definition);
  ScratchFolder folder;
  EXPECT_EQ(copy.saveCsv(folder.file("t.csv"), nullptr, nullptr, false, -1, -1), 0);
  return readWholeFile(folder.file("t.csv"));
}

std::string exportedJson(const CsvTable& table, bool detectTypes) {
  ScratchFolder folder;
  EXPECT_EQ(table.exportJson(folder.file("t.json"), nullptr, nullptr, detectTypes), 0);
  return readWholeFile(folder.file("t.json"));
}

TEST(ShortRows, ARaggedTableReadsWritesAndSortsAsItsPaddedForm) {
  // The fixed seed makes a failing round come back on the next run. The widths go from 2 to 7.
  std::mt19937 random(20270103);
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    auto [ragged, padded] = raggedAndPadded(random, 2 + round);
    const int width = ragged.columnCount();
    EXPECT_EQ(rowsOf(ragged), rowsOf(padded));
    for (const int32_t quoting : {kQuoteWhenNeeded, kQuoteAllFields, kQuoteAllStrings}) {
      for (const int32_t encoding : {kEncodingUtf8, kEncodingUtf16Le, kEncodingWindows1252}) {
        EXPECT_EQ(savedCsv(ragged, quoting, encoding), savedCsv(padded, quoting, encoding))
            << "quoting " << quoting << ", encoding " << encoding;
      }
    }
    for (const bool detectTypes : {false, true})
      EXPECT_EQ(exportedJson(ragged, detectTypes), exportedJson(padded, detectTypes));
    const CellRange all{0, 0, ragged.rowCount() - 1, width - 1};
    EXPECT_EQ(copyTextOfRange(ragged, all), copyTextOfRange(padded, all));
    ragged.toggleHeaderRow();
    padded.toggleHeaderRow();
    EXPECT_EQ(exportedJson(ragged, true), exportedJson(padded, true)) << "with a header row";
    for (int kind = 0; kind < 3; ++kind) {
      // The last column is the one that short rows lack most often, so the sort has to rank an
      // absent cell as an empty one. Each sort starts from the order the previous one left, so
      // rows with equal keys must also end up alike in both tables.
      ragged.sortRows(width - 1, kind != 1, kind);
      padded.sortRows(width - 1, kind != 1, kind);
      EXPECT_EQ(rowsOf(ragged), rowsOf(padded)) << "sorted, kind " << kind;
    }
    ragged.addColumn(0, false);
    padded.addColumn(0, false);
    // width still holds the count from before addColumn, so width - 1 and width are now the last
    // two columns. deleteColumns then brings the count back to width, and setCell writes the last
    // column of row 3, a cell the short row may not have stored.
    ragged.moveColumns(width - 1, width, false);
    padded.moveColumns(width - 1, width, false);
    ragged.deleteColumns(0, 0);
    padded.deleteColumns(0, 0);
    ragged.setCell("z", 3, width - 1);
    padded.setCell("z", 3, width - 1);
    EXPECT_EQ(rowsOf(ragged), rowsOf(padded)) << "after column edits";
    EXPECT_EQ(savedCsv(ragged, kQuoteAllFields, kEncodingUtf8), savedCsv(padded, kQuoteAllFields, kEncodingUtf8));
  }
}
}  // namespace
