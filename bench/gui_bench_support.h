// Helpers of the GUI benchmarks: clocks, the process's resident memory, and
// opening a file into a document window as File > Open does.
#pragma once

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "table/csv_table.h"
#include "table/store/csv_row_store.h"
#include "ui/app/csv_application.h"
#include "ui/document/csv_window.h"
#include "ui/widgets/widgets.h"

inline double wallMilliseconds() {
  using Clock = std::chrono::steady_clock;
  return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

inline double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// VmRSS of this process in MiB; 0 when it cannot be read.
inline double residentMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

// A table of rows x 5 columns of plausible cells, every 1000th row flagged.
inline void fillSyntheticTable(CsvTable& table, int rows) {
  CsvRowStore& store = table.rowStore();
  store.clear();
  store.resize(0, 5);
  std::string row;
  for (int r = 0; r < rows; ++r) {
    row = std::to_string(r) + kFieldSeparator + "customer " + std::to_string(r % 9973) + kFieldSeparator +
          "2024-05-17" + kFieldSeparator + std::to_string((r * 37) % 100000) + kFieldSeparator +
          ((r % 3 == 0) ? "Berlin" : "Lisbon");
    store.appendJoinedRow(row);
  }
  for (int r = 0; r < rows; r += 1000) table.setRowFlag(r, true);
}

namespace gui_bench {
// A benchmark runs unattended: any question (the format dialog, a warning)
// is answered with Enter. The processing window is left alone.
inline void confirmDialogs(void*) {
  Fl_Window* dialog = Fl::modal();
  if (dialog != nullptr && dialog->shown() && dialog != app.processingWindow) {
    Fl::e_keysym = FL_Enter;
    Fl::e_state = 0;
    dialog->handle(FL_KEYDOWN);
  }
  Fl::repeat_timeout(0.1, confirmDialogs);
}
}  // namespace gui_bench

// Opens path as File > Open does; the record's index, or -1 (with a message).
inline int openInWindow(const std::string& path) {
  Fl::add_timeout(0.1, gui_bench::confirmDialogs);
  app.openFile(path, false);
  Fl::remove_timeout(gui_bench::confirmDialogs);
  for (int i = 0; i < kMaxWindows; ++i) {
    if (windows[i].isInUse() && windows[i].filePath() == path) return i;
  }
  std::fprintf(stderr, "could not open %s\n", path.c_str());
  return -1;
}

// openInWindow, printing the table's size and the time the open took.
inline int openAndReport(const std::string& path) {
  const double start = wallMilliseconds();
  const int index = openInWindow(path);
  if (index < 0) return -1;
  const CsvTable& table = *windows[index].table;
  std::printf("opened %d rows x %d columns in %.0f ms\n", table.rowCount(), table.columnCount(),
              wallMilliseconds() - start);
  return index;
}
