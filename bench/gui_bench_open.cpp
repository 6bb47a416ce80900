// Opening a large file as File > Open does (guess, encoding detection, the
// read with its status-line progress and processing window, the header
// test, the column arrangement, the per-file record, the first screen of
// cells drawn) against the reader alone on the same file, as
// `quillset-bench read` times it. Goal: the open takes at most 1.3 times
// the reader's own time. Needs a display (run under Xvfb) and a temporary
// HOME (the per-file store is written at exit).
//
// Usage: gui_bench_open FILE [rounds]   (default 3 rounds)
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "gui_bench_support.h"
#include "table/csv_table.h"
#include "table/read/csv_reader.h"
#include "table/read/format_guess.h"
#include "text/platform.h"
#include "text/text_helpers.h"
#include "ui/view/column_arrangement.h"

namespace {

struct ReaderRun {
  double guessMs = 0;
  double detectMs = 0;
  double readMs = 0;
  int rows = 0;
};

// What `quillset-bench read` does, each part timed on its own.
ReaderRun readAlone(const std::string& path) {
  ReaderRun run;
  std::ifstream input(path, std::ios::binary);
  double t = wallMilliseconds();
  CsvFormatGuess guess = guessCsvDefinition(input);
  run.guessMs = wallMilliseconds() - t;
  t = wallMilliseconds();
  const EncodingGuess encoding = detectEncoding(input, fileSize(path));
  run.detectMs = wallMilliseconds() - t;
  guess.definition.encoding = encoding.encoding;
  guess.definition.skipBytes = encoding.bomLength;
  CsvRowStore rows;
  t = wallMilliseconds();
  CsvLineParser().readCsv(input, rows, guess.definition, 0, true);
  run.readMs = wallMilliseconds() - t;
  run.rows = rows.rowCount();
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gui_bench_open FILE [rounds]\n");
    return 2;
  }
  const std::string path = argv[1];
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
  app.newWindow();
  Fl::check();
  // One untimed read brings the file into the page cache for both sides.
  readAlone(path);

  std::vector<double> reader, open;
  for (int round = 0; round < rounds; ++round) {
    // Freed rows leave millions of small blocks that the allocator merges at
    // its next large request: each side starts from a trimmed heap, so that
    // neither pays for the other's free.
    malloc_trim(0);
    const ReaderRun alone = readAlone(path);
    malloc_trim(0);
    const double t0 = wallMilliseconds();
    const int index = openInWindow(path);
    const double t1 = wallMilliseconds();
    if (index < 0) return 1;
    CsvWindow& record = windows[index];
    // The parts around the reader, timed again on the table just opened.
    double t = wallMilliseconds();
    isHeaderRow(record.table->getRowCells(0));
    const double headerMs = wallMilliseconds() - t;
    t = wallMilliseconds();
    arrangeColumns(record);
    const double arrangeMs = wallMilliseconds() - t;
    std::printf(
        "round %d: reader %.0f ms (guess %.1f ms, detect %.1f ms alongside); open %.0f ms for %d rows x %d "
        "columns; header test %.3f ms, arrangement %.1f ms\n",
        round + 1, alone.readMs, alone.guessMs, alone.detectMs, t1 - t0, record.table->rowCount(),
        record.table->columnCount(), headerMs, arrangeMs);
    reader.push_back(alone.readMs);
    open.push_back(t1 - t0);
    record.modified = false;
    app.closeWindow(index);
    app.newWindow();
    Fl::check();
  }
  const double ratio = median(open) / median(reader);
  std::printf("median: reader %.0f ms, File > Open %.0f ms, ratio %.3f\n", median(reader), median(open), ratio);
  const bool met = ratio <= 1.3;
  std::printf("goal (File > Open <= 1.3 x reader): %s\n", met ? "met" : "NOT met");
  return met ? 0 : 1;
}
