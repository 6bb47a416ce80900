// Data > Sort from the "Sort By" window on a large file: the window answered
// as a user does (column, "String (ignore case)", "Sort"), then the whole
// command: modified mark, processing window, undo snapshot, the sort with
// its event passes, the grid redrawn. Reports the time from the click on
// "Sort" until the command returns, how often the toolkit got an event pass
// during it and the longest stretch without one. Needs a display (run under
// Xvfb) and a temporary HOME. Goal: under 6 s on the 1 GB file of
// `bench/gen-csv 1000 FILE --mixed-names`, column 1 (the names).
//
// Usage: gui_bench_sort_dialog FILE [column] [rounds]   (default 1, 3 rounds)
#include <FL/Fl_Choice.H>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui_bench_support.h"
#include "table/csv_table.h"
#include "ui/app/model_bridge.h"
#include "ui/document/csv_grid.h"

namespace {

struct SortRun {
  int column = 1;
  double clickedAt = -1;
  std::vector<double> passes;  // times of the event passes after the click
};

SortRun run;

void notePass(void*) {
  if (run.clickedAt >= 0) run.passes.push_back(wallMilliseconds());
}

// Answers the Sort window once it is up: the column, text ignoring case, "Sort".
void answerSortWindow(void*) {
  Fl_Window* dialog = Fl::modal();
  if (dialog != app.sortWindow || !dialog->shown()) {
    Fl::repeat_timeout(0.05, answerSortWindow);
    return;
  }
  Fl_Choice* choices[3] = {};
  My_Fl_Button* sort = nullptr;
  int found = 0;
  for (int i = 0; i < dialog->children(); ++i) {
    if (auto* choice = dynamic_cast<Fl_Choice*>(dialog->child(i)); choice && found < 3) choices[found++] = choice;
    if (auto* button = dynamic_cast<My_Fl_Button*>(dialog->child(i))) sort = button;
  }
  if (found < 3 || sort == nullptr) {
    dialog->hide();
    return;
  }
  choices[0]->value(run.column);
  choices[1]->value(0);
  choices[2]->value(kSortTextIgnoreCase);
  run.clickedAt = wallMilliseconds();
  sort->do_callback();
}

double longestGap(const std::vector<double>& times, double start, double end) {
  double gap = 0;
  double last = start;
  for (double t : times) {
    gap = std::max(gap, t - last);
    last = t;
  }
  return std::max(gap, end - last);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gui_bench_sort_dialog FILE [column] [rounds]\n");
    return 2;
  }
  run.column = argc > 2 ? std::atoi(argv[2]) : 1;
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
  installModelHooks();
  const int index = openInWindow(argv[1]);
  if (index < 0) return 1;
  CsvWindow& record = windows[index];
  // One snapshot per round would pile up copies of the rows; the first
  // round's is enough to show what the command costs.
  std::printf("table of %d rows, %d columns; sorting column %d (%s), text ignoring case\n", record.table->rowCount(),
              record.table->columnCount(), run.column, record.table->getHeaderName(run.column).c_str());
  Fl::add_check(notePass);
  std::vector<double> times, gaps;
  for (int round = 0; round < rounds; ++round) {
    run.clickedAt = -1;
    run.passes.clear();
    Fl::add_timeout(0.05, answerSortWindow);
    app.sortDialog(run.column);
    const double end = wallMilliseconds();
    if (run.clickedAt < 0) {
      std::fprintf(stderr, "the Sort window was not answered\n");
      return 1;
    }
    times.push_back(end - run.clickedAt);
    gaps.push_back(longestGap(run.passes, run.clickedAt, end));
    std::printf("round %d: %.0f ms, %zu event passes, longest stretch without one %.0f ms, %zu undo entries\n",
                round + 1, times.back(), run.passes.size(), gaps.back(), record.undoHistory.size());
    record.discardLastUndo();
  }
  Fl::remove_check(notePass);
  const double result = median(times);
  std::printf("Sort from the dialog: median %.0f ms; longest stretch without an event pass %.0f ms\n", result,
              *std::max_element(gaps.begin(), gaps.end()));
  const bool met = result < 6000.0;
  std::printf("goal (under 6 s): %s\n", met ? "met" : "NOT met");
  record.modified = false;
  return met ? 0 : 1;
}
