// The row store's column layout: column operations on rows that a copy
// shares keep them shared, the copy keeps its cells, and every reader of a
// table with a rearranged layout gives what it gives for the same cells laid
// out plainly.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "table/csv_table.h"
#include "table/file_test_helpers.h"
#include "table/small_tables.h"
#include "table/store/row_cell_cursor.h"

namespace {
const std::string kSep(1, kFieldSeparator);

// Rows whose cells name their place, "r3c1".
Rows numberedRows(int rows, int cols) {
  Rows cells(static_cast<size_t>(rows));
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) cells[r].push_back("r" + std::to_string(r) + "c" + std::to_string(c));
  }
  return cells;
}

Rows cellsOf(const CsvRowStore& store) {
  Rows rows;
  for (int r = 0; r < store.rowCount(); ++r) rows.push_back(store.getRowCells(r));
  return rows;
}

// Rows of a and b at the same index that use the very same bytes.
int sharedRows(const CsvRowStore& a, const CsvRowStore& b) {
  int shared = 0;
  for (int r = 0; r < a.rowCount() && r < b.rowCount(); ++r) {
    shared += !a.rowView(r).empty() && a.rowView(r).data() == b.rowView(r).data();
  }
  return shared;
}

void insertColumnAt(Rows& rows, size_t position) {
  for (auto& row : rows) row.insert(row.begin() + static_cast<std::ptrdiff_t>(position), std::string());
}

void rotateColumns(Rows& rows, int from, int middle, int to) {
  for (auto& row : rows) std::rotate(row.begin() + from, row.begin() + middle, row.begin() + to);
}

TEST(ColumnLayout, ColumnOperationsOnSharedRowsLeaveTheCopyAndTheBytesAlone) {
  struct Case {
    const char* name;
    std::function<void(CsvRowStore&)> edit;
    std::function<void(Rows&)> expected;
  };
  const std::vector<Case> cases = {
      {"insert at the left", [](CsvRowStore& s) { s.insertColumn(0, true); },
       [](Rows& rows) { insertColumnAt(rows, 0); }},
      {"insert right of the last", [](CsvRowStore& s) { s.insertColumn(2, false); },
       [](Rows& rows) { insertColumnAt(rows, 3); }},
      {"insert in the middle", [](CsvRowStore& s) { s.insertColumn(1, false); },
       [](Rows& rows) { insertColumnAt(rows, 2); }},
      {"delete a range", [](CsvRowStore& s) { s.deleteColumns(0, 1); },
       [](Rows& rows) {
         for (auto& row : rows) row.erase(row.begin(), row.begin() + 2);
       }},
      {"move left", [](CsvRowStore& s) { s.moveColumns(1, 2, false); },
       [](Rows& rows) { rotateColumns(rows, 0, 1, 3); }},
      {"move right", [](CsvRowStore& s) { s.moveColumns(0, 1, true); },
       [](Rows& rows) { rotateColumns(rows, 0, 2, 3); }},
      {"resize wider", [](CsvRowStore& s) { s.resize(0, 5); },
       [](Rows& rows) {
         for (auto& row : rows) row.resize(5);
       }},
  };
  const Rows pristine = numberedRows(9000, 3);
  for (const Case& c : cases) {
    for (bool editOriginal : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (editOriginal ? " on the original" : " on the copy"));
      CsvRowStore original = storeOf(pristine, 3);
      CsvRowStore copy = original;
      CsvRowStore& edited = editOriginal ? original : copy;
      const CsvRowStore& untouched = editOriginal ? copy : original;
      c.edit(edited);
      Rows expected = pristine;
      c.expected(expected);
      EXPECT_EQ(cellsOf(edited), expected);
      EXPECT_EQ(cellsOf(untouched), pristine);
      EXPECT_EQ(untouched.columnCount(), 3);
      EXPECT_EQ(sharedRows(original, copy), 9000) << "a column operation copied row bytes";
      // A cell written afterwards changes the edited side only.
      const int last = edited.columnCount() - 1;
      edited.setCell("written", 4500, last);
      EXPECT_EQ(edited.getCell(4500, last), "written");
      EXPECT_EQ(edited.getCell(4499, last), expected[4499][static_cast<size_t>(last)]);
      EXPECT_EQ(cellsOf(untouched), pristine);
    }
  }
}

