// Opening a file whose header row names a million columns, as File > Open
// does: the header test turns row 0 into the header row, and the columns are
// arranged and drawn. Goal: under one second. Needs a display (run under
// Xvfb) and a temporary HOME (the per-file store is written at exit).
//
// Usage: gui_bench_open_wide [FOLDER] [columns] [rounds]
//   (default: /tmp, 1000000 columns, 3 rounds; the file is written there
//   and removed at the end)
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "gui_bench_support.h"

namespace {
// A header row of named columns over a few rows of digits.
void writeWideFile(const std::string& path, int columns) {
  std::ofstream out(path, std::ios::binary);
  for (int col = 0; col < columns; ++col) out << (col ? "," : "") << "name" << col;
  out << '\n';
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < columns; ++col) out << (col ? "," : "") << (col + row) % 10;
    out << '\n';
  }
}
}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "/tmp";
  const int columns = argc > 2 ? std::atoi(argv[2]) : 1000000;
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
  const std::string path = folder + "/quillset-wide-header.csv";
  writeWideFile(path, columns);
  app.newWindow();
  Fl::check();

  std::vector<double> open;
  bool header = true;
  for (int round = 0; round < rounds; ++round) {
    const double t0 = wallMilliseconds();
    const int index = openInWindow(path);
    const double t1 = wallMilliseconds();
    if (index < 0) return 1;
    CsvWindow& record = windows[index];
    header = header && record.table->hasHeaderRow() && record.table->columnCount() == columns;
    std::printf("round %d: open %.0f ms for %d rows x %d columns, header row %s\n", round + 1, t1 - t0,
                record.table->rowCount(), record.table->columnCount(), record.table->hasHeaderRow() ? "on" : "off");
    open.push_back(t1 - t0);
    record.modified = false;
    app.closeWindow(index);
    app.newWindow();
    Fl::check();
  }
  std::remove(path.c_str());
  const bool met = header && median(open) < 1000;
  std::printf("median: File > Open %.0f ms\ngoal (under 1000 ms, row 0 as the header): %s\n", median(open),
              met ? "met" : "NOT met");
  return met ? 0 : 1;
}
