// The sort on many threads orders the rows exactly as the one-thread sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "table/csv_table.h"
#include "table/many_threads.h"
#include "table/small_tables.h"
#include "table/sort/parallel_sort.h"
#include "table/sort/row_sort.h"
#include "text/case_folding.h"

namespace {
// Keys that stress the prefix shortcut: long common beginnings, keys of up to
// eight bytes that differ only in length or in a zero byte, case pairs, NaN
// and numbers that read alike, and many repeats.
std::string randomKey(std::mt19937& random) {
  // The pieces with a zero byte carry their length, since a plain literal would end at the zero
  // and leave just "a". The split literal keeps the letter e from being read as part of the hex
  // escape before it.
  static const std::vector<std::string> pieces = {"Anna Bj\xC3\xB6rn",
                                                  "anna bj",
                                                  "ANNA",
                                                  "alpha",
                                                  "Alpha",
                                                  "",
                                                  "0",
                                                  "10",
                                                  "9",
                                                  "-3",
                                                  "nan",
                                                  "1e3",
                                                  "0x10",
                                                  " 5",
                                                  "5kg",
                                                  "inf",
                                                  std::string("a\0", 2),
                                                  std::string("a\0b", 3),
                                                  "\xCE\x91",
                                                  "\xCE\xB1",
                                                  "zz",
                                                  "Zz",
                                                  "12345678",
                                                  "123456789",
                                                  "1234567",
                                                  "Stra\xC3\x9F"
                                                  "e",
                                                  "STRASSE"};
  std::string key = pieces[random() % pieces.size()];
  // Joined parts can also equal a single piece: "1234567" with the number 8 appended is the key
  // "12345678".
  if (random() % 3 == 0) key += pieces[random() % pieces.size()];
  if (random() % 4 == 0) key += std::to_string(random() % 50);
  return key;
}

CsvTable randomTable(int rows, unsigned seed) {
  std::mt19937 random(seed);
  CsvTable table(rows, 2);
  for (int r = 0; r < rows; ++r) {
    table.setCell(randomKey(random), r, 0);
    // The second column holds the row's first position. It makes each row unique, so that rows
    // with equal keys can still be told apart after the sort.
    table.setCell(std::to_string(r), r, 1);
  }
  return table;
}

// The keys in row order as the sort compares them (numbers, folded text or
// the text): rows with equal keys may end in any order.
std::vector<std::string> keySequence(const CsvTable& table, int kind) {
  std::vector<std::string> keys;
  for (int r = 0; r < table.rowCount(); ++r) {
    const std::string cell = table.getCell(r, 0);
    if (kind != kSortNumeric) {
      keys.push_back(kind == kSortTextIgnoreCase ? foldCaseUtf8(cell) : cell);
      continue;
    }
    const double number = numericSortKey(cell);
    // NaN is unequal even to itself, so as a number it would make two equal sequences differ; as
    // text it compares equal. The other keys become text too: "1e3" gives "1000.000000".
    keys.push_back(std::isnan(number) ? "nan" : std::to_string(number));
  }
  return keys;
}

std::vector<std::string> sortedRows(CsvTable table) {
  std::vector<std::string> rows;
  for (int r = 0; r < table.rowCount(); ++r) rows.push_back(table.getCell(r, 0) + "|" + table.getCell(r, 1));
  // Sorting the joined rows takes their order out of the comparison; what remains is which rows
  // there are and how often.
  std::sort(rows.begin(), rows.end());
  return rows;
}
}  // namespace

TEST(ParallelSort, GivesTheOneThreadOrderForEveryKindAndDirection) {
  struct Case {
    const char* name;
    int kind;
    bool ascending;
  };
  const std::vector<Case> cases = {
      {"numbers ascending", kSortNumeric, true},
      {"numbers descending", kSortNumeric, false},
      {"text ascending", kSortText, true},
      {"text descending", kSortText, false},
      {"ignoring case ascending", kSortTextIgnoreCase, true},
      {"ignoring case descending", kSortTextIgnoreCase, false},
  };
  // 3, 17 and 5003 divide evenly by none of the thread counts below, so the rows cannot be shared
  // out equally. With 2 or 3 rows there are also more threads than rows in some runs.
  for (int rows : {2, 3, 17, 1000, 5003}) {
    // The row count doubles as the seed, so each size has its own table and keeps it from run to
    // run.
    const CsvTable original = randomTable(rows, static_cast<unsigned>(rows));
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", rows " + std::to_string(rows));
      CsvTable alone = original;
      {
        OneThread one;
        alone.sortRows(0, c.ascending, c.kind);
      }
      for (int threads : {2, 5, 16}) {
        CsvTable many = original;
        {
          ManyThreads forced(threads, 2);
          many.sortRows(0, c.ascending, c.kind);
        }
        // Only the keys are compared in order. Comparing whole rows would fail on ties, where the
        // second column may differ.
        ASSERT_EQ(keySequence(many, c.kind), keySequence(alone, c.kind)) << threads << " threads";
        // The key sequence does not look at the second column, so this check finds a row that was
        // replaced by another with the same key, or whose cells were separated.
        ASSERT_EQ(sortedRows(many), sortedRows(original)) << "rows lost or doubled";
      }
    }
  }
}

TEST(ParallelSort, ThePlainSortMergesEveryRunSizeCorrectly) {
  std::mt19937 random(3);
  // 3 threads make an odd number of merge passes, 7 an even one.
  for (const int threads : {3, 7}) {
    // The smallest sizes give fewer values than threads, down to none at all.
    for (size_t n : {0, 1, 2, 3, 7, 64, 65, 999, 4096}) {
      std::vector<int> values(n);
      // Only 40 different values, so that runs meet in long ties: at 4096 values each occurs about
      // a hundred times.
      for (int& value : values) value = static_cast<int>(random() % 40);
      std::vector<int> expected = values;
      std::sort(expected.begin(), expected.end());
      ManyThreads forced(threads);
      // Sorts values in place. Equal ints cannot be told apart, so the result must match std::sort
      // exactly, whatever order ties end in.
      parallelSort(
          values, [](int a, int b) { return a < b; }, [] {});
      EXPECT_EQ(values, expected) << n << " values, " << threads << " threads";
    }
  }
}
