// A macro that reads but never writes, run from the macro window on a large
// file: the whole-table undo snapshot taken before the run and withdrawn
// after it share the rows, so they cost next to nothing whatever the size.
// Times the snapshot and its withdrawal on their own (as the run takes
// them) and the whole Execute of a short reading script. Goal: the
// snapshot under 10 ms. Needs a display (run under Xvfb) and a temporary
// HOME.
//
// Usage: gui_bench_macro_snapshot FILE
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>
#include <FL/Fl_Text_Editor.H>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "gui_bench_support.h"
#include "ui/document/csv_grid.h"
#include "ui/macro/macro_window.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gui_bench_macro_snapshot FILE\n");
    return 2;
  }
  const int index = openAndReport(argv[1]);
  if (index < 0) return 1;
  CsvWindow& record = windows[index];
  record.grid->setSelection(0, 0, 9, 3);

  std::vector<double> snapshots, withdrawals;
  for (int i = 0; i < 15; ++i) {
    const double t0 = wallMilliseconds();
    record.pushTableUndo("Execute Macro");
    const double t1 = wallMilliseconds();
    record.discardLastUndo();
    const double t2 = wallMilliseconds();
    snapshots.push_back(t1 - t0);
    withdrawals.push_back(t2 - t1);
  }

  // The Execute button's own path, with an editor and output pane of its own.
  Fl_Window window(400, 300);
  Fl_Text_Buffer script, output;
  Fl_Text_Editor editor(0, 0, 400, 150);
  Fl_Text_Display pane(0, 150, 400, 150);
  window.end();
  editor.buffer(&script);
  pane.buffer(&output);
  script.text("var n = 0; for (var r = ROWMIN; r <= ROWMAX; ++r) n += getString(r, 0).length; println(n);");
  MacroRunRefs refs{&editor, &pane, &script};
  std::vector<double> runs;
  for (int i = 0; i < 5; ++i) {
    const double t0 = wallMilliseconds();
    executeMacroCB(nullptr, &refs);
    runs.push_back(wallMilliseconds() - t0);
  }
  const double snapshot = median(snapshots);
  std::printf("snapshot: median %.3f ms, max %.3f ms\n", snapshot,
              *std::max_element(snapshots.begin(), snapshots.end()));
  std::printf("withdrawal: median %.3f ms, max %.3f ms\n", median(withdrawals),
              *std::max_element(withdrawals.begin(), withdrawals.end()));
  std::printf("Execute of a reading macro: median %.1f ms; undo entries left %zu, modified %s\n", median(runs),
              record.undoHistory.size(), record.isModified() ? "yes" : "no");
  const bool met = snapshot < 10.0;
  std::printf("goal (snapshot < 10 ms): %s\n", met ? "met" : "NOT met");
  return met ? 0 : 1;
}
