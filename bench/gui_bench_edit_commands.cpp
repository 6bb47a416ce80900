// The row, column and flag commands on a large file, run as the menus run
// them (undo on, the processing window up, the grid following the table):
// inserting, moving and deleting a column; flagging every row, inverting and
// unflagging; deleting the flagged rows with one row in 13 flagged; and
// checking the consistency of one column. A command that asks is timed from
// the moment its question is answered. Needs a display (run under Xvfb) and
// a temporary HOME.
//
// Goals on the 1 GB file of `gen-csv 1000` (about 13 M rows): a column
// command under 50 ms after the first, each flag command under 1 s with the
// flags of every row under 64 MB, Delete Flagged Rows under 1 s, Check Data
// Consistency under 2 s.
//
// Usage: gui_bench_edit_commands FILE
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "gui_bench_support.h"
#include "table/csv_table.h"
#include "ui/data/consistency_check.h"
#include "ui/data/flag_commands.h"
#include "ui/document/csv_grid.h"
#include "ui/edit/row_column_commands.h"

namespace {

// When the last question of a command was answered.
double answeredAt = 0;

// Answers every question at once with Enter and notes the moment.
void answerAtOnce(void*) {
  Fl_Window* dialog = Fl::modal();
  if (dialog != nullptr && dialog->shown() && dialog != app.processingWindow) {
    Fl::e_keysym = FL_Enter;
    Fl::e_state = 0;
    answeredAt = wallMilliseconds();
    dialog->handle(FL_KEYDOWN);
  }
  Fl::repeat_timeout(0.002, answerAtOnce);
}

// Which part of a command is timed.
enum Span { kWhole, kAfterQuestion, kUntilNotice };

// Milliseconds of one run of command: all of it, from the answer to its
// question to its end, or from its start to its closing notice.
double timeCommand(const std::function<void()>& command, Span span) {
  answeredAt = 0;
  const double start = wallMilliseconds();
  command();
  const double end = wallMilliseconds();
  if (span == kAfterQuestion && answeredAt > 0) return end - answeredAt;
  if (span == kUntilNotice && answeredAt > 0) return answeredAt - start;
  return end - start;
}

bool report(const char* what, double ms, double goalMs) {
  const bool met = ms < goalMs;
  std::printf("%-44s %9.1f ms   (goal < %.0f ms: %s)\n", what, ms, goalMs, met ? "met" : "NOT met");
  return met;
}

// The first run, then the median of the later ones.
bool reportRepeated(const char* what, const std::function<void()>& command, Span span, double goalMs) {
  const double first = timeCommand(command, span);
  std::vector<double> later;
  for (int i = 0; i < 5; ++i) later.push_back(timeCommand(command, span));
  std::printf("%-44s %9.1f ms   (first run)\n", what, first);
  return report((std::string(what) + ", median after").c_str(), median(later), goalMs);
}

bool benchColumns(CsvWindow& record) {
  bool met = true;
  record.grid->setSelection(0, 2, 0, 2);
  met &= reportRepeated(
      "Insert Column Left", [] { addColumn(true); }, kWhole, 50);
  met &= reportRepeated(
      "Move Column(s) Right", [] { moveColumns(true); }, kWhole, 50);
  record.grid->setSelection(0, 3, 0, 3);
  met &= reportRepeated(
      "Delete Column(s)", [] { deleteColumns(); }, kAfterQuestion, 50);
  return met;
}

bool benchFlags(CsvWindow& record) {
  bool met = true;
  CsvTable& table = *record.table;
  record.grid->selectAll();
  met &= report("Flag Selected Row(s), every row", timeCommand(flagSelectedRows, kWhole), 1000);
  const double megabytes = static_cast<double>(table.flaggedRows.memoryBytes()) / (1024.0 * 1024.0);
  std::printf("%-44s %9.2f MB   (goal < 64 MB: %s), %d flags\n", "flags of every row", megabytes,
              megabytes < 64 ? "met" : "NOT met", table.flaggedCount());
  met &= megabytes < 64;
  met &= report("Invert Flagged Row(s), every row to none", timeCommand(invertFlags, kWhole), 1000);
  met &= report("Invert Flagged Row(s), none to every row", timeCommand(invertFlags, kWhole), 1000);
  met &= report("Unflag Row(s), every row", timeCommand(unflagRows, kAfterQuestion), 1000);
  for (int row = 0; row < table.rowCount(); row += 13) table.setRowFlag(row, true);
  const int before = table.rowCount();
  const int flagged = table.flaggedCount();
  met &= report("Delete Flagged Row(s), one row in 13", timeCommand(deleteFlaggedRows, kAfterQuestion), 1000);
  std::printf("%-44s %d of %d rows deleted\n", "", before - table.rowCount(), before);
  met &= before - table.rowCount() == flagged;
  return met;
}

bool benchConsistency(CsvWindow& record) {
  bool met = true;
  for (int col = 0; col < record.table->columnCount(); ++col) {
    record.table->clearFlags();
    record.grid->setSelection(0, col, 0, col);
    const double ms = timeCommand(checkDataConsistency, kUntilNotice);
    const std::string what = "Check Data Consistency, column " + record.table->getHeaderName(col);
    met &= report(what.c_str(), ms, 2000);
  }
  return met;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gui_bench_edit_commands FILE\n");
    return 2;
  }
  const int index = openAndReport(argv[1]);
  if (index < 0) return 1;
  CsvWindow& record = windows[index];
  Fl::add_timeout(0.002, answerAtOnce);
  bool met = benchColumns(record);
  met &= benchFlags(record);
  met &= benchConsistency(record);
  Fl::remove_timeout(answerAtOnce);
  std::printf("all goals: %s\n", met ? "met" : "NOT met");
  return met ? 0 : 1;
}
