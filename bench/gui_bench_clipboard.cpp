// The clipboard commands on large tables, through the display's system
// clipboard, run as the menus run them (undo on, the grid following):
//  copy:  Edit > Copy of a selection of CELLS cells (a table of CELLS / 5
//         rows of 5 columns, all selected). Goals: under 1 s, and the heap
//         at most twice the copied text's size above what it held before
//         (ours and the toolkit's copy), plus a fixed 64 KiB.
//  fill:  Edit > Paste into Selection of a short text over the same
//         selection. Goal: under 1 s.
//  paste: FILE's text put on the clipboard, then Edit > Paste into the
//         top-left cell of an empty window, against the reader alone on the
//         same text in memory, each starting with the memory freed before
//         it given back to the system. Goal: at most 1.3 times the reader.
// Needs a display (run under Xvfb) and a temporary HOME.
//
// Usage: gui_bench_clipboard copy|fill [CELLS] [rounds]   (default 1000000, 3)
//        gui_bench_clipboard paste FILE [rounds]          (default 5)
#include <malloc.h>

#include <algorithm>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "gui_bench_support.h"
#include "table/cell_blocks.h"
#include "table/read/csv_reader.h"
#include "table/read/format_guess.h"
#include "table/read/memory_stream.h"
#include "table/threads/background_release.h"
#include "ui/document/csv_grid.h"
#include "ui/edit/clipboard_text.h"

// Every allocation of the program is counted, the toolkit's copy of the
// clipboard text included, so that the copy's peak can be told.
namespace {
std::atomic<size_t> heapNow{0};
std::atomic<size_t> heapPeak{0};

void* counted(size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  const size_t now = heapNow += malloc_usable_size(block);
  size_t peak = heapPeak.load();
  while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
  }
  return block;
}

void uncounted(void* block) {
  if (block == nullptr) return;
  heapNow -= malloc_usable_size(block);
  std::free(block);
}
}  // namespace

void* operator new(size_t size) { return counted(size); }
void* operator new[](size_t size) { return counted(size); }
void operator delete(void* block) noexcept { uncounted(block); }
void operator delete[](void* block) noexcept { uncounted(block); }
void operator delete(void* block, size_t) noexcept { uncounted(block); }
void operator delete[](void* block, size_t) noexcept { uncounted(block); }

