/*
 * Fills one undo entry, either with a single cell's old text and position or with the table's
 * rows, header names, flags and selection, and numbers it from a program-wide counter.
 */
#include "ui/edit/undo_state.h"

#include "table/csv_table.h"

int undoCounter = 1;

// The first entry gets 2; numbers are not reused after an undo.
UndoState::UndoState() : entryId(++undoCounter) {}

void UndoState::setCellEdit(const std::string& oldText, int row, int col, bool withHeaderRow, const std::string& what) {
  entryId = undoCounter;
  entryKind = kCellEdit;
  oldCellText = oldText;
  rowIndex = row;
  column = col;
  headerRow = withHeaderRow;
  text = what;
}

void UndoState::setSnapshot(const CsvTable* table, const std::string& what) {
  entryId = undoCounter;
  entryKind = kSnapshot;
  storedRows = table->rowStore();
  names = table->headerNames;
  text = what;
  headerRow = table->hasHeaderRow();
  flags = table->flaggedRows;
  selectedCells = {table->selectionTop, table->selectionLeft, table->selectionBottom, table->selectionRight};
}
