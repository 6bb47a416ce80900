// Scrolling a document window to the end of a 10-million-row table and
// redrawing a full screen: the grid draws only the visible cells, straight
// from the table. Needs a display (run under Xvfb). Reports the program's
// own CPU time and the wall time of each scroll and redraw; goal: < 20 ms.
//
// Usage: gui_bench_grid [rows]   (default 10000000)
#include <FL/Fl.H>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "gui_bench_support.h"
#include "table/csv_table.h"
#include "table/store/csv_row_store.h"
#include "ui/app/csv_application.h"
#include "ui/document/csv_grid.h"
#include "ui/document/csv_window.h"

namespace {

double processMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

struct Timing {
  double cpu;
  double wall;
};

// Scrolls the grid so that row is in view and draws the window at once.
Timing scrollAndDraw(CsvWindow& record, int row) {
  const double cpu0 = processMilliseconds();
  const double wall0 = wallMilliseconds();
  record.grid->scrollToCell(row, 0);
  record.grid->setSelection(row, 0, row, 0);
  record.window->redraw();
  Fl::flush();
  return {processMilliseconds() - cpu0, wallMilliseconds() - wall0};
}

}  // namespace

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::atoi(argv[1]) : 10000000;
  const int index = app.newWindow();
  CsvWindow& record = windows[index];
  Fl::check();

  const double fill0 = wallMilliseconds();
  fillSyntheticTable(*record.table, rows);
  record.updateGridSize();
  Fl::check();
  std::printf("table of %d rows built and shown in %.0f ms\n", record.table->rowCount(), wallMilliseconds() - fill0);

  std::vector<double> cpuToEnd, wallToEnd, cpuToTop, wallToTop;
  for (int i = 0; i < 15; ++i) {
    const Timing end = scrollAndDraw(record, rows - 1);
    cpuToEnd.push_back(end.cpu);
    wallToEnd.push_back(end.wall);
    const Timing top = scrollAndDraw(record, 0);
    cpuToTop.push_back(top.cpu);
    wallToTop.push_back(top.wall);
  }
  int firstRow = 0, lastRow = 0, firstCol = 0, lastCol = 0;
  scrollAndDraw(record, rows - 1);
  record.grid->visible_cells(firstRow, lastRow, firstCol, lastCol);
  std::printf("visible after scrolling to the end: rows %d..%d, columns %d..%d\n", firstRow, lastRow, firstCol,
              lastCol);
  std::printf("scroll to the end + full redraw: own CPU median %.2f ms, max %.2f ms; wall median %.2f ms\n",
              median(cpuToEnd), *std::max_element(cpuToEnd.begin(), cpuToEnd.end()), median(wallToEnd));
  std::printf("scroll to the top + full redraw: own CPU median %.2f ms, max %.2f ms; wall median %.2f ms\n",
              median(cpuToTop), *std::max_element(cpuToTop.begin(), cpuToTop.end()), median(wallToTop));
  const bool met = median(cpuToEnd) < 20.0;
  std::printf("goal (< 20 ms own time to the end): %s\n", met ? "met" : "NOT met");
  return met ? 0 : 1;
}
