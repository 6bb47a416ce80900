// Resident memory given back by closing windows: the process's resident
// memory before the opens and after the closes (the background release
// done), for COUNT windows of FILE open at once (each but the first a copy
// of FILE in a temporary folder beside it, so that each opens a window of
// its own), then for LOOPS rounds of one open and close. Goals: after the
// closes within 150 MB of the start for one window, within 200 MB for ten;
// each close under 100 ms; the loop's last round no more than 50 MB above
// its first. Needs a display (run under Xvfb) and a temporary HOME.
//
// Usage: gui_bench_close_memory FILE [COUNT [LOOPS]]   (defaults 1 and 30)
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "gui_bench_support.h"
#include "table/threads/background_release.h"

namespace {
// Paths of count copies of path (path itself first); empty on failure. The
// program opens a file only once (a hard link is the same file).
std::vector<std::string> copiesOf(const std::string& path, int count, const std::string& folder) {
  std::vector<std::string> paths{path};
  for (int i = 1; i < count; ++i) {
    const std::string copy = folder + "/copy" + std::to_string(i) + ".csv";
    std::error_code error;
    if (!std::filesystem::copy_file(path, copy, error)) return {};
    paths.push_back(copy);
  }
  return paths;
}

// Opens every path into a window of its own; their indices, or empty.
std::vector<int> openAll(const std::vector<std::string>& paths) {
  std::vector<int> indices;
  for (const std::string& path : paths) {
    app.newWindow();
    Fl::check();
    const int index = openInWindow(path);
    if (index < 0) return {};
    windows[index].modified = false;
    indices.push_back(index);
  }
  return indices;
}

// Closes the windows; the slowest close in ms (until an event pass ran).
double closeAll(const std::vector<int>& indices) {
  double slowest = 0;
  for (const int index : indices) {
    const double start = wallMilliseconds();
    app.closeWindow(index);
    Fl::check();
    slowest = std::max(slowest, wallMilliseconds() - start);
  }
  waitForBackgroundRelease();
  return slowest;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gui_bench_close_memory FILE [COUNT [LOOPS]]\n");
    return 2;
  }
  const std::string path = argv[1];
  const int count = argc > 2 ? std::max(1, std::min(std::atoi(argv[2]), kMaxWindows)) : 1;
  const int loops = argc > 3 ? std::max(1, std::atoi(argv[3])) : 30;
  const std::string folder =
      std::filesystem::path(path).parent_path().string() + "/close-memory-" + std::to_string(getpid());
  std::filesystem::create_directories(folder);
  const std::vector<std::string> paths = copiesOf(path, count, folder);
  bool met = !paths.empty();

  Fl::check();
  const double before = residentMegabytes();
  const std::vector<int> indices = met ? openAll(paths) : std::vector<int>();
  met = met && !indices.empty();
  const double open = residentMegabytes();
  const double slowest = met ? closeAll(indices) : 0;
  const double after = residentMegabytes();
  std::printf(
      "%d window(s): resident %.0f MB before, %.0f MB open, %.0f MB after the closes (+%.0f MB); slowest "
      "close %.1f ms\n",
      count, before, open, after, after - before, slowest);
  met = met && after - before <= (count >= 10 ? 200 : 150) && slowest < 100;

  double first = 0;
  double last = 0;
  bool opens = !indices.empty();
  for (int round = 0; opens && round < loops; ++round) {
    const std::vector<int> one = openAll({path});
    opens = !one.empty();
    closeAll(one);
    last = residentMegabytes();
    if (round == 0) first = last;
  }
  std::printf("%d rounds of open and close: resident %.0f MB after the first, %.0f MB after the last\n", loops, first,
              last);
  met = met && opens && last - first <= 50;
  std::filesystem::remove_all(folder);
  std::printf("goal (memory given back, close under 100 ms, no growth): %s\n", met ? "met" : "NOT met");
  return met ? 0 : 1;
}
