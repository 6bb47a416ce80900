/*
 * Moves the selection to a flagged row before or after the current one: the table finds the row,
 * and this code selects and shows a single cell in it.
 */
#include "ui/view/flagged_row_jumps.h"

#include <algorithm>
#include <vector>

#include "table/csv_table.h"
#include "ui/document/csv_grid.h"
#include "ui/document/csv_window.h"
#include "ui/document/document_command.h"

namespace {

void jumpIn(CsvWindow& record, bool next) {
  const CsvTable& table = *record.table;
  const std::vector<int> s = record.grid->getSelection();
  if (table.flaggedCount() == 0) {
    showNotice("Information", "No flagged rows found.", "Okay");
    return;
  }
  const int target = next ? table.nextFlaggedRow(s[0]) : table.previousFlaggedRow(s[0]);
  if (target < 0 || target >= table.rowCount()) return;
  // A negative left column names no cell, so column 0 takes its place.
  const int col = std::max(s[1], 0);
  record.grid->setSelection(target, col, target, col);
  record.grid->scrollToCell(target, col);
  record.updateSelectionStatus();
}

}  // namespace

void jumpToFlaggedRow(bool next) {
  if (CsvWindow* record = currentDocument()) jumpIn(*record, next);
}
