// The undo history of a document window and its menu commands.
#include "ui/edit/undo_history.h"

#include <FL/Fl.H>
#include <FL/Fl_Light_Button.H>

#include <utility>

#include "table/csv_table.h"
#include "ui/app/csv_application.h"
#include "ui/document/csv_grid.h"
#include "ui/document/csv_window.h"
#include "ui/document/document_command.h"
#include "ui/view/header_row_switch.h"

namespace {

// savedUndoId of a history without entries.
constexpr int kEmptyHistoryId = -1;
// savedUndoId once the saved state has left the history: no undo step can
// bring the table back to it, so none may clear the modified mark. Entry
// ids are never negative.
constexpr int kSavedStateLost = -2;

int newestId(const std::deque<UndoState>& history) { return history.empty() ? kEmptyHistoryId : history.back().id(); }

}  // namespace

// Must run while the header setting is still the one that row and col were counted under, because
// the entry stores that setting for restoreCell.
void CsvWindow::pushCellUndo(const std::string& previousText, int row, int col, const std::string& description) {
  if (undoDisabled) return;
  UndoState entry;
  entry.setCellEdit(previousText, row, col, table->hasHeaderRow(), description);
  undoHistory.push_back(std::move(entry));
}

void keepSelectionInTable(CsvWindow& record) {
  const std::vector<int> selection = record.grid->getSelection();
  record.table->selectionTop = selection[0];
  record.table->selectionLeft = selection[1];
  record.table->selectionBottom = selection[2];
  record.table->selectionRight = selection[3];
}

void CsvWindow::pushTableUndo(const std::string& description) {
  if (undoDisabled) return;
  // setSnapshot reads the selection from the table, not from the grid.
  keepSelectionInTable(*this);
  UndoState entry;
  entry.setSnapshot(table, description);
  undoHistory.push_back(std::move(entry));
}

void restoreTableSnapshot(CsvWindow& record, const UndoState& entry) {
  CsvTable* table = record.table;
  table->setRows(entry.rows());
  table->headerNames = entry.headerNames();
  table->flaggedRows = entry.flaggedRows();
  const std::vector<int> s = entry.selection();
  // A selection without four values leaves the grid's own in place.
  if (s.size() == 4) record.grid->setSelection(s[0], s[1], s[2], s[3]);
  table->syncHeaderCount();
  record.grid->cols(table->columnCount());
  record.grid->rows(table->rowCount());
  record.grid->redraw();
  // The rows and header names already come from the entry, so the flag is set directly here
  // instead of through switchHeaderRow, and the button follows it.
  if (table->hasHeaderRow() != entry.hasHeaderRow()) {
    table->setHasHeaderRow(entry.hasHeaderRow());
    record.headerButton->value(entry.hasHeaderRow() ? 1 : 0);
  }
  record.headerButton->redraw();
}

namespace {

void restoreCell(CsvWindow& record, const UndoState& entry) {
  // Row and column address the cell under the header setting of the moment.
  if (record.table->hasHeaderRow() != entry.hasHeaderRow()) {
    // Must come before setCell, or the text could land in a different cell.
    switchHeaderRow(record);
    record.headerButton->redraw();
  }
  // The entry gives the column first, while setCell takes the row first.
  const auto [col, row] = entry.cellPosition();
  record.table->setCell(entry.cellText(), row, col);
  record.grid->redraw();
}

}  // namespace

// Restores the newest entry and only then removes it, as entry refers into the history. There is
// no redo: the undone state is not recorded.
void CsvWindow::undo() {
  if (undoDisabled) return;
  if (!undoHistory.empty()) {
    const UndoState& entry = undoHistory.back();
    if (entry.kind() == UndoState::kSnapshot) {
      restoreTableSnapshot(*this, entry);
    } else {
      restoreCell(*this, entry);
    }
    undoHistory.pop_back();
    // If the table was saved with entry 5 newest and entry 6 came later, undoing 6 leaves 5 newest
    // and clears the mark; undoing 5 as well sets it again. With modifiedWhileUndoOff set, the
    // mark stays as it is, because the ids cannot account for changes made without entries.
    if (!modifiedWhileUndoOff) setModified(savedUndoId != newestId(undoHistory));
  }
  updateSelectionStatus();
}

// Drops the entry without touching the table, the modified mark or savedUndoId.
void CsvWindow::discardLastUndo() {
  if (!undoHistory.empty()) undoHistory.pop_back();
}

void CsvWindow::clearUndo() {
  // Compared before the entries go. If the save was at the newest entry, the empty history now
  // stands for the saved state; otherwise no later undo can match it. A state already lost stays
  // lost, since newestId never returns that value.
  const bool inSavedState = savedUndoId == newestId(undoHistory);
  undoHistory.clear();
  savedUndoId = inSavedState ? kEmptyHistoryId : kSavedStateLost;
}

void CsvWindow::disableUndo() {
  undoDisabled = true;
  clearUndo();
}

// On an empty history this stores kEmptyHistoryId, so undoing every later entry leads back to the
// unmodified state.
void CsvWindow::markSaved() { savedUndoId = newestId(undoHistory); }

void undoCB(Fl_Widget*, void*) {
  CsvWindow* record = currentDocument();
  // Tested before the long operation starts, so that an undo with nothing to do never opens one.
  if (record == nullptr || !record->canUndo()) return;
  LongOperation operation(*record, "Undoing last step ...");
  record->undo();
}

void disableUndoCB(Fl_Widget*, void*) {
  CsvWindow* record = currentDocument();
  if (record == nullptr) return;
  const int index = app.currentWindowIndex();
  if (!askYesNo("Confirmation",
                "Do you really want to disable Undo functionality?<br><small>Only recommended for really large "
                "tables.</small>")) {
    return;
  }
  // Reached only after a yes; the menu is updated afterwards so that it reflects the new state.
  record->disableUndo();
  app.updateMenuFor(index);
}

void enableUndoCB(Fl_Widget*, void*) {
  CsvWindow* record = currentDocument();
  if (record == nullptr) return;
  record->enableUndo();
  app.updateMenuFor(app.currentWindowIndex());
}