TEST(ColumnLayout, WithoutACopyColumnOperationsRebuildTheRowsAndDropDeletedBytes) {
  CsvRowStore store = storeOf(numberedRows(5000, 3), 3);
  {
    const CsvRowStore snapshot = store;
    store.deleteColumns(1, 1);
    EXPECT_FALSE(store.hasIdentityLayout());
    EXPECT_NE(store.rowView(7).find("r7c1"), std::string_view::npos) << "bytes stay while a copy shares them";
  }
  // The history let go of the copy: the next column operation rebuilds.
  store.insertColumn(0, true);
  EXPECT_TRUE(store.hasIdentityLayout());
  for (int r : {0, 7, 4999}) {
    const std::string n = std::to_string(r);
    EXPECT_EQ(store.rowView(r), kSep + "r" + n + "c0" + kSep + "r" + n + "c2") << r;
  }

  CsvRowStore alone = storeOf(numberedRows(3, 3), 3);
  alone.moveColumns(0, 0, true);
  EXPECT_TRUE(alone.hasIdentityLayout());
  EXPECT_EQ(alone.rowView(1), "r1c1" + kSep + "r1c0" + kSep + "r1c2");
}

TEST(ColumnLayout, ANewColumnReadsEmptyInRowsHoldingMoreFieldsThanTheColumnCount) {
  // Guards against a new column mapping to a stored field that a row holds.
  CsvRowStore store;
  store.resize(0, 2);
  store.appendJoinedRow("a" + kSep + "b" + kSep + "beyond");
  const CsvRowStore snapshot = store;
  store.insertColumn(1, false);
  EXPECT_EQ(store.getRowCells(0), std::vector<std::string>({"a", "b", ""}));
  store.setCell("new", 0, 2);
  EXPECT_EQ(store.getRowCells(0), std::vector<std::string>({"a", "b", "new"}));
  EXPECT_EQ(snapshot.getRowFields(0), std::vector<std::string>({"a", "b", "beyond"}));
}

TEST(ColumnLayout, RowsAddedUnderAMappedLayoutReadBackWhole) {
  CsvRowStore store = storeOf({{"a", "b"}}, 2);
  const CsvRowStore snapshot = store;
  store.insertColumn(0, true);  // layout: new field, 0, 1
  store.appendRow({"x", "y", "z"});
  store.insertFirstRow({"1", "", "3"});
  store.insertRow(0, false);
  store.resize(5, 3);
  const Rows expected = {{"1", "", "3"}, {"", "", ""}, {"", "a", "b"}, {"x", "y", "z"}, {"", "", ""}};
  EXPECT_EQ(cellsOf(store), expected);
  for (int r = 0; r < store.rowCount(); ++r) {
    EXPECT_EQ(store.getRowFields(r), expected[static_cast<size_t>(r)]) << r;
    EXPECT_EQ(store.getRowString(r), joinFields(expected[static_cast<size_t>(r)])) << r;
  }
  EXPECT_EQ(cellsOf(snapshot), Rows({{"a", "b"}}));
  // Once every row is gone, rows are stored as given again.
  store.deleteRows(0, store.rowCount() - 1);
  store.appendRow({"p", "q"});
  EXPECT_TRUE(store.hasIdentityLayout());
  EXPECT_EQ(store.getRowFields(0), std::vector<std::string>({"p", "q"}));
}

// A table whose layout was rearranged by every kind of column operation
// while a copy held its rows.
struct RearrangedTable {
  CsvTable table{0, 0};
  CsvRowStore snapshot;
};

RearrangedTable rearrangedTable() {
  RearrangedTable made;
  made.table = tableOf({{"10", "b", "x,y", "drop"},
                        {"2", "a", "q\"uote", "drop"},
                        {"33", "C", "line\nbreak", "drop"},
                        {"1.5", "\xC3\xA9", "", "drop"},
                        {"7", "B", "a;b", "drop"}});
  made.snapshot = made.table.rowStore();
  CsvTable& table = made.table;
  table.addColumn(0, true);
  // Rows left unwritten stay shared, so the layout stays mapped.
  table.setCell("n1", 1, 0);
  table.setCell("n3", 3, 0);
  table.deleteColumns(4, 4);
  table.moveColumns(2, 3, false);
  table.resize(0, 5);
  table.setCell("wide", 2, 4);
  return made;
}

std::string savedCsv(const CsvTable& table, bool onlyFlagged = false, int first = -1, int last = -1) {
  ScratchFolder folder;
  const std::string path = folder.file("out.csv");
  EXPECT_EQ(table.saveCsv(path, nullptr, nullptr, onlyFlagged, first, last), 0);
  return readWholeFile(path);
}

