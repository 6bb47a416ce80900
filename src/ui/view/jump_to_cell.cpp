/*
 * Asks for an entry of the form "row:column" and selects that cell. jumpTarget turns the text into
 * zero-based indexes, keeping the selected row or column for a part it cannot use. jumpToCell runs
 * the dialog, checks the row and moves the grid.
 */
#include "ui/view/jump_to_cell.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "table/csv_table.h"
#include "text/text_helpers.h"
#include "ui/app/csv_application.h"
#include "ui/document/csv_grid.h"
#include "ui/document/csv_window.h"
#include "ui/document/document_command.h"
#include "ui/widgets/dialogs.h"

namespace {

// The column that part names, or -1.
int columnOfPart(const std::string& part, const CsvTable& table) {
  // With a header row, "2" is looked up as a column name, not taken as the second column.
  if (table.hasHeaderRow()) return table.findColumnByHeader(part, 0);
  int32_t number = 0;
  // Columns count from 1: 0 and below name no column.
  if (parseLeadingInt32(part, number)) return number >= 1 ? number - 1 : -1;
  return columnIndexFromLetters(part);
}

}  // namespace

// Without a header row, "3:2" gives row 2 and column 1 if the table has two columns; ":2" keeps
// the selected row.
CellTarget jumpTarget(const std::string& entry, const CsvTable& table, int selectedRow, int selectedCol) {
  const size_t colon = entry.find(':');
  const std::string rowPart = entry.substr(0, colon);
  const std::string colPart = colon == std::string::npos ? std::string() : entry.substr(colon + 1);

  // At least 0, so that clamp gets a valid range even for a table without columns.
  const int lastCol = std::max(table.columnCount() - 1, 0);
  int col = std::clamp(selectedCol, 0, lastCol);
  if (!colPart.empty()) {
    const int named = columnOfPart(colPart, table);
    if (named >= 0 && named <= lastCol) col = named;
  }
  int row = selectedRow;
  int32_t number = 0;
  // No upper limit here: jumpToCell reports a row beyond the table.
  if (parseLeadingInt32(rowPart, number) && number >= 1) row = number - 1;
  return {row, col};
}

void CsvApplication::jumpToCell() {
  CsvWindow* document = currentDocument();
  if (document == nullptr) return;
  CsvWindow& record = *document;
  finishInlineEdit(record);
  const std::vector<int> selection = record.grid->getSelection();
  const auto [accepted, entry] = inputDialog("Jump to Row", "Jump", 80);
  // The window may have been closed while the dialog was open.
  if (!record.isInUse()) return;
  // Without a window manager nobody hands the keys back to the grid.
  record.grid->take_focus();
  if (!accepted) return;
  const CellTarget target = jumpTarget(entry, *record.table, selection[0], selection[1]);
  if (target.row < 0 || target.row >= record.table->rowCount()) {
    showNotice("Warning", "Invalid row number!", "Okay");
    return;
  }
  record.grid->setSelection(target.row, target.col, target.row, target.col);
  record.grid->scrollToCell(target.row, target.col);
  record.updateSelectionStatus();
}
