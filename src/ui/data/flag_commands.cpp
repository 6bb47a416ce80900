/*
 * Sets, clears and inverts the row flags of a document's table and deletes the flagged rows. Each
 * public function fetches the current document, does nothing when there is none, and otherwise
 * hands it to the matching helper. The helpers change the table in a block that holds a
 * LongOperation and repaint after that block has ended. Unflagging and deleting count the flags
 * and ask first, so they can return before the table is touched.
 */
#include "ui/data/flag_commands.h"

#include <FL/Fl.H>

#include <algorithm>
#include <string>
#include <vector>

#include "table/csv_table.h"
#include "ui/document/csv_grid.h"
#include "ui/document/csv_window.h"
#include "ui/document/document_command.h"

namespace {

const char* const kNoFlaggedRows = "There are no flagged rows.";

void showFlags(CsvWindow& record) {
  record.grid->redraw();
  Fl::check();
}

// The count of flagged rows, after telling the user when there are none.
int flaggedRowsOrNotice(const CsvWindow& record) {
  const int count = record.table->flaggedCount();
  if (count == 0) showNotice("Info", kNoFlaggedRows, "Okay");
  return count;
}

void flagSelectedRowsOf(CsvWindow& record) {
  const std::vector<int> s = record.grid->getSelection();
  // Without a selection (edges of -1) no row outside the table gets a flag.
  const int top = std::max(s[0], 0);
  // In a table of 10 rows a selection of rows 8 to 14 is cut to 8 to 9. With edges of -1, top
  // becomes 0 while bottom stays -1, which is an empty range.
  const int bottom = std::min(s[2], record.table->rowCount() - 1);
  {
    LongOperation operation(record, "Flagging rows ...");
    record.table->setRowFlags(top, bottom, true);
  }
  showFlags(record);
}

void unflagRowsOf(CsvWindow& record) {
  const int count = flaggedRowsOrNotice(record);
  if (count == 0) return;
  if (!askYesNo("Confirm", "Really unflag " + std::to_string(count) + " row(s)?")) return;
  {
    LongOperation operation(record, "Unflagging rows ...");
    record.table->clearFlags();
  }
  showFlags(record);
}

void invertFlagsOf(CsvWindow& record) {
  {
    LongOperation operation(record, "Inverting flagged rows ...");
    record.table->invertFlags();
  }
  showFlags(record);
}

// After rows went, the selection stays on rows the table still has.
void keepSelectionInTable(CsvWindow& record) {
  std::vector<int> s = record.grid->getSelection();
  const int lastRow = record.table->rowCount() - 1;
  if (s[2] <= lastRow) return;
  // With 60 rows left, a selection of rows 50 to 80 becomes 50 to 59, and one of 70 to 80 becomes
  // row 59 alone. The columns stay because only rows were deleted.
  record.grid->setSelection(std::min(s[0], lastRow), s[1], lastRow, s[3]);
}

void deleteFlaggedRowsOf(CsvWindow& record) {
  const int count = flaggedRowsOrNotice(record);
  if (count == 0) return;
  if (!askYesNo("Confirm", "Really delete " + std::to_string(count) + " flagged row(s)?")) return;
  finishInlineEdit(record);
  forgetSearchHit();
  {
    LongOperation operation(record, "Deleting flagged rows ...");
    // Pushed while the flagged rows are still in the table; after the deletion there would be
    // nothing left to bring them back from.
    record.pushTableUndo("Delete Flagged Rows");
    record.table->deleteFlaggedRows();
    markChanged(record);
    keepSelectionInTable(record);
  }
  refreshGrid(record);
}

}  // namespace

void flagSelectedRows() {
  if (CsvWindow* record = currentDocument()) flagSelectedRowsOf(*record);
}

void unflagRows() {
  if (CsvWindow* record = currentDocument()) unflagRowsOf(*record);
}

void invertFlags() {
  if (CsvWindow* record = currentDocument()) invertFlagsOf(*record);
}

void deleteFlaggedRows() {
  if (CsvWindow* record = currentDocument()) deleteFlaggedRowsOf(*record);
}
