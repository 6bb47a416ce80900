#include "ui/view/jump_to_cell.h"

#include <algorithm>
#include <climits>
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

bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The decimal number at the start of text, as strtol reads it (blanks, then
// an optional sign, then digits up to the first other character); false
// when there is no digit or the number does not fit an int.
bool readLeadingInt(const std::string& text, int& value) {
  size_t p = 0;
  while (p < text.size() && isBlank(text[p])) ++p;
  bool negative = false;
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';
  if (p >= text.size() || !isDigit(text[p])) return false;
  int64_t magnitude = 0;
  for (; p < text.size() && isDigit(text[p]); ++p) {
    magnitude = magnitude * 10 + (text[p] - '0');
    if (magnitude > int64_t{INT_MAX} + 1) return false;
  }
  const int64_t signedValue = negative ? -magnitude : magnitude;
  if (signedValue > INT_MAX || signedValue < INT_MIN) return false;
  value = static_cast<int>(signedValue);
  return true;
}

// The column that part names, or -1.
int columnOfPart(const std::string& part, const CsvTable& table) {
  if (table.hasHeaderRow()) return table.findColumnByHeader(part, 0);
  int number = 0;
  // Columns count from 1: 0 and below name no column.
  if (readLeadingInt(part, number)) return number >= 1 ? number - 1 : -1;
  return columnIndexFromLetters(part);
}

}  // namespace

CellTarget jumpTarget(const std::string& entry, const CsvTable& table, int selectedRow, int selectedCol) {
  const size_t colon = entry.find(':');
  const std::string rowPart = entry.substr(0, colon);
  const std::string colPart = colon == std::string::npos ? std::string() : entry.substr(colon + 1);

  const int lastCol = std::max(table.columnCount() - 1, 0);
  int col = std::clamp(selectedCol, 0, lastCol);
  if (!colPart.empty()) {
    const int named = columnOfPart(colPart, table);
    if (named >= 0 && named <= lastCol) col = named;
  }
  int row = selectedRow;
  int number = 0;
  if (readLeadingInt(rowPart, number) && number >= 1) row = number - 1;
  return {row, col};
}

void CsvApplication::jumpToCell() {
  CsvWindow* document = currentDocument();
  if (document == nullptr) return;
  CsvWindow& record = *document;
  finishInlineEdit(record);
  const std::vector<int> selection = record.grid->getSelection();
  const auto [accepted, entry] = inputDialog("Jump to Row", "Jump", 80);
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
