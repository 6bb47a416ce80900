/*
 * Checks how a table's rows are sorted by one column: the number read from a cell, the order for
 * each kind and direction, and what a sort leaves alone. Expected orders are either written out or
 * computed with strtod, case folding and std::sort. The last tests watch the event passes that run
 * during comparisons, through a hook that counts in shared variables. Those variables must be
 * reset before the hook is installed, and the hook removed afterwards, or one test would disturb
 * the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "table/csv_table.h"
#include "table/many_threads.h"
#include "table/model_hooks.h"
#include "table/small_tables.h"
#include "table/sort/row_sort.h"
#include "text/case_folding.h"

namespace {
// The reference for numericSortKey. strtod follows the process's locale, which is "C" unless
// something calls setlocale; with a decimal comma, "1,5" would read as 1.5 instead of 1.
double strtodInCLocale(const std::string& text) {
  // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
  // turn a good number into 0.
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // Text without a number counts as 0, and so does one out of range: "1e999" gives 0, while "inf"
  // is no range error and stays infinite.
  if (end == text.c_str() || errno == ERANGE) return 0;
  return value;
}

std::vector<std::string> sortedColumn(const std::vector<std::string>& cells, bool ascending, int kind) {
  CsvTable table = columnTable(cells);
  table.sortRows(0, ascending, kind);
  return columnOf(table, 0);
}

int eventPasses = 0;
bool busyInEveryPass = true;
void recordPass() {
  ++eventPasses;
  // Once false it stays false, so a single pass outside the busy time is enough to fail. A test
  // that reads it must set it to true first.
  busyInEveryPass = busyInEveryPass && modelIsBusy();
}
}  // namespace

TEST(NumericSortKey, ReadsThePrefixThatStrtodReads) {
  const std::vector<std::string> texts = {"10",
                                          "9",
                                          "abc",
                                          "-3",
                                          " 5",
                                          "5kg",
                                          "1e3",
                                          "0x10",
                                          "",
                                          "+7",
                                          "+-5",
                                          "-+5",
                                          "- 5",
                                          "0x",
                                          "0xg",
                                          "0x-1",
                                          "0x+1",
                                          "-0x",
                                          "0x.8",
                                          "-0x1p4",
                                          "0X1P-2",
                                          ".5",
                                          "5.",
                                          ".",
                                          "1e",
                                          "1e+",
                                          "1e999",
                                          "-1e999",
                                          "inf",
                                          "-Infinity",
                                          "infini",
                                          "nan",
                                          "Nancy",
                                          "nano",
                                          "-nan",
                                          "nan(1)",
                                          "\t\n\v\f\r 12",
                                          "1.5e-3x",
                                          "00012",
                                          "0x1fffffffffffffffff",
                                          "1,5",
                                          "\xC2\xA0"
                                          "3"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const double expected = strtodInCLocale(text);
    const double actual = numericSortKey(text);
    // NaN equals nothing, itself included, so it needs a check of its own.
    if (std::isnan(expected)) {
      EXPECT_TRUE(std::isnan(actual));
    } else {
      // Exact equality, with no tolerance: long inputs must round just as strtod rounds them. The
      // sign of zero does not count, so "-0x", which strtod reads as minus zero, also matches 0.
      EXPECT_EQ(actual, expected);
    }
  }
}

TEST(SortRows, OrdersByKind) {
  struct Case {
    const char* name;
    int kind;
    bool ascending;
    std::vector<std::string> cells;
    std::vector<std::string> expected;
  };
  // In the number cases "0x10" counts as 16 and "1e3" as 1000. As text "10" comes before "9",
  // because the first bytes decide, and "B" (0x42) before "a" (0x61).
  const std::vector<Case> cases = {
      {"numbers ascending", kSortNumeric, true, {"10", "9", "-3", "1e3", "0x10"}, {"-3", "9", "10", "0x10", "1e3"}},
      {"numbers descending", kSortNumeric, false, {"10", "9", "-3", "1e3", "0x10"}, {"1e3", "0x10", "10", "9", "-3"}},
      {"text puts 10 before 9", kSortText, true, {"9", "10"}, {"10", "9"}},
      {"numbers put 9 before 10", kSortNumeric, true, {"10", "9"}, {"9", "10"}},
      {"text compares bytes", kSortText, true, {"a", "B"}, {"B", "a"}},
      {"bytes are unsigned", kSortText, true, {"\xC3\xA9", "z", ""}, {"", "z", "\xC3\xA9"}},
      {"ignoring case", kSortTextIgnoreCase, true, {"B", "a", "C"}, {"a", "B", "C"}},
      {"ignoring case beyond ASCII",
       kSortTextIgnoreCase,
       true,
       {"\xCE\xB2", "\xCE\x91", "\xCE\x93"},  // beta, capital alpha, capital gamma
       {"\xCE\x91", "\xCE\xB2", "\xCE\x93"}},
      {"ignoring case, descending", kSortTextIgnoreCase, false, {"b", "A", "c"}, {"c", "b", "A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cells themselves are compared, so ignoring case may change the order but not the
    // spelling: "B" must come back as "B".
    EXPECT_EQ(sortedColumn(c.cells, c.ascending, c.kind), c.expected);
  }
}

// Keys that tie on the entries' prefix words, so that the order rests on
// the lengths and on the bytes past the prefix.
TEST(SortRows, KeysThatTieOnThePrefixOrderAsTheirBytes) {
  // Its eighth byte is the first half of a two-byte letter, so the edge between the two eight-byte
  // words runs through a character.
  const std::string sixteen = "Fatma S\xC3\xB8ren Tom";  // exactly 16 bytes
  const std::string ascii16 = "Fatma Soren Tomm";
  // Each group aims at one edge. A 15-byte key and the same key with a zero byte added, for
  // instance, differ in nothing but length, and the shorter must come first.
  const struct {
    const char* name;
    std::vector<std::string> cells;
  } cases[] = {
      {"ties past 8 bytes",
       {"Fatma S\xC3\xB8ren", "Fatma S\xC3\xB8", "Fatma Sa", "Fatma S\xC3\xB8ren B", "Fatma S", "Fatma S\xC3\xB8rem"}},
      {"differ only after 16 bytes",
       {sixteen + "\xC3\xA1\xC5\xA1", sixteen + "b", sixteen + "a", sixteen + "ab", sixteen + "\x7F", sixteen + "a"}},
      {"lengths around 16",
       {ascii16, ascii16.substr(0, 15), ascii16 + "a", ascii16.substr(0, 8), ascii16.substr(0, 9), ascii16}},
      {"zero bytes at and past the prefix",
       {sixteen + std::string(1, '\0'), sixteen, std::string("Fatma S\xC3\xB8ren To\0", 16),
        std::string("Fatma S\xC3\xB8ren To\0\0a", 18), sixteen.substr(0, 15)}},
      {"high bytes in either word",
       {"aaaaaaaa\xC3\xA9", "aaaaaaaaz", "aaaaaaaaaaaaaaaa\xF4\x8F\xBF\xBF", "aaaaaaaaaaaaaaaa\x7F",
        "aaaaaaa\xC3\xA9"}},
      {"case pairs past 16 bytes",
       {sixteen + "B", sixteen + "a", "FATMA S\xC3\x98REN TOMb", "fatma s\xC3\xb8ren tomA"}},
      {"empty cells and equal keys", {"", sixteen + "x", "", "b", sixteen + "x", "", "b", sixteen}},
  };
  for (const auto& c : cases) {
    // Three copies of every cell, so that equal keys meet on every path.
    std::vector<std::string> cells;
    for (int copy = 0; copy < 3; ++copy) cells.insert(cells.end(), c.cells.begin(), c.cells.end());
    for (const int kind : {kSortText, kSortTextIgnoreCase}) {
      std::vector<std::string> expected;
      // For the kind that ignores case the reference holds folded text. std::string compares bytes
      // as unsigned, so bytes above 0x7F come after ASCII.
      for (const std::string& cell : cells) expected.push_back(kind == kSortText ? cell : foldCaseUtf8(cell));
      std::sort(expected.begin(), expected.end());
      for (const bool ascending : {true, false}) {
        for (const int threads : {1, 4}) {
          SCOPED_TRACE(std::string(c.name) + (kind == kSortText ? ", text" : ", ignoring case") +
                       (ascending ? ", ascending, " : ", descending, ") + std::to_string(threads) + " threads");
          std::vector<std::string> sorted;
          if (threads == 1) {
            OneThread one;
            sorted = sortedColumn(cells, ascending, kind);
          } else {
            ManyThreads forced(threads, 2);
            sorted = sortedColumn(cells, ascending, kind);
          }
          if (kind == kSortTextIgnoreCase) {
            // Folded only after the sort. Cells that differ just in case may end in either order,
            // and folding makes them equal to the reference.
            for (std::string& cell : sorted) cell = foldCaseUtf8(cell);
          }
          // Turned around so that one ascending reference serves both directions. Equal keys are
          // identical strings here, so the reversal cannot disturb ties.
          if (!ascending) std::reverse(sorted.begin(), sorted.end());
          EXPECT_EQ(sorted, expected);
        }
      }
    }
  }
}

TEST(SortRows, NumbersThatReadAlikeEndTogether) {
  const std::vector<std::string> sorted =
      sortedColumn({"10", "9", "abc", "-3", " 5", "5kg", "1e3", "0x10", ""}, true, kSortNumeric);
  ASSERT_EQ(sorted.size(), 9u);
  // "abc" and the empty cell both read as 0, " 5" and "5kg" as 5. The order within such a pair is
  // left open, so keys are compared instead of cells.
  const std::vector<double> keys = {-3, 0, 0, 5, 5, 9, 10, 16, 1000};
  for (size_t i = 0; i < sorted.size(); ++i) EXPECT_EQ(numericSortKey(sorted[i]), keys[i]) << sorted[i];
}

TEST(SortRows, NotANumberKeysKeepTheOtherNumbersInOrder) {
  // Guards against NaN keys ("nan", "Nancy") that compare neither below nor
  // above anything and leave the numbers around them unsorted.
  std::mt19937 random(7);
  std::vector<std::string> cells;
  // 500 numbers from -500 to 499; repeats are likely.
  for (int i = 0; i < 500; ++i) cells.push_back(std::to_string(static_cast<int>(random() % 1000) - 500));
  // 30 of each spelling, each put in front of a randomly chosen cell, so that they stand scattered
  // among the numbers.
  for (int i = 0; i < 60; ++i)
    cells.insert(cells.begin() + static_cast<long>(random() % cells.size()), i % 2 ? "nan" : "Nancy");
  for (bool ascending : {true, false}) {
    SCOPED_TRACE(ascending ? "ascending" : "descending");
    const std::vector<std::string> sorted = sortedColumn(cells, ascending, kSortNumeric);
    ASSERT_EQ(sorted.size(), cells.size());
    std::vector<double> numbers;
    size_t notANumber = 0;
    for (size_t i = 0; i < sorted.size(); ++i) {
      const double key = numericSortKey(sorted[i]);
      // Of the 560 places the numbers take 0 to 499 when ascending, which leaves 500 to 559 for
      // NaN; when descending, NaN takes 0 to 59.
      if (std::isnan(key)) {
        // Above every number: last when ascending, first when descending.
        EXPECT_TRUE(ascending ? i >= 500 : i < 60) << i;
        ++notANumber;
      } else {
        numbers.push_back(key);
      }
    }
    EXPECT_EQ(notANumber, 60u);
    // The NaN keys were left out of this list, as any comparison with one is false and would fail
    // here.
    for (size_t i = 1; i < numbers.size(); ++i) {
      EXPECT_TRUE(ascending ? numbers[i - 1] <= numbers[i] : numbers[i - 1] >= numbers[i]) << i;
    }
  }
}

TEST(SortRows, WholeRowsMoveAndFlagsHeaderAndRowCountStay) {
  CsvTable table = tableOf({{"b", "2"}, {"c", "3"}, {"a", "1"}});
  table.headerNames = {"letter", "digit"};
  table.hasHeader = true;
  // Flags row 0, which holds "b" now and "a" after the sort. The flag is expected at 0 afterwards:
  // it belongs to the position and does not travel with the row.
  table.setRowFlag(0, true);
  table.sortRows(0, true, kSortText);
  EXPECT_EQ(rowsOf(table), (Rows{{"a", "1"}, {"b", "2"}, {"c", "3"}}));
  EXPECT_EQ(flagsOf(table), std::vector<int>{0});
  EXPECT_EQ(table.headerNames, (std::vector<std::string>{"letter", "digit"}));
}

TEST(SortRows, OneRowColumnOutsideAndUnknownKindChangeNothing) {
  // Deliberately out of order, so that a sort that ran after all would show.
  const Rows rows = {{"b", "2"}, {"a", "1"}};
  // The columns are 0 and 1, so these are the nearest indexes outside on either side.
  for (int col : {-1, 2}) {
    CsvTable table = tableOf(rows);
    table.sortRows(col, true, kSortText);
    EXPECT_EQ(rowsOf(table), rows) << col;
  }
  CsvTable unknownKind = tableOf(rows);
  unknownKind.sortRows(0, true, 7);
  EXPECT_EQ(rowsOf(unknownKind), rows);
  CsvTable single = tableOf({{"z", "9"}});
  single.sortRows(0, true, kSortText);
  EXPECT_EQ(rowsOf(single), (Rows{{"z", "9"}}));
}

TEST(SortRows, EventPassesComeEvery50000ComparisonsStartingWithTheFirst) {
  eventPasses = 0;
  setEventHook(recordPass);
  const bool ascending = true;
  int counter = 0;
  // The comparator is called directly, because the number of comparisons a whole sort makes cannot
  // be set to an exact value.
  const RowComparator compare(ascending, nullptr, counter);
  const SortEntry a = SortEntry::ofText("a", 0);
  const SortEntry b = SortEntry::ofText("b", 1);
  // Total comparisons and the passes expected by then, on both sides of each step: 50000
  // comparisons still give one pass, the next one gives the second.
  const std::vector<std::pair<int, int>> passesAfter = {{1, 1}, {50000, 1}, {50001, 2}, {100000, 2}, {100001, 3}};
  int made = 0;
  for (const auto& [comparisons, passes] : passesAfter) {
    // The count carries on from entry to entry, so the totals must ascend; the second entry adds
    // 49999 comparisons to the first.
    while (made < comparisons) {
      compare(a, b);
      ++made;
    }
    // A failed EXPECT lets the test go on to remove the hook; an ASSERT would return and leave it
    // installed for later tests.
    EXPECT_EQ(eventPasses, passes) << comparisons;
  }
  setEventHook(nullptr);
}

TEST(SortRows, ModelIsBusyDuringTheEventPassesOfASort) {
  eventPasses = 0;
  busyInEveryPass = true;
  setEventHook(recordPass);
  std::vector<std::string> cells;
  // 7919 shares no factor with 20000, so each number from 0 to 19999 occurs exactly once, in a
  // shuffled order: 0, 7919, 15838, 3757 and so on.
  for (int i = 0; i < 20000; ++i) cells.push_back(std::to_string((i * 7919) % 20000));
  sortedColumn(cells, true, kSortNumeric);
  setEventHook(nullptr);
  // Sorting this many shuffled values takes well over 50000 comparisons, so at least a second pass
  // must follow the one at the first comparison.
  EXPECT_GE(eventPasses, 2);
  EXPECT_TRUE(busyInEveryPass);
  // The busy state must end with the sort, not only hold during it.
  EXPECT_FALSE(modelIsBusy());
}

TEST(SortRows, OnManyThreadsTheEventPassesStayOnTheCallingThreadWhileTheModelIsBusy) {
  eventPasses = 0;
  busyInEveryPass = true;
  const std::thread::id caller = std::this_thread::get_id();
  // Static, so that the lambda below can use it without capturing anything.
  static std::thread::id passThread;
  // Assigned apart from the declaration, since a static's initializer would run only the first
  // time the test is run in a process.
  passThread = caller;
  setEventHook([] {
    recordPass();
    // A pass on another thread clears the same flag, so the one check at the end covers both the
    // busy state and the thread.
    if (std::this_thread::get_id() != passThread) busyInEveryPass = false;
  });
  std::vector<std::string> cells;
  for (int i = 0; i < 3000; ++i) cells.push_back("k" + std::to_string((i * 7919) % 3000));
  {
    // The guard's block ends before the hook is removed, so the hook is in place for as long as
    // the guard lives.
    ManyThreads forced(4, 2);
    sortedColumn(cells, true, kSortTextIgnoreCase);
  }
  setEventHook(nullptr);
  EXPECT_GE(eventPasses, 1);
  EXPECT_TRUE(busyInEveryPass);
  EXPECT_FALSE(modelIsBusy());
}
