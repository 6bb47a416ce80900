// Costs of the row store that undo snapshots rely on: copying a large store,
// and the first edits after a copy (which clone only the chunk they touch).
// Run: bench_row_store --benchmark_min_time=0.2
#include <benchmark/benchmark.h>

#include <string>

#include "table/csv_row_store.h"

namespace {
CsvRowStore makeStore(int rows) {
  CsvRowStore store;
  store.resize(0, 5);
  std::string row;
  for (int r = 0; r < rows; ++r) {
    row = std::to_string(r);
    for (int c = 1; c < 5; ++c) row += kFieldSeparator + std::string("cell text");
    store.appendJoinedRow(row);
  }
  return store;
}

const CsvRowStore& tenMillionRows() {
  static const CsvRowStore store = makeStore(10'000'000);
  return store;
}

void BM_CopyTenMillionRows(benchmark::State& state) {
  const CsvRowStore& store = tenMillionRows();
  for (auto _ : state) {
    CsvRowStore snapshot = store;
    benchmark::DoNotOptimize(snapshot);
  }
}
BENCHMARK(BM_CopyTenMillionRows)->Unit(benchmark::kMillisecond);

void BM_SetCellAfterCopy(benchmark::State& state) {
  CsvRowStore store = tenMillionRows();
  for (auto _ : state) {
    const CsvRowStore snapshot = store;
    store.setCell("changed", 5'000'000, 2);
    benchmark::DoNotOptimize(snapshot);
  }
}
BENCHMARK(BM_SetCellAfterCopy)->Unit(benchmark::kMicrosecond);

void BM_InsertAndDeleteRowAfterCopy(benchmark::State& state) {
  CsvRowStore store = tenMillionRows();
  for (auto _ : state) {
    const CsvRowStore snapshot = store;
    store.insertRow(5'000'000, true);
    store.deleteRows(7'000'000, 7'000'000);
    benchmark::DoNotOptimize(snapshot);
  }
}
BENCHMARK(BM_InsertAndDeleteRowAfterCopy)->Unit(benchmark::kMicrosecond);

void BM_RandomCellReads(benchmark::State& state) {
  const CsvRowStore& store = tenMillionRows();
  unsigned row = 1;
  for (auto _ : state) {
    row = row * 1103515245u + 12345u;
    benchmark::DoNotOptimize(store.cellView(static_cast<int>(row % 10'000'000u), 3));
  }
}
BENCHMARK(BM_RandomCellReads);
}  // namespace

BENCHMARK_MAIN();
