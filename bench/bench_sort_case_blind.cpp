// Sorting a million rows ignoring case: names whose case folding is longer
// than they are (Turkish İ, Greek ΐ and ΰ, Latin ŉ and ǰ) against plain ASCII
// names. The first should take at most about 1.5 times the second.
// Run: bench_sort_case_blind --benchmark_min_time=0.5
// (the second argument of each case is the number of threads; 0: the machine's)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "table/csv_table.h"
#include "table/store/csv_row_store.h"
#include "table/threads/worker_threads.h"

namespace {
constexpr int kRows = 1'000'000;

const std::vector<std::string> kAsciiNames = {"Istanbul", "Izmir",    "Isik",     "Sule",     "Gokhan", "Cagla",
                                              "Athina",   "Odysseus", "Iolaos",   "Ypsilon",  "Nordic", "Jorgen",
                                              "Zoe",      "Emile",    "Besancon", "Aeschylus"};
const std::vector<std::string> kFoldingNames = {"\xC4\xB0stanbul",
                                                "\xC4\xB0zmir",
                                                "I\xC5\x9F\xC4\xB1k",
                                                "\xC5\x9Eule",
                                                "G\xC3\xB6khan",
                                                "\xC3\x87"
                                                "a\xC4\x9Fla",
                                                "\xCE\x90\xCE\xBF\xCF\x82",
                                                "\xCE\x91\xCE\xB8\xCE\xB7\xCE\xBD\xCE\xAC",
                                                "\xCE\xB0\xCF\x88\xCE\xB9\xCE\xBB\xCE\xBF\xCE\xBD",
                                                "\xE1\xBD\x88\xCE\xB4\xCF\x85\xCF\x83\xCF\x83\xCE\xB5\xCF\x8D\xCF\x82",
                                                "\xC5\x89orth",
                                                "\xC7\xB0orgen",
                                                "Zo\xC3\xAB",
                                                "\xC3\x89mile",
                                                "Besan\xC3\xA7on",
                                                "\xC3\x86schylus"};

// One column of names, each with its row number so that every key differs,
// in a shuffled order.
CsvRowStore namesStore(const std::vector<std::string>& names) {
  std::vector<int> order(kRows);
  for (int i = 0; i < kRows; ++i) order[static_cast<size_t>(i)] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(2024));
  CsvRowStore store;
  store.resize(0, 1);
  for (const int i : order)
    store.appendJoinedRow(names[static_cast<size_t>(i) % names.size()] + " " + std::to_string(i));
  return store;
}

const CsvRowStore& asciiNames() {
  static const CsvRowStore store = namesStore(kAsciiNames);
  return store;
}

const CsvRowStore& foldingNames() {
  static const CsvRowStore store = namesStore(kFoldingNames);
  return store;
}

void sortIgnoringCase(benchmark::State& state, const CsvRowStore& names) {
  setWorkerThreads(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    CsvRowStore store = names;
    state.ResumeTiming();
    store.sortRows(0, true, kSortTextIgnoreCase);
    benchmark::DoNotOptimize(store);
  }
  setWorkerThreads(0);
}

void BM_SortIgnoringCaseAsciiNames(benchmark::State& state) { sortIgnoringCase(state, asciiNames()); }
void BM_SortIgnoringCaseFoldingNames(benchmark::State& state) { sortIgnoringCase(state, foldingNames()); }
BENCHMARK(BM_SortIgnoringCaseAsciiNames)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortIgnoringCaseFoldingNames)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
