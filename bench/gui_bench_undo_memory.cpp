// Memory held by the undo history: opens FILE as File > Open does, then runs
// whole-table commands, each with its undo snapshot taken first as the
// commands take it, and reports the resident memory after opening and after
// every command. Goal: after ten commands less than twice the memory held
// after opening. Needs a display (run under Xvfb).
//
// Usage: gui_bench_undo_memory FILE [COMMANDS]
//   COMMANDS: one letter per command, default "crscrscrsc":
//   c inserts a column, r deletes a row, s sorts by column 1, m moves a column right.
#include <cstdio>
#include <string>

#include "gui_bench_support.h"
#include "table/csv_table.h"
#include "ui/document/csv_grid.h"

namespace {

// One whole-table command the way the commands record it: snapshot first,
// then the change, the modified mark and the grid.
bool runCommand(CsvWindow& record, char command, std::string& name) {
  CsvTable& table = *record.table;
  switch (command) {
    case 'c':
      name = "insert column";
      record.pushTableUndo("Add column");
      table.addColumn(0, true);
      break;
    case 'r':
      name = "delete row";
      record.pushTableUndo("Delete Row(s)");
      table.deleteRows(1, 1);
      break;
    case 's':
      name = "sort";
      record.pushTableUndo("Sort Table");
      table.sortRows(1, true, kSortText);
      break;
    case 'm':
      name = "move column";
      record.pushTableUndo("Move Column(s)");
      table.moveColumns(0, 0, true);
      break;
    default:
      return false;
  }
  record.setModified(true);
  record.updateGridSize();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gui_bench_undo_memory FILE [COMMANDS]\n");
    return 2;
  }
  const std::string commands = argc > 2 ? argv[2] : "crscrscrsc";
  app.newWindow();
  Fl::check();
  const double before = residentMegabytes();
  const double open0 = wallMilliseconds();
  const int index = openInWindow(argv[1]);
  if (index < 0) return 1;
  CsvWindow& record = windows[index];
  const double opened = residentMegabytes();
  std::printf("opened %d rows x %d columns in %.1f s; resident %.0f MiB (%.0f MiB before)\n", record.table->rowCount(),
              record.table->columnCount(), (wallMilliseconds() - open0) / 1000, opened, before);
  double last = opened;
  for (char command : commands) {
    std::string name;
    const double t0 = wallMilliseconds();
    if (!runCommand(record, command, name)) {
      std::fprintf(stderr, "unknown command '%c'\n", command);
      return 2;
    }
    last = residentMegabytes();
    std::printf("%-14s %7.0f ms  resident %6.0f MiB  (%.2f x opened)  history %zu\n", name.c_str(),
                wallMilliseconds() - t0, last, last / opened, record.undoHistory.size());
  }
  const bool met = last < 2 * opened;
  std::printf("goal (after the commands < 2 x opened): %s (%.2f x)\n", met ? "met" : "NOT met", last / opened);
  return met ? 0 : 1;
}
