// The row store: field helpers, row and column operations, and sharing between copies.
#include <gtest/gtest.h>

#include <functional>

#include "table/small_tables.h"
#include "table/store/csv_row_store.h"

namespace {
const std::string kSep(1, kFieldSeparator);

std::string row(std::initializer_list<const char*> fields) {
  std::vector<std::string> list(fields.begin(), fields.end());
  return joinFields(list);
}

std::vector<std::string> rowStrings(const CsvRowStore& store) {
  std::vector<std::string> rows;
  for (int r = 0; r < store.rowCount(); ++r) rows.push_back(store.getRowString(r));
  return rows;
}

TEST(FieldHelpers, SplitJoinAndExtract) {
  EXPECT_EQ(splitRow(""), std::vector<std::string>({""}));
  EXPECT_EQ(joinFields({}), "");
  EXPECT_EQ(splitRow("a" + kSep), std::vector<std::string>({"a", ""}));
  const std::string abEmpty = "a" + kSep + "b" + kSep;
  const struct {
    int field;
    const char* text;
  } cases[] = {{0, "a"}, {1, "b"}, {2, ""}, {3, ""}, {-1, ""}};
  for (const auto& c : cases) EXPECT_EQ(extractField(abEmpty, c.field), c.text) << "field " << c.field;
  EXPECT_EQ(fieldCountOf(abEmpty), 3);
}

TEST(RowStore, CellsOfShortRowsReadAsEmpty) {
  CsvRowStore store = storeOf({{"a", "b"}}, 3);
  EXPECT_EQ(store.getCell(0, 2), "");
  EXPECT_EQ(store.getRowCells(0), std::vector<std::string>({"a", "b", ""}));
  EXPECT_EQ(store.getRowFields(0), std::vector<std::string>({"a", "b"}));
  EXPECT_TRUE(store.setCell("c", 0, 2));
  EXPECT_EQ(store.getRowFields(0), std::vector<std::string>({"a", "b", "c"}));
  EXPECT_FALSE(store.setCell("x", 0, 3));
  EXPECT_FALSE(store.setCell("x", 1, 0));
  EXPECT_EQ(store.getRowString(0), row({"a", "b", "c"}));
  EXPECT_EQ(store.getRowCells(5), std::vector<std::string>(3));
  EXPECT_EQ(store.getCell(-1, 0), "");
}

TEST(RowStore, EveryCellWriteStoresValidUtf8) {
  // Guards against a 0xFA byte or broken UTF-8 getting into a cell: 0xFA
  // splits the cell, and overlong forms turned into delimiters when saved.
  const std::string replacement = "\xEF\xBF\xBD";
  const struct {
    const char* name;
    std::string text;
    std::string stored;
  } cases[] = {
      {"separator byte", "x\xFAy", "x" + replacement + "y"},
      {"overlong comma",
       "a\xC0\xAC"
       "b",
       "a" + replacement + "b"},
      {"lone surrogate", "\xED\xA0\x80", replacement},
      {"cut sequence", "\xC3", replacement},
      {"valid text unchanged", "\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80", "\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CsvRowStore store;
    store.resize(1, 3);
    ASSERT_TRUE(store.setCell(c.text, 0, 1));
    EXPECT_EQ(store.getRowCells(0), std::vector<std::string>({"", c.stored, ""}));
    EXPECT_EQ(fieldCountOf(store.rowView(0)), 3);

    CsvRowStore appended;
    appended.resize(0, 2);
    appended.appendRow({c.text, "z"});
    appended.insertFirstRow({"w", c.text});
    EXPECT_EQ(appended.getRowFields(0), std::vector<std::string>({"w", c.stored}));
    EXPECT_EQ(appended.getRowFields(1), std::vector<std::string>({c.stored, "z"}));
  }
}

TEST(RowStore, LineBreakMeansLineFeedOnly) {
  CsvRowStore store = storeOf({{"x\ry", "x\ny"}}, 2);
  EXPECT_FALSE(store.cellHasLineBreak(0, 0));
  EXPECT_TRUE(store.cellHasLineBreak(0, 1));
  EXPECT_FALSE(store.cellHasLineBreak(0, 2));
}

TEST(RowStore, InsertRowsAndColumnsAtTheEdges) {
  CsvRowStore empty;
  empty.resize(0, 2);
  empty.insertRow(0, true);
  EXPECT_EQ(empty.rowCount(), 0);
  empty.insertColumn(0, true);
  EXPECT_EQ(empty.columnCount(), 3);
  CsvRowStore none;
  none.insertColumn(0, true);
  EXPECT_EQ(none.columnCount(), 0);

  CsvRowStore store = storeOf({{"a", "b"}, {"c", "d"}}, 2);
  store.insertRow(1, false);
  store.insertRow(0, true);
  EXPECT_EQ(rowStrings(store), std::vector<std::string>({kSep, row({"a", "b"}), row({"c", "d"}), kSep}));
  store.insertColumn(1, true);
  store.insertColumn(2, false);
  EXPECT_EQ(store.columnCount(), 4);
  EXPECT_EQ(store.getRowFields(1), std::vector<std::string>({"a", "", "b", ""}));
}

TEST(RowStore, MoveColumnsFollowsItsEdgeRules) {
  const struct {
    const char* name;
    int first, last;
    bool toRight;
    std::vector<std::string> fields;
  } cases[] = {
      {"block right", 1, 2, true, {"a", "d", "b", "c"}},    {"block left", 1, 2, false, {"b", "c", "a", "d"}},
      {"left edge", 0, 1, false, {"a", "b", "c", "d"}},     {"right edge", 2, 3, true, {"a", "b", "c", "d"}},
      {"reversed block", 2, 1, true, {"a", "b", "c", "d"}},
  };
  for (const auto& c : cases) {
    CsvRowStore store = storeOf({{"a", "b", "c", "d"}}, 4);
    store.moveColumns(c.first, c.last, c.toRight);
    EXPECT_EQ(store.getRowFields(0), c.fields) << c.name;
  }
}

TEST(RowStore, ResizeOnlyGrows) {
  CsvRowStore fresh;
  fresh.resize(5, 1);
  EXPECT_EQ(fresh.rowCount(), 5);
  EXPECT_EQ(fresh.columnCount(), 1);
  EXPECT_EQ(fresh.getRowFields(4), std::vector<std::string>({""}));

  CsvRowStore two = storeOf({{"a", "b"}, {"c", "d"}}, 2);
  two.resize(0, 3);
  EXPECT_EQ(two.columnCount(), 3);
  EXPECT_EQ(two.getRowFields(1), std::vector<std::string>({"c", "d", ""}));

  CsvRowStore three;
  three.resize(0, 3);
  three.resize(2, 1);
  EXPECT_EQ(three.rowCount(), 2);
  EXPECT_EQ(three.columnCount(), 3);
  EXPECT_EQ(three.getRowString(1), "");
}

TEST(RowStore, DeleteRowsAndColumns) {
  CsvRowStore store = storeOf({{"a", "b"}, {"c", "d"}, {"e", "f"}}, 2);
  store.deleteRows(2, 1);
  store.deleteRows(1, 3);
  EXPECT_EQ(store.rowCount(), 3);
  store.deleteRows(0, 1);
  EXPECT_EQ(rowStrings(store), std::vector<std::string>({row({"e", "f"})}));
  store.deleteColumns(0, 1);
  EXPECT_EQ(store.columnCount(), 0);
  EXPECT_EQ(rowStrings(store), std::vector<std::string>({""}));
  store.deleteRows(0, 0);
  EXPECT_EQ(store.rowCount(), 0);
}

// Rows enough for several chunks, each row naming its index.
CsvRowStore numberedStore(int rows) {
  CsvRowStore store;
  store.resize(0, 2);
  for (int r = 0; r < rows; ++r) store.appendRow({std::to_string(r), "x"});
  return store;
}

TEST(RowStore, RowOperationsAcrossManyChunks) {
  CsvRowStore store = numberedStore(20000);
  store.deleteRows(100, 15000);
  EXPECT_EQ(store.rowCount(), 20000 - 14901);
  EXPECT_EQ(store.getCell(99, 0), "99");
  EXPECT_EQ(store.getCell(100, 0), "15001");
  for (int i = 0; i < 9000; ++i) store.insertRow(50, true);  // one chunk grows past its bound and splits
  EXPECT_EQ(store.getCell(49, 0), "49");
  EXPECT_EQ(store.getCell(50, 0), "");
  EXPECT_EQ(store.getCell(9050, 0), "50");
  EXPECT_EQ(store.getCell(store.rowCount() - 1, 0), "19999");
  for (int r = store.rowCount() - 1; r >= 0; r -= 997) EXPECT_EQ(store.getRowFields(r).size(), 2u) << r;
}

TEST(RowStore, DeleteRowRangesRemovesEveryRangeInOnePass) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> ranges;
  };
  // Chunks hold 4096 rows: ranges start, end and span chunk borders.
  const std::vector<Case> cases = {
      {"one row", {{7, 7}}},
      {"first and last rows", {{0, 0}, {9999, 9999}}},
      {"a range over two chunk borders", {{4000, 8300}}},
      {"every other row of a chunk", {{4096, 4096}, {4098, 4098}, {4100, 4100}, {8191, 8192}}},
      {"a whole chunk and its neighbours", {{4095, 8192}, {8194, 8194}}},
      {"all but one row", {{0, 4999}, {5001, 9999}}},
  };
  for (const Case& c : cases) {
    CsvRowStore store = numberedStore(10000);
    const CsvRowStore copy = store;
    store.deleteRowRanges(c.ranges);
    std::vector<std::string> expected;
    size_t next = 0;
    for (int r = 0; r < 10000; ++r) {
      while (next < c.ranges.size() && c.ranges[next].second < r) ++next;
      if (next < c.ranges.size() && c.ranges[next].first <= r) continue;
      expected.push_back(std::to_string(r) + kSep + "x");
    }
    EXPECT_EQ(rowStrings(store), expected) << c.name;
    EXPECT_EQ(copy.rowCount(), 10000) << c.name << ": the copy lost rows";
    EXPECT_EQ(copy.getCell(9999, 0), "9999") << c.name;
    // A chunk that lost no row is still the copy's.
    if (c.ranges.back().second < 8192) {
      EXPECT_EQ(store.rowView(store.rowCount() - 1).data(), copy.rowView(9999).data()) << c.name;
    }
  }
}

