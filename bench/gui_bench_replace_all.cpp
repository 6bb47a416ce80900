// Replace All of a plain word over a whole large file, as the Find and
// Replace window runs it (undo snapshot, processing window, progress in the
// window's status line every 5000 cells, an event pass with each report),
// and Flag Matching Rows over the same table. Reports the time, how many
// progress texts were shown and the longest stretch without an event pass
// (how long the interface could not answer). Goal: Replace All under 10 s.
// Needs a display (run under Xvfb) and a temporary HOME.
//
// Usage: gui_bench_replace_all FILE [word] [replacement]   (default tango TANGO)
#include <FL/Fl_Box.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Input.H>

#include <algorithm>
#include <cstdio>
#include <string>

#include "gui_bench_support.h"
#include "ui/data/find_window.h"
#include "ui/document/csv_grid.h"

namespace {

// Watches the event passes and the progress texts while a command runs.
struct PassWatch {
  double last = 0;
  double longestGap = 0;
  long passes = 0;
  long progressTexts = 0;
  std::string lastText;

  static void seen(void* data) {
    auto* watch = static_cast<PassWatch*>(data);
    const double now = wallMilliseconds();
    if (watch->last > 0) watch->longestGap = std::max(watch->longestGap, now - watch->last);
    watch->last = now;
    ++watch->passes;
    const char* label = app.findStatusBox->label();
    const std::string text = label ? label : "";
    if (text != watch->lastText && text.rfind("Processed ", 0) == 0) ++watch->progressTexts;
    watch->lastText = text;
  }
};

double timed(void (*command)(Fl_Widget*, void*), void* data, PassWatch& watch) {
  watch = PassWatch{};
  Fl::add_check(PassWatch::seen, &watch);
  const double start = wallMilliseconds();
  watch.last = start;
  command(nullptr, data);
  const double elapsed = wallMilliseconds() - start;
  Fl::remove_check(PassWatch::seen, &watch);
  return elapsed;
}

void report(const char* what, double ms, const PassWatch& watch) {
  std::printf("%s: %.0f ms, %ld event passes, %ld progress texts, longest stretch without one %.0f ms; %s\n", what, ms,
              watch.passes, watch.progressTexts, watch.longestGap, app.findStatusBox->label());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gui_bench_replace_all FILE [word] [replacement]\n");
    return 2;
  }
  const std::string word = argc > 2 ? argv[2] : "tango";
  const std::string replacement = argc > 3 ? argv[3] : "TANGO";
  const int index = openAndReport(argv[1]);
  if (index < 0) return 1;
  CsvWindow& record = windows[index];
  record.grid->setSelection(0, 0, 0, 0);
  app.findWindow->show();
  app.findInput->value(word.c_str());
  app.replaceInput->value(replacement.c_str());
  Fl::check();

  PassWatch watch;
  const double replaceMs = timed(matchAllCB, reinterpret_cast<void*>(0), watch);
  report("Replace All", replaceMs, watch);
  app.findInput->value(replacement.c_str());
  const double flagMs = timed(matchAllCB, reinterpret_cast<void*>(1), watch);
  report("Flag Matching Rows", flagMs, watch);
  const bool met = replaceMs < 10000;
  std::printf("goal (Replace All < 10 s): %s\n", met ? "met" : "NOT met");
  return met ? 0 : 1;
}
