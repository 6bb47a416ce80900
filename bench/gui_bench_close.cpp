// Closing the window of a large file, as the close box does, also after a
// sort (Data > Sort: undo snapshot, then the sort), and the end of the
// program after its last window closed. A close is timed until the
// toolkit's next event pass has run (the interface answers again): goal
// under 100 ms. The end is timed in a child process, from the close of its
// last window until the process is gone, its preference files written:
// goal under 0.5 s. Needs a display (run under Xvfb) and a temporary HOME.
//
// Usage: gui_bench_close FILE [column]   (default column 3, sorted by number)
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "gui_bench_support.h"
#include "table/csv_table.h"

namespace {

int sortColumn = 3;

// Opens path into a new window, sorted when asked; its index, or -1.
int openForClosing(const std::string& path, bool sorted) {
  app.newWindow();
  Fl::check();
  const int index = openInWindow(path);
  if (index < 0) return -1;
  CsvWindow& record = windows[index];
  if (sorted) {
    record.pushTableUndo("Sort Table");
    record.table->sortRows(sortColumn, true, kSortNumeric);
  }
  // No save question: the close itself is timed.
  record.modified = false;
  Fl::check();
  return index;
}

// Milliseconds from the close until an event pass after it has run.
double timedClose(int index) {
  const double start = wallMilliseconds();
  app.closeWindow(index);
  Fl::check();
  return wallMilliseconds() - start;
}

double monotonicSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The newest change time of a preference file under $HOME/.fltk, or 0.
double newestPreferenceWrite() {
  const char* home = std::getenv("HOME");
  if (!home) return 0;
  double newest = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(home) + "/.fltk", error)) {
    struct stat info {};
    if (entry.path().extension() == ".prefs" && stat(entry.path().c_str(), &info) == 0) {
      newest = std::max(newest, static_cast<double>(info.st_mtim.tv_sec) + info.st_mtim.tv_nsec / 1e9);
    }
  }
  return newest;
}

// In the child: open (and sort), note the time, close the last window and
// end as the program ends (recent files stored, then the static objects'
// destructors write the preference files).
int endInChild(const std::string& path, bool sorted, int timeOut) {
  const int index = openForClosing(path, sorted);
  if (index < 0) return 1;
  const double closing = monotonicSeconds();
  if (write(timeOut, &closing, sizeof closing) != sizeof closing) return 1;
  close(timeOut);
  app.closeWindow(index);
  app.storeRecentFiles();
  return 0;
}

// -1 when the child failed; else the seconds from its last close to its end.
double timedEnd(const std::string& path, bool sorted, bool& preferencesWritten, int& childResult) {
  int times[2];
  if (pipe(times) != 0) return -1;
  const double wallBefore = static_cast<double>(std::time(nullptr));
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    close(times[0]);
    childResult = endInChild(path, sorted, times[1]);
    return -2;  // the child returns from main
  }
  close(times[1]);
  double closing = 0;
  const bool got = read(times[0], &closing, sizeof closing) == sizeof closing;
  close(times[0]);
  int status = 0;
  waitpid(child, &status, 0);
  const double ended = monotonicSeconds();
  preferencesWritten = newestPreferenceWrite() >= wallBefore;
  if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return ended - closing;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gui_bench_close FILE [column]\n");
    return 2;
  }
  const std::string path = argv[1];
  if (argc > 2) sortColumn = std::atoi(argv[2]);
  bool met = true;
  // The ends first, in children that share nothing with the timing below.
  for (const bool sorted : {false, true}) {
    bool written = false;
    int childResult = 0;
    const double seconds = timedEnd(path, sorted, written, childResult);
    if (seconds == -2) return childResult;
    if (seconds < 0) {
      std::fprintf(stderr, "the child run failed\n");
      return 1;
    }
    std::printf("end after the last window closed%s: %.0f ms, preference files %s\n", sorted ? " (after a sort)" : "",
                seconds * 1000, written ? "written" : "NOT written");
    met = met && seconds < 0.5 && written;
  }
  for (const bool sorted : {false, true}) {
    const int index = openForClosing(path, sorted);
    if (index < 0) return 1;
    const double ms = timedClose(index);
    std::printf("close%s: the interface answers after %.1f ms\n", sorted ? " after a sort" : "", ms);
    met = met && ms < 100;
  }
  std::printf("goal (close under 100 ms, end under 500 ms, preferences written): %s\n", met ? "met" : "NOT met");
  return met ? 0 : 1;
}
