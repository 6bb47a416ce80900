// Filling the Column choice of the Sort, Split Column and Merge Columns
// windows for wide tables: one literal item per header name. Needs a display
// (run under Xvfb). Goal: a choice of 100000 columns in under a second.
//
// Usage: gui_bench_column_choice [columns...]   (default 1000 20000 100000 1000000)
#include <FL/Fl_Choice.H>
#include <FL/Fl_Window.H>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui_bench_support.h"
#include "ui/widgets/column_choice.h"

int main(int argc, char** argv) {
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {1000, 20000, 100000, 1000000};
  bool met = true;
  for (const int columns : sizes) {
    std::vector<std::string> names;
    // Names that the menus would read as syntax, and repeats, as real headers have.
    for (int c = 0; c < columns; ++c)
      names.push_back(c % 7 == 0 ? "a/b|" + std::to_string(c % 50) : "name " + std::to_string(c));
    Fl_Window window(300, 100);
    const double t0 = wallMilliseconds();
    Fl_Choice* choice = addLiteralChoice(10, 10, 120, 25, "Column: ", names, columns - 1, FL_BLACK);
    const double elapsed = wallMilliseconds() - t0;
    window.end();
    std::printf("%d columns: %.0f ms, %d items, chosen %d\n", columns, elapsed, choice->size() - 1, choice->value());
    if (columns <= 100000 && elapsed >= 1000) met = false;
  }
  std::printf("goal (100000 columns under 1 s): %s\n", met ? "met" : "NOT met");
  return met ? 0 : 1;
}
