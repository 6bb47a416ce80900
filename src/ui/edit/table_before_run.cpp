/*
 * Saves a window's table and marks on construction and puts them back in restore, using the undo
 * history's snapshot form without adding an entry to the history.
 */
#include "ui/edit/table_before_run.h"

#include "table/csv_table.h"
#include "ui/document/csv_window.h"
#include "ui/edit/undo_history.h"

TableBeforeRun::TableBeforeRun(CsvWindow& record)
    : record_(record),
      historyLength_(record.undoHistory.size()),
      modified_(record.isModified()),
      modifiedWhileUndoOff_(record.modifiedWhileUndoOff),
      hasContent_(record.hasContent()) {
  // The snapshot takes the selection from the table's fields, so they must be current first.
  keepSelectionInTable(record);
  snapshot_.setSnapshot(record.table, "");
}

void TableBeforeRun::restore() {
  restoreTableSnapshot(record_, snapshot_);
  while (record_.undoHistory.size() > historyLength_) record_.discardLastUndo();
  record_.setModified(modified_);
  record_.modifiedWhileUndoOff = modifiedWhileUndoOff_;
  record_.setHasContent(hasContent_);
  record_.updateSelectionStatus(false);
}
