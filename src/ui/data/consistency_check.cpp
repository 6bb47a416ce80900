/*
 * Checks one column of the current document for inconsistent rows, flags them through the table
 * and tells the user how many there were. Without a current document nothing happens.
 */
#include "ui/data/consistency_check.h"

#include <string>
#include <vector>

#include "table/csv_table.h"
#include "ui/document/csv_grid.h"
#include "ui/document/csv_window.h"
#include "ui/document/document_command.h"

namespace {

void checkColumnOf(CsvWindow& record) {
  const std::vector<int> s = record.grid->getSelection();
  const int columns = record.table->columnCount();
  // Both column entries must lie in the table: with three columns, 0 to 2 pass and 3 is refused.
  if (s[1] < 0 || s[3] < 0 || s[1] >= columns || s[3] >= columns) {
    showNotice("Info", "No column selected!", "OK");
    return;
  }
  int found = 0;
  {
    // The inner block ends the operation before the redraw and the notice.
    LongOperation operation(record, "Checking data consistency ...");
    found = record.table->flagInconsistentRows(s[1]);
  }
  record.grid->redraw();
  showNotice("Info",
             found != 0 ? std::to_string(found) + " inconsistent row(s) were found and flagged."
                        : "No inconsistent rows were found.",
             "OK");
}

}  // namespace

void checkDataConsistency() {
  if (CsvWindow* record = currentDocument()) checkColumnOf(*record);
}

void checkDataConsistencyCB(Fl_Widget*, void*) { checkDataConsistency(); }
