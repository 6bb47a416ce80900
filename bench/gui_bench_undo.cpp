// An undo snapshot of a 10-million-row table, as a whole-table command takes
// it (CsvWindow::pushTableUndo), and the undo step that restores it; plus the
// first cell change after a snapshot, which copies one chunk of rows. Needs a
// display (run under Xvfb). Goal: a snapshot in under 100 ms.
//
// Usage: gui_bench_undo [rows]   (default 10000000)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui_bench_support.h"
#include "table/csv_table.h"
#include "ui/document/csv_grid.h"

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::atoi(argv[1]) : 10000000;
  const int index = app.newWindow();
  CsvWindow& record = windows[index];
  fillSyntheticTable(*record.table, rows);
  record.updateGridSize();
  record.grid->setSelection(5, 1, 9, 3);
  Fl::check();
  std::printf("table of %d rows, %zu flagged\n", record.table->rowCount(), record.table->flaggedRows.size());

  std::vector<double> snapshots, firstChanges, undos;
  for (int i = 0; i < 15; ++i) {
    const double t0 = wallMilliseconds();
    record.pushTableUndo("Sort Table");
    const double t1 = wallMilliseconds();
    record.table->setCell("changed", rows / 2, 1);
    const double t2 = wallMilliseconds();
    record.undo();
    const double t3 = wallMilliseconds();
    snapshots.push_back(t1 - t0);
    firstChanges.push_back(t2 - t1);
    undos.push_back(t3 - t2);
  }
  const double snapshot = median(snapshots);
  std::printf("snapshot (pushTableUndo): median %.3f ms, max %.3f ms\n", snapshot,
              *std::max_element(snapshots.begin(), snapshots.end()));
  std::printf("first cell change after it: median %.3f ms\n", median(firstChanges));
  std::printf("undo of the snapshot (rows, names, flags, selection, grid): median %.3f ms\n", median(undos));
  const bool met = snapshot < 100.0;
  std::printf("goal (snapshot < 100 ms): %s\n", met ? "met" : "NOT met");
  return met ? 0 : 1;
}
