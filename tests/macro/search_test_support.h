// Helpers of the search tests.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "table/csv_table.h"
#include "text/hex_text.h"

using Cell = std::pair<int, int>;  // row, column

struct MatchCase {
  const char* name;
  std::string cell;
  std::string pattern;
  bool caseSensitive;
  bool matches;
};

struct ReplaceCase {
  const char* name;
  std::string search;
  std::string replacement;
  std::string text;
  bool caseSensitive;
  std::string result;
  int count;
};

// replaceInText gives each case's text and count, without an error.
template <size_t N>
void expectReplacements(const ReplaceCase (&cases)[N], bool regex) {
  for (const ReplaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ReplaceResult result = CsvTable::replaceInText(c.search, c.replacement, c.text, c.caseSensitive, regex);
    EXPECT_EQ(hex(result.text), hex(c.result));
    EXPECT_EQ(result.count, c.count);
    EXPECT_EQ(result.error, "");
  }
}

inline SearchArea wholeTable(const CsvTable& table) {
  return SearchArea{0, 0, table.rowCount() - 1, table.columnCount() - 1};
}

// The hits of count Find Next presses in a row, each starting from the last
// hit as the Find and Replace window does.
inline std::vector<Cell> findSequence(CsvTable& table, const std::string& pattern, Cell start, const SearchArea& area,
                                      bool regex, int count) {
  std::vector<Cell> hits;
  for (int i = 0; i < count; ++i) {
    const FindResult hit = table.findNext(pattern, start.first, start.second, area, true, regex);
    EXPECT_EQ(hit.error, "");
    if (!hit.found()) break;
    start = {hit.row, hit.column};
    hits.push_back(start);
  }
  return hits;
}

// Runs work on a thread of its own and waits at most limit for it. A search
// that does not end cannot be stopped, so a time-out ends the test program
// with a failure instead of letting it hang.
template <class Work>
void expectFinishesWithin(std::chrono::seconds limit, const char* what, Work work) {
  auto finished = std::make_shared<std::promise<void>>();
  std::future<void> done = finished->get_future();
  std::thread([finished, work]() mutable {
    work();
    finished->set_value();
  }).detach();
  if (done.wait_for(limit) != std::future_status::ready) {
    std::fprintf(stderr, "FAILED: %s did not end within %lld s\n", what, static_cast<long long>(limit.count()));
    std::fflush(stderr);
    std::_Exit(1);
  }
}