TEST(RowStore, ExportAndImportPermuteRowsWithoutCopyingBytes) {
  CsvRowStore store = numberedStore(5000);
  const char* bytesOfRow0 = store.rowView(0).data();
  std::vector<SharedRow> rows = store.exportRows();
  std::reverse(rows.begin(), rows.end());
  store.importRows(std::move(rows));
  EXPECT_EQ(store.rowCount(), 5000);
  EXPECT_EQ(store.columnCount(), 2);
  EXPECT_EQ(store.getCell(0, 0), "4999");
  EXPECT_EQ(store.rowView(4999).data(), bytesOfRow0);
}

// Every kind of edit, applied to one side of a copy.
const std::vector<std::pair<const char*, std::function<void(CsvRowStore&)>>>& edits() {
  static const std::vector<std::pair<const char*, std::function<void(CsvRowStore&)>>> list = {
      {"setCell", [](CsvRowStore& s) { s.setCell("changed", 4500, 1); }},
      {"appendRow",
       [](CsvRowStore& s) {
         s.appendRow({"new", "row"});
       }},
      {"insertFirstRow",
       [](CsvRowStore& s) {
         s.insertFirstRow({"first", "row"});
       }},
      {"insertRow", [](CsvRowStore& s) { s.insertRow(4500, true); }},
      {"insertColumn", [](CsvRowStore& s) { s.insertColumn(0, true); }},
      {"deleteRows", [](CsvRowStore& s) { s.deleteRows(10, 6000); }},
      {"deleteRowRanges",
       [](CsvRowStore& s) {
         s.deleteRowRanges({{3, 3}, {4000, 4200}, {8999, 8999}});
       }},
      {"deleteColumns", [](CsvRowStore& s) { s.deleteColumns(1, 1); }},
      {"moveColumns", [](CsvRowStore& s) { s.moveColumns(0, 0, true); }},
      {"resize", [](CsvRowStore& s) { s.resize(9000, 4); }},
      {"importRows",
       [](CsvRowStore& s) {
         auto rows = s.exportRows();
         std::reverse(rows.begin(), rows.end());
         s.importRows(rows);
       }},
      {"clear", [](CsvRowStore& s) { s.clear(); }},
  };
  return list;
}

