// Saving a large table through File > Save (CsvApplication::saveFile, with
// its status-line progress and, above 10000 rows, the processing window)
// against the CSV writer alone on the same table, as `quillset-bench csv`
// times it. Opens FILE as File > Open does; writes beside OUT_PREFIX.
// Goal: the save takes at most 1.2 times the writer's own time. Needs a
// display (run under Xvfb).
//
// Usage: gui_bench_save FILE OUT_PREFIX [rounds]   (default 3 rounds)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui_bench_support.h"
#include "table/csv_table.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: gui_bench_save FILE OUT_PREFIX [rounds]\n");
    return 2;
  }
  const std::string writerTarget = std::string(argv[2]) + ".writer.csv";
  const std::string saveTarget = std::string(argv[2]) + ".save.csv";
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
  app.newWindow();
  Fl::check();
  const int index = openInWindow(argv[1]);
  if (index < 0) return 1;
  CsvWindow& record = windows[index];
  std::printf("opened %d rows x %d columns\n", record.table->rowCount(), record.table->columnCount());

  std::vector<double> writer, save;
  for (int round = 0; round < rounds; ++round) {
    // Alternating the two keeps the disk's state from favouring either.
    const double t0 = wallMilliseconds();
    const int written = record.table->saveCsv(writerTarget, nullptr, nullptr, false, -1, -1);
    const double t1 = wallMilliseconds();
    record.setPath(saveTarget);
    const bool saved = app.saveFile(index, false, 0, false);
    const double t2 = wallMilliseconds();
    if (written != 0 || !saved) {
      std::fprintf(stderr, "a write failed\n");
      return 1;
    }
    writer.push_back(t1 - t0);
    save.push_back(t2 - t1);
    std::printf("round %d: writer %.0f ms, File > Save %.0f ms\n", round + 1, t1 - t0, t2 - t1);
  }
  std::remove(writerTarget.c_str());
  std::remove(saveTarget.c_str());
  const double ratio = median(save) / median(writer);
  std::printf("median: writer %.0f ms, File > Save %.0f ms, ratio %.3f\n", median(writer), median(save), ratio);
  const bool met = ratio <= 1.2;
  std::printf("goal (File > Save <= 1.2 x writer): %s\n", met ? "met" : "NOT met");
  return met ? 0 : 1;
}