std::string exportedJson(const CsvTable& table, bool detectTypes) {
  ScratchFolder folder;
  const std::string path = folder.file("out.json");
  EXPECT_EQ(table.exportJson(path, nullptr, nullptr, detectTypes), 0);
  return readWholeFile(path);
}

std::string sortedCells(CsvTable table, int col, int kind) {
  table.sortRows(col, true, kind);
  std::string cells;
  for (const auto& row : rowsOf(table)) cells += joinFields(row) + "\n";
  return cells;
}

TEST(ColumnLayout, ReadersOfARearrangedTableAgreeWithThePlainTable) {
  const RearrangedTable made = rearrangedTable();
  ASSERT_FALSE(made.table.rowStore().hasIdentityLayout());
  const CsvTable plain = tableOf(rowsOf(made.table));
  ASSERT_TRUE(plain.rowStore().hasIdentityLayout());
  ASSERT_EQ(rowsOf(plain)[0], std::vector<std::string>({"", "b", "x,y", "10", ""}));

  const auto withFormat = [](CsvTable table, char delimiter, int quoting) {
    CsvDefinition definition;
    definition.delimiter = delimiter;
    definition.quoting = quoting;
    table.setDefinition(definition);
    return table;
  };
  const auto withHeader = [](CsvTable table) {
    table.headerNames = {"k", "j", "k", "i", ""};
    table.hasHeader = true;
    return table;
  };
  const auto flagged = [](CsvTable table) {
    table.setRowFlag(0, true);
    table.setRowFlag(2, true);
    return table;
  };
  struct Case {
    const char* name;
    std::function<std::string(const CsvTable&)> read;
  };
  const std::vector<Case> cases = {
      {"csv quoted when needed", [](const CsvTable& t) { return savedCsv(t); }},
      {"csv all fields quoted, semicolons", [&](const CsvTable& t) { return savedCsv(withFormat(t, ';', 1)); }},
      {"csv strings quoted, tabs", [&](const CsvTable& t) { return savedCsv(withFormat(t, '\t', 2)); }},
      {"csv row range", [](const CsvTable& t) { return savedCsv(t, false, 1, 3); }},
      {"csv flagged rows", [&](const CsvTable& t) { return savedCsv(flagged(t), true); }},
      {"csv with a header row", [&](const CsvTable& t) { return savedCsv(withHeader(t)); }},
      {"json arrays with numbers", [](const CsvTable& t) { return exportedJson(t, true); }},
      {"json objects of text", [&](const CsvTable& t) { return exportedJson(withHeader(t), false); }},
      {"sort numbers", [](const CsvTable& t) { return sortedCells(t, 3, kSortNumeric); }},
      {"sort text", [](const CsvTable& t) { return sortedCells(t, 1, kSortText); }},
      {"sort text ignoring case", [](const CsvTable& t) { return sortedCells(t, 1, kSortTextIgnoreCase); }},
      {"consistency flags",
       [](const CsvTable& t) {
         CsvTable checked = t;
         const int count = checked.flagInconsistentRows(3);
         return std::to_string(count) + ":" + joinFields([&] {
                  std::vector<std::string> rows;
                  for (int row : flagsOf(checked)) rows.push_back(std::to_string(row));
                  return rows;
                }());
       }},
      {"column statistics",
       [](const CsvTable& t) {
         std::string stats;
         for (int col = 0; col < t.columnCount(); ++col) {
           stats += std::to_string(t.isNumericColumn(col, 0)) + "/" + std::to_string(t.columnTextStats(col, 0)) + "/" +
                    std::to_string(t.columnTextStats(col, 2)) + " ";
         }
         return stats;
       }},
      {"line breaks",
       [](const CsvTable& t) {
         std::string breaks;
         for (int r = 0; r < t.rowCount(); ++r) {
           for (int c = 0; c <= t.columnCount(); ++c) breaks += t.cellHasLineBreak(r, c) ? '1' : '0';
         }
         return breaks;
       }},
      {"rows in column order",
       [](const CsvTable& t) {
         RowCellReader reader(t.rowStore());
         std::string rows;
         for (int r = 0; r <= t.rowCount(); ++r) {
           RowCellCursor cursor(reader.rowInColumnOrder(r));
           for (int c = 0; c < t.columnCount(); ++c) rows += std::string(cursor.next()) + "|";
           rows += "\n";
         }
         return rows;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.read(made.table), c.read(plain));
  }
  EXPECT_EQ(made.snapshot.getRowCells(2), std::vector<std::string>({"33", "C", "line\nbreak", "drop"}));
}
}  // namespace
