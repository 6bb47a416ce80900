// Replace All and Flag or Unflag Matching Rows over an area.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search_test_support.h"
#include "table/csv_table.h"
#include "table/small_tables.h"

namespace {

// The cast is unchecked, so data must point to a vector of strings. Reports are appended, so a
// test that reuses its vector clears it between passes.
void recordProgress(const char* text, void* data) { static_cast<std::vector<std::string>*>(data)->push_back(text); }

TEST(AreaSearch, ReplaceAllCountsOccurrencesAndCells) {
  CsvTable table = tableOf({{"aXa", "b"}, {"c", "xx"}, {"X", "d"}});
  // The area reads top, left, bottom, right with both ends included, so this one covers 2 x 2 = 4
  // cells. Ignoring case, aXa holds one x and xx holds two: 3 occurrences in 2 changed cells.
  const AreaSearchResult result = table.replaceInArea(SearchArea{0, 0, 1, 1}, "x", "-", false, false, nullptr, nullptr);
  EXPECT_EQ(result.occurrences, 3);
  EXPECT_EQ(result.changed, 2);
  EXPECT_EQ(result.visited, 4);
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(rowsOf(table), (Rows{{"a-a", "b"}, {"c", "--"}, {"X", "d"}})) << "row 2 lies outside the area";
}

TEST(AreaSearch, ProgressEvery5000Cells) {
  // 3000 x 4 gives 12000 cells, so reports fall after 5000 and 10000 of them, at 41.6 and 83.3
  // percent cut to whole numbers. The last 2000 cells fill no further step, hence no 100%.
  CsvTable table(3000, 4);
  table.setCell("aa", 10, 1);
  table.setCell("a", 2999, 3);
  std::vector<std::string> reports;
  const AreaSearchResult result =
      table.replaceInArea(wholeTable(table), "a", "b", true, false, recordProgress, &reports);
  EXPECT_EQ(reports, (std::vector<std::string>{"Processed 41%", "Processed 83%"}));
  EXPECT_EQ(result.occurrences, 3);
  EXPECT_EQ(result.changed, 2);

  reports.clear();
  table.flagMatchingRows(wholeTable(table), "b", true, true, true, recordProgress, &reports);
  EXPECT_EQ(reports, (std::vector<std::string>{"Processed 41%", "Processed 83%"}));
}

TEST(AreaSearch, ProgressPercentagesStayRightPastTwentyOneMillionCells) {
  // Guards against visited x 100 overflowing 32 bits after 21474836 cells.
  CsvTable table(5000, 5000);
  std::vector<std::string> reports;
  const AreaSearchResult result =
      table.flagMatchingRows(wholeTable(table), "zzz", true, false, true, recordProgress, &reports);
  EXPECT_EQ(result.visited, 25000000);
  // A wrong count ends the test here, because reading index 4294 of a shorter vector would be
  // undefined. That index is the 4295th report, after 4295 x 5000 = 21475000 cells.
  ASSERT_EQ(reports.size(), 5000u);
  EXPECT_EQ(reports[4294], "Processed 85%") << "after 21475000 cells";
  EXPECT_EQ(reports.back(), "Processed 100%");
  reports.clear();
  CsvTable empty(0, 3);
  EXPECT_EQ(empty.replaceInArea(wholeTable(empty), "a", "b", true, false, recordProgress, &reports).visited, 0);
  EXPECT_TRUE(reports.empty());
}

TEST(AreaSearch, FlagAndUnflagMatchingRowsCountRowsOnce) {
  CsvTable table = tableOf({{"hit", "hit"}, {"no", "hit"}, {"no", "no"}, {"hit", "no"}});
  table.setRowFlag(3, true);
  const SearchArea area = wholeTable(table);
  AreaSearchResult result = table.flagMatchingRows(area, "hit", true, false, true, nullptr, nullptr);
  EXPECT_EQ(result.changed, 2) << "row 0 has two hits, row 3 was flagged already";
  EXPECT_EQ(flagsOf(table), (std::vector<int>{3, 1, 0}));

  // Only column 1 is searched, and the last flag, false, takes row flags away. Rows 0 and 1 hold
  // hit there; row 3 has it only in column 0 and so stays flagged.
  result = table.flagMatchingRows(SearchArea{0, 1, 3, 1}, "^hit$", true, true, false, nullptr, nullptr);
  EXPECT_EQ(result.changed, 2);
  EXPECT_EQ(flagsOf(table), (std::vector<int>{3}));

  result = table.flagMatchingRows(area, "zzz", true, false, true, nullptr, nullptr);
  EXPECT_EQ(result.changed, 0);
  EXPECT_EQ(result.visited, 8);
}

// The window used to call the per-cell methods cell by cell; the passes over
// an area must give the very same table and counts.
TEST(AreaSearch, PassesEqualTheCellByCellForm) {
  // Literals are split after \x9F because a hex escape swallows every hex digit that follows, and
  // the letter e is one.
  const Rows rows{{"a1b2",
                   "Stra\xC3\x9F"
                   "e",
                   "xx"},
                  {"", "STRASSE", "a\nb"},
                  {"\xC4\xB0x", "none", "12 34"},
                  {"\xF0\x9F\x98\x80 1", "x", "X"}};
  const struct {
    const char* name;
    const char* search;
    const char* replacement;
    bool caseSensitive;
    bool regex;
  } cases[] = {
      {"plain", "x", "y", true, false},
      {"plain ignoring case", "strasse", "road", false, false},
      {"plain dotted I", "X", "-", false, false},
      {"expression", "\\d+", "<$&>", true, true},
      {"expression ignoring case", "x", "_", false, true},
      {"expression matching empty text", "^", ">", true, true},
      {"expression over lines", "^b", "B", true, true},
  };
  const SearchArea area{0, 0, 3, 2};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CsvTable byPass = tableOf(rows);
    CsvTable byCell = tableOf(rows);
    const AreaSearchResult result =
        byPass.replaceInArea(area, c.search, c.replacement, c.caseSensitive, c.regex, nullptr, nullptr);
    int64_t occurrences = 0;
    int64_t changed = 0;
    for (int col = area.left; col <= area.right; ++col) {
      for (int row = area.top; row <= area.bottom; ++row) {
        const int count = byCell.replaceInCell(row, col, c.search, c.replacement, c.caseSensitive, c.regex);
        occurrences += count;
        // Adds one per cell however many hits it had: xx searched for x adds 2 to occurrences but
        // 1 to changed.
        changed += count > 0;
      }
    }
    EXPECT_EQ(rowsOf(byPass), rowsOf(byCell));
    EXPECT_EQ(result.occurrences, occurrences);
    EXPECT_EQ(result.changed, changed);

    // Flagging needs a fresh table, since the replacements above have already altered the texts to
    // be matched.
    CsvTable flagged = tableOf(rows);
    flagged.flagMatchingRows(area, c.search, c.caseSensitive, c.regex, true, nullptr, nullptr);
    std::vector<int> expected;
    // Rows run from the bottom up because flagsOf lists the highest row first, and the break
    // records a row once even if several of its cells match.
    for (int row = area.bottom; row >= area.top; --row) {
      for (int col = area.left; col <= area.right; ++col) {
        if (flagged.cellMatches(c.search, row, col, c.caseSensitive, c.regex)) {
          expected.push_back(row);
          break;
        }
      }
    }
    EXPECT_EQ(flagsOf(flagged), expected);
  }
}

TEST(AreaSearch, AreaBeyondTheTableChangesOnlyCells) {
  CsvTable table = tableOf({{"a"}});
  // The area spans 6 x 6 cells over a table of one. Only the existing cell may be visited, and the
  // empty pattern, which matches any text, must not flag rows 1 to 5.
  const SearchArea area{0, 0, 5, 5};
  AreaSearchResult result = table.replaceInArea(area, "^", "-", true, true, nullptr, nullptr);
  EXPECT_EQ(result.visited, 1);
  EXPECT_EQ(table.getCell(0, 0), "-a");
  result = table.flagMatchingRows(area, "", true, false, true, nullptr, nullptr);
  EXPECT_EQ(flagsOf(table), std::vector<int>{0});
}

}  // namespace
