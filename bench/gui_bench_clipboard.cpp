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
//  foreign: FILE put on the clipboard by another program (xclip), then
//         Edit > Paste, against this program's own paste of the same text.
//         Goals: the pasted cells are those of File > Open of FILE, and the
//         paste takes at most 2 times the own paste.
// Needs a display (run under Xvfb), xclip and a temporary HOME.
//
// Usage: gui_bench_clipboard copy|fill [CELLS] [rounds]   (default 1000000, 3)
//        gui_bench_clipboard paste|foreign FILE [rounds]  (default 5, 3)
#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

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
#include "ui/edit/x11_selection.h"

extern char** environ;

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

double statusMegabytes(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(std::string(key).size())) / 1024.0;
  }
  return 0;
}

// Starts the peak resident size anew from the resident size now, which it returns.
double resetPeakResident() {
  std::ofstream("/proc/self/clear_refs") << "5";
  return statusMegabytes("VmRSS:");
}

std::string fileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Edit > Paste into the top-left cell of a new window; the time it took.
// The window stays open: its index goes to index.
double timedPaste(int& index) {
  index = app.newWindow();
  windows[index].grid->setSelection(0, 0, 0, 0);
  Fl::add_timeout(0.01, gui_bench::confirmDialogs);
  startCold();
  const double start = wallMilliseconds();
  app.paste(false, false);
  const double ms = wallMilliseconds() - start;
  Fl::remove_timeout(gui_bench::confirmDialogs);
  return ms;
}

void closeDocument(int index) {
  windows[index].modified = false;
  app.closeWindow(index);
  Fl::check();
}

// xclip holding path's text on the clipboard until it is stopped; its pid, or -1.
pid_t startXclip(const std::string& path) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const char* argv[] = {"xclip", "-i", "-selection", "clipboard", "-quiet", path.c_str(), nullptr};
  pid_t pid = -1;
  if (posix_spawnp(&pid, "xclip", &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  // xclip reads the whole file before it takes the clipboard.
  const double deadline = wallMilliseconds() + 120000;
  while (pid > 0 && clipboardHolder() != ClipboardHolder::kAnotherProgram && wallMilliseconds() < deadline) {
    Fl::wait(0.05);
  }
  return pid;
}

void stopXclip(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

std::vector<std::string> rowOf(const CsvTable& table, int row) {
  if (!table.hasHeaderRow()) return table.getRowCells(row);
  return row == 0 ? table.headerNames : table.getRowCells(row - 1);
}

// The cells of both tables, the header row counted as a row.
bool sameCells(const CsvTable& a, const CsvTable& b) {
  const int rows = a.rowCount() + (a.hasHeaderRow() ? 1 : 0);
  if (rows != b.rowCount() + (b.hasHeaderRow() ? 1 : 0) || a.columnCount() != b.columnCount()) return false;
  for (int row = 0; row < rows; ++row) {
    if (rowOf(a, row) != rowOf(b, row)) return false;
  }
  return true;
}

bool benchForeign(const std::string& path, int rounds) {
  std::vector<double> own, foreign;
  int index = -1;
  {
    const std::string text = fileText(path);
    if (text.empty()) {
      std::fprintf(stderr, "could not read %s\n", path.c_str());
      return false;
    }
    std::printf("paste of %zu bytes from another program and from this one\n", text.size());
    for (int round = 0; round < rounds; ++round) {
      putClipboardText(text);
      own.push_back(timedPaste(index));
      closeDocument(index);
    }
  }
  putClipboardText("x");
  std::vector<double> receipt;
  for (int round = 0; round < rounds; ++round) {
    const pid_t xclip = startXclip(path);
    // The receipt alone first: what the transfer costs, against the whole paste.
    startCold();
    const double before = resetPeakResident();
    const double start = wallMilliseconds();
    const size_t received = takeClipboardText().view().size();
    receipt.push_back(wallMilliseconds() - start);
    // The text once, plus the pieces the reader holds, the display
    // library's buffers included.
    if (round == 0) {
      std::printf("received %zu bytes, peak resident memory above the start %.3f times the text\n", received,
                  (statusMegabytes("VmHWM:") - before) * 1048576.0 / static_cast<double>(received));
    }
    foreign.push_back(timedPaste(index));
    stopXclip(xclip);
    if (round + 1 < rounds) closeDocument(index);
  }
  const int opened = openInWindow(path);
  const bool same = opened >= 0 && sameCells(*windows[opened].table, *windows[index].table);
  std::printf("pasted %d rows x %d columns: %s\n", windows[index].table->rowCount(),
              windows[index].table->columnCount(), same ? "the cells of opening the file" : "NOT THE CELLS OF OPENING");
  std::printf("%-34s %10.1f ms, best %.1f ms\n", "own paste (median)", median(own), best(own));
  std::printf("%-34s %10.1f ms, best %.1f ms\n", "another program's (median)", median(foreign), best(foreign));
  std::printf("%-34s %10.1f ms, best %.1f ms\n", "its receipt alone (median)", median(receipt), best(receipt));
  return report("another program's / own, medians", median(foreign) / median(own), 2.0, "x") && same;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode != "copy" && mode != "fill" && !((mode == "paste" || mode == "foreign") && argc > 2)) {
    std::fprintf(stderr,
                 "usage: gui_bench_clipboard copy|fill [CELLS] [rounds]\n"
                 "       gui_bench_clipboard paste|foreign FILE [rounds]\n");
    return 2;
  }
  app.newWindow();
  Fl::check();
  bool met;
  if (mode == "paste") {
    met = benchPaste(argv[2], argc > 3 ? std::atoi(argv[3]) : 5);
  } else if (mode == "foreign") {
    met = benchForeign(argv[2], argc > 3 ? std::atoi(argv[3]) : 3);
  } else {
    const int cells = argc > 2 ? std::atoi(argv[2]) : 1000000;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
    met = mode == "copy" ? benchCopy(cells, rounds) : benchFill(cells, rounds);
  }
  return met ? 0 : 1;
}
