/*
 * Turns the grid's selection into text, once as the scope a command would cover and once for the
 * status line, adding 1 to the zero-based row numbers in both.
 */
#include <vector>

#include "table/csv_table.h"
#include "ui/document/csv_grid.h"
#include "ui/document/csv_window.h"

std::string CsvWindow::selectionScopeText() const {
  const std::vector<int> s = grid->getSelection();
  const int top = s[0], left = s[1], bottom = s[2], right = s[3];
  // Tested first, so a single cell means the whole table even where it also spans every row.
  if (top == bottom && left == right) return "Full Table";
  if (top == 0 && bottom == table->rowCount() - 1) {
    if (left == 0 && right == table->columnCount() - 1) return "Full Table";
    if (left == right) return "Column '" + table->getHeaderName(left) + "'";
    return "Columns '" + table->getHeaderName(left) + "' > '" + table->getHeaderName(right) + "'";
  }
  return "Selection (" + table->getHeaderName(left) + ":" + std::to_string(top + 1) + " > " +
         table->getHeaderName(right) + ":" + std::to_string(bottom + 1) + ")";
}

void CsvWindow::updateSelectionStatus(bool processEvents) {
  const std::vector<int> s = grid->getSelection();
  const int top = s[0], left = s[1], bottom = s[2], right = s[3];
  // With a header row, name "Price" and row index 2 give "Price:3"; without one, name and number
  // join directly.
  const std::string sep = table->hasHeaderRow() ? ":" : "";
  std::string text = "Selection: " + table->getHeaderName(left) + sep + std::to_string(top + 1);
  if (top != bottom || left != right) {
    text += " > " + table->getHeaderName(right) + sep + std::to_string(bottom + 1);
  }
  if (processEvents) {
    setStatusText(text);
  } else {
    // Grid handlers come this way, still in the middle of an event.
    showStatusText(text);
  }
}
