// Costs of the row store that undo snapshots rely on: copying a large store,
// the first edits after a copy (which clone only the chunk they touch), column
// operations on rows that a copy shares (which change only the layout), and
// reading cells through such a layout.
// Run: bench_row_store --benchmark_min_time=0.2
#include <benchmark/benchmark.h>

#include <string>

#include "table/store/csv_row_store.h"
#include "table/store/row_cell_cursor.h"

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

// Cells of column 3 in pseudo-random rows.
void readRandomCells(benchmark::State& state, const CsvRowStore& store) {
  unsigned row = 1;
  for (auto _ : state) {
    row = row * 1103515245u + 12345u;
    benchmark::DoNotOptimize(store.cellView(static_cast<int>(row % 10'000'000u), 3));
  }
}

void BM_RandomCellReads(benchmark::State& state) { readRandomCells(state, tenMillionRows()); }
BENCHMARK(BM_RandomCellReads);

// The ten-million-row store after a column was inserted at the left while a
// copy held its rows: every column now reads through the layout.
const CsvRowStore& tenMillionRowsMapped() {
  static const CsvRowStore store = [] {
    CsvRowStore mapped = tenMillionRows();
    mapped.insertColumn(0, true);
    return mapped;
  }();
  return store;
}

void BM_ColumnOperationsAfterCopy(benchmark::State& state) {
  CsvRowStore store = tenMillionRows();
  for (auto _ : state) {
    const CsvRowStore snapshot = store;
    store.insertColumn(2, true);
    store.moveColumns(1, 2, true);
    store.deleteColumns(3, 3);
    benchmark::DoNotOptimize(snapshot);
  }
}
BENCHMARK(BM_ColumnOperationsAfterCopy)->Unit(benchmark::kMicrosecond);

void BM_RandomCellReadsMappedLayout(benchmark::State& state) { readRandomCells(state, tenMillionRowsMapped()); }
BENCHMARK(BM_RandomCellReadsMappedLayout);

// One row after the other in column order, as the writers read them.
void walkRowsInColumnOrder(benchmark::State& state, const CsvRowStore& store) {
  RowCellReader reader(store);
  int row = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(reader.rowInColumnOrder(row).size());
    row = row + 1 == store.rowCount() ? 0 : row + 1;
  }
}

void BM_RowsInColumnOrder(benchmark::State& state) { walkRowsInColumnOrder(state, tenMillionRows()); }
BENCHMARK(BM_RowsInColumnOrder);

void BM_RowsInColumnOrderMappedLayout(benchmark::State& state) { walkRowsInColumnOrder(state, tenMillionRowsMapped()); }
BENCHMARK(BM_RowsInColumnOrderMappedLayout);

void BM_ReadCellsMappedLayout(benchmark::State& state) {
  const CsvRowStore& store = tenMillionRowsMapped();
  RowCellReader reader(store);
  int row = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(reader.read(row).data());
    row = row + 1 == store.rowCount() ? 0 : row + 1;
  }
}
BENCHMARK(BM_ReadCellsMappedLayout);
}  // namespace

BENCHMARK_MAIN();