// The same rows as numberedStore, made in blocks of rows as the reader makes them.
CsvRowStore numberedStoreInBlocks(int rows) {
  CsvRowStore store;
  store.resize(0, 2);
  RowBlockWriter writer;
  for (int r = 0; r < rows; ++r) store.appendJoinedRow(std::to_string(r) + kSep + "x", writer);
  return store;
}

TEST(RowStoreSharing, AnEditToEitherSideLeavesTheOtherUnchanged) {
  const CsvRowStore pristine = numberedStore(9000);
  const std::vector<std::string> expected = rowStrings(pristine);
  for (const auto& [name, edit] : edits()) {
    for (int made = 0; made < 4; ++made) {
      const bool editOriginal = made % 2 == 0;
      const bool inBlocks = made >= 2;
      SCOPED_TRACE(inBlocks ? "rows in blocks" : "rows of their own");
      CsvRowStore original = inBlocks ? numberedStoreInBlocks(9000) : numberedStore(9000);
      CsvRowStore copy = original;
      CsvRowStore& edited = editOriginal ? original : copy;
      const CsvRowStore& untouched = editOriginal ? copy : original;
      edit(edited);
      EXPECT_EQ(rowStrings(untouched), expected) << name << (editOriginal ? " on the original" : " on the copy");
      EXPECT_EQ(untouched.columnCount(), 2) << name;
      EXPECT_NE(rowStrings(edited), expected) << name << " changed nothing";
    }
  }
}