namespace {

constexpr int kColumns = 5;

double best(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

bool report(const char* what, double value, double goal, const char* unit) {
  const bool met = value <= goal;
  std::printf("%-34s %10.2f %s   goal <= %.2f %s: %s\n", what, value, unit, goal, unit, met ? "met" : "MISSED");
  return met;
}

// Bookkeeping of a copy that does not grow with the text: the toolkit's 100
// spare bytes, the buffers of one row, the allocator's rounding.
constexpr size_t kFixedCopyBytes = 64 << 10;

CsvWindow& windowWithCells(int cells) {
  CsvWindow& record = windows[app.newWindow()];
  fillSyntheticTable(*record.table, cells / kColumns);
  record.updateGridSize();
  record.grid->setSelection(0, 0, record.table->rowCount() - 1, kColumns - 1);
  Fl::check();
  return record;
}

bool benchCopy(int cells, int rounds) {
  CsvWindow& record = windowWithCells(cells);
  const size_t textBytes = copyTextOfRange(*record.table, {0, 0, record.table->rowCount() - 1, kColumns - 1}).size();
  std::vector<double> times;
  size_t peak = 0;
  for (int round = 0; round < rounds; ++round) {
    // A short text first, so that the toolkit must allocate its copy anew
    // each time, as for the first large copy.
    putClipboardText("x");
    const size_t before = heapNow;
    heapPeak = before;
    const double start = wallMilliseconds();
    app.copySelection();
    times.push_back(wallMilliseconds() - start);
    peak = std::max(peak, heapPeak - before);
  }
  std::printf("copy of %d cells: %zu bytes of text; heap peak above the start %zu bytes, twice the text + %lld\n",
              cells, textBytes, peak, static_cast<long long>(peak) - 2 * static_cast<long long>(textBytes));
  const bool fast = report("copy (median)", median(times), 1000, "ms");
  // One text is ours, the other the toolkit's copy, which it keeps.
  const bool small = report("copy: heap peak / text size", static_cast<double>(peak) / textBytes,
                            2.0 + static_cast<double>(kFixedCopyBytes) / textBytes, "x");
  return fast && small;
}

bool benchFill(int cells, int rounds) {
  CsvWindow& record = windowWithCells(cells);
  putClipboardText("hello");
  std::vector<double> times;
  for (int round = 0; round < rounds; ++round) {
    const double start = wallMilliseconds();
    app.paste(true, true);
    times.push_back(wallMilliseconds() - start);
  }
  const bool filled = record.table->getCell(record.table->rowCount() - 1, kColumns - 1) == "hello";
  std::printf("paste into selection of %d cells: %s\n", cells, filled ? "filled" : "NOT FILLED");
  return report("paste into selection (median)", median(times), 1000, "ms") && filled;
}

// Both sides of the paste benchmark start alike: the rows freed before are
// gone (the release thread would compete with the read) and the freed memory
// is back with the system, so that neither reads into memory that the other
// left warm.
void startCold() {
  waitForBackgroundRelease();
  malloc_trim(0);
}

double readerAlone(const std::string& text, int& rows) {
  MemoryStream stream(text);
  CsvDefinition definition = guessCsvDefinition(stream).definition;
  definition.encoding = kEncodingUtf8;
  CsvRowStore store;
  startCold();
  const double start = wallMilliseconds();
  CsvLineParser().readCsv(stream, store, definition, 0, true);
  const double ms = wallMilliseconds() - start;
  rows = store.rowCount();
  return ms;
}

bool benchPaste(const std::string& path, int rounds) {
  std::ifstream file(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (text.empty()) {
    std::fprintf(stderr, "could not read %s\n", path.c_str());
    return false;
  }
  MemoryStream guessed(text);
  const CsvFormatGuess guess = guessCsvDefinition(guessed);
  std::printf("paste of %zu bytes, guessed delimiter '%c', confidence %.3f%s\n", text.size(),
              guess.definition.delimiter, guess.confidence, guess.confidence < 1 ? " (the dialog is answered)" : "");
  std::vector<double> reader, paste;
  int readerRows = 0;
  int pastedRows = 0;
  for (int round = 0; round < rounds; ++round) {
    reader.push_back(readerAlone(text, readerRows));
    const int index = app.newWindow();
    windows[index].grid->setSelection(0, 0, 0, 0);
    putClipboardText(text);
    Fl::add_timeout(0.01, gui_bench::confirmDialogs);
    startCold();
    const double start = wallMilliseconds();
    app.paste(false, false);
    paste.push_back(wallMilliseconds() - start);
    Fl::remove_timeout(gui_bench::confirmDialogs);
    pastedRows = windows[index].table->rowCount();
    windows[index].modified = false;
    app.closeWindow(index);
    Fl::check();
  }
  std::printf("reader %d rows, paste %d rows\n", readerRows, pastedRows);
  std::printf("%-34s %10.1f ms, best %.1f ms\n", "reader alone (median)", median(reader), best(reader));
  std::printf("%-34s %10.1f ms, best %.1f ms\n", "paste (median)", median(paste), best(paste));
  // The best rounds are shown too: on a shared machine they show the costs
  // with the least disturbance, but one lucky round moves them.
  std::printf("%-34s %10.2f x\n", "paste / reader, best rounds", best(paste) / best(reader));
  return report("paste / reader, medians", median(paste) / median(reader), 1.3, "x") && pastedRows == readerRows;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode != "copy" && mode != "fill" && !(mode == "paste" && argc > 2)) {
    std::fprintf(stderr,
                 "usage: gui_bench_clipboard copy|fill [CELLS] [rounds]\n"
                 "       gui_bench_clipboard paste FILE [rounds]\n");
    return 2;
  }
  app.newWindow();
  Fl::check();
  bool met;
  if (mode == "paste") {
    met = benchPaste(argv[2], argc > 3 ? std::atoi(argv[3]) : 5);
  } else {
    const int cells = argc > 2 ? std::atoi(argv[2]) : 1000000;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
    met = mode == "copy" ? benchCopy(cells, rounds) : benchFill(cells, rounds);
  }
  return met ? 0 : 1;
}