TEST(RowStoreSharing, ACopySharesRowBytesAndAnEditClonesOnlyWhatItTouches) {
  CsvRowStore original = numberedStore(9000);
  CsvRowStore copy = original;
  for (int r = 0; r < 9000; r += 433) EXPECT_EQ(copy.rowView(r).data(), original.rowView(r).data()) << r;
  original.setCell("changed", 4500, 1);
  EXPECT_NE(copy.rowView(4500).data(), original.rowView(4500).data());
  EXPECT_EQ(copy.rowView(4499).data(), original.rowView(4499).data());
  EXPECT_EQ(copy.rowView(0).data(), original.rowView(0).data());
  const std::vector<SharedRow> handles = copy.exportRows();
  EXPECT_TRUE(handles[4499].isShared());
}

TEST(SharedRow, CountsHandlesAndFreesTheEmptyRowNothing) {
  SharedRow empty;
  EXPECT_EQ(empty.size(), 0u);
  EXPECT_FALSE(empty.isShared());
  SharedRow a("bytes");
  EXPECT_FALSE(a.isShared());
  {
    SharedRow b = a;
    EXPECT_TRUE(a.isShared());
    EXPECT_EQ(b.view(), "bytes");
    b = SharedRow("other");
    EXPECT_FALSE(a.isShared());
  }
  SharedRow moved = std::move(a);
  EXPECT_EQ(moved.view(), "bytes");
  // Guards against self-assignment emptying the row.
  const SharedRow& same = moved;
  moved = same;
  EXPECT_EQ(moved.view(), "bytes");
}
}  // namespace
