// The table model: construction, cells, rows, columns and header names.
#include "table/csv_table.h"

#include <algorithm>

#include "text/text_helpers.h"

namespace {
// An index past the end becomes the last one and a negative one becomes 0: with count 5, 9 gives 4
// and -3 gives 0. A count of 0 would also give 0, which is no valid index, so callers rule out an
// empty table first.
int clampInto(int index, int count) {
  if (index >= count) index = count - 1;
  return index < 0 ? 0 : index;
}
}  // namespace

CsvTable::CsvTable(int rows, int cols) {
  cells.resize(rows, cols);
  // A negative column count is raised to 0 before the cast, which would otherwise turn it into a
  // huge size.
  headerNames.assign(static_cast<size_t>(std::max(cols, 0)), std::string());
}

void CsvTable::setRows(const CsvRowStore& rows) { cells = rows; }

std::string CsvTable::getCell(int row, int col) const { return cells.getCell(row, col); }

void CsvTable::setCell(const std::string& text, int row, int col) { cells.setCell(text, row, col); }

// Both corners are included, so rows 1 to 3 give three lines. With bottom above top the block is
// empty.
std::vector<std::vector<std::string>> CsvTable::getCells(int top, int left, int bottom, int right) const {
  std::vector<std::vector<std::string>> block;
  for (int row = top; row <= bottom; ++row) {
    std::vector<std::string>& line = block.emplace_back();
    for (int col = left; col <= right; ++col) line.push_back(getCell(row, col));
  }
  return block;
}

std::vector<std::string> CsvTable::getRowCells(int row) const { return cells.getRowCells(row); }

bool CsvTable::cellHasLineBreak(int row, int col) const { return cells.cellHasLineBreak(row, col); }

void CsvTable::addRow(int row, bool above) {
  if (rowCount() == 0) return;
  row = clampInto(row, rowCount());
  cells.insertRow(row, above);
  // Flags follow their rows: inserting above row 2 moves flags from row 2 on, inserting below it
  // only those from row 3 on.
  shiftFlags(above ? row : row + 1, 1);
  syncHeaderCount();
}

void CsvTable::addColumn(int col, bool left) {
  if (columnCount() == 0) return;
  col = clampInto(col, columnCount());
  const int position = left ? col : col + 1;
  cells.insertColumn(col, left);
  if (hasHeader) {
    // The cells already have the new column, so this appends a blank name, the insert adds another
    // at position, and the last sync trims the surplus. Inserting right of column 0 turns A, B
    // into A, "", B, "" and then A, "", B.
    syncHeaderCount();
    headerNames.insert(headerNames.begin() + std::min<size_t>(static_cast<size_t>(position), headerNames.size()),
                       std::string());
  } else {
    std::fill(headerNames.begin(), headerNames.end(), std::string());
  }
  syncHeaderCount();
}

void CsvTable::deleteRows(int first, int last) {
  // A range that is invalid or covers the whole table is refused outright, not shortened.
  if (first < 0 || first > last || last >= rowCount() || last - first + 1 >= rowCount()) return;
  cells.deleteRows(first, last);
  flaggedRows.eraseRange(first, last);
  // The deleted rows' flags are already gone, so only those of later rows move up: deleting rows 2
  // to 4 brings a flag on row 5 to row 2.
  shiftFlags(first, -(last - first + 1));
  syncHeaderCount();
}

void CsvTable::deleteColumns(int first, int last) {
  if (first < 0 || first > last || last >= columnCount() || last - first + 1 >= columnCount()) return;
  cells.deleteColumns(first, last);
  const size_t from = std::min(static_cast<size_t>(first), headerNames.size());
  // One past the last name to erase. Both ends are capped at the list's size, so a short name list
  // stays in bounds.
  const size_t to = std::min(static_cast<size_t>(last) + 1, headerNames.size());
  headerNames.erase(headerNames.begin() + static_cast<std::ptrdiff_t>(from),
                    headerNames.begin() + static_cast<std::ptrdiff_t>(to));
  syncHeaderCount();
}

void CsvTable::moveColumns(int first, int last, bool toRight) {
  if (last < first) return;
  cells.moveColumns(first, last, toRight);
  syncHeaderCount();
  auto name = [&](int col) { return headerNames.begin() + col; };
  if (toRight && first >= 0 && last < columnCount() - 1) {
    // The right neighbour's name jumps in front of the block: moving columns 1 to 2 of A, B, C, D
    // gives A, D, B, C.
    std::rotate(name(first), name(last + 1), name(last + 2));
  } else if (!toRight && first > 0 && last < columnCount()) {
    std::rotate(name(first - 1), name(first), name(last + 1));
  }
}

void CsvTable::mergeColumns(int col, const std::string& glue) {
  if (col < 0 || col >= columnCount() - 1) return;
  for (int row = 0; row < rowCount(); ++row) {
    setCell(getCell(row, col) + glue + getCell(row, col + 1), row, col);
  }
  // The joined text must be stored before this removes the right column along with its header
  // name; the left name stays.
  deleteColumns(col + 1, col + 1);
  syncHeaderCount();
}

void CsvTable::splitColumn(int col, const std::string& separator) {
  if (col < 0 || col >= columnCount()) return;
  addColumn(col, false);
  for (int row = 0; row < rowCount(); ++row) {
    const std::vector<std::string> pieces = splitString(separator, getCell(row, col), 1);
    setCell(pieces[0], row, col);
    if (pieces.size() > 1) setCell(pieces[1], row, col + 1);
  }
}

void CsvTable::resize(int rows, int cols) {
  cells.resize(rows, cols);
  syncHeaderCount();
}

void CsvTable::clearRows() {
  cells.clear();
  flaggedRows.clear();
  syncHeaderCount();
}

std::string CsvTable::getHeaderName(int col) const {
  if (col < 0 || static_cast<size_t>(col) >= headerNames.size()) return "COL";
  const std::string& name = headerNames[static_cast<size_t>(col)];
  return hasHeader && !name.empty() ? name : columnLetters(col);
}

// Resizing trims or pads at the end only, so changes in the middle must move the names themselves.
void CsvTable::syncHeaderCount() { headerNames.resize(static_cast<size_t>(columnCount())); }

// Returns whether the table has a header row afterwards.
bool CsvTable::toggleHeaderRow() {
  if (hasHeader) {
    std::vector<std::string> row;
    for (int col = 0; col < columnCount(); ++col) {
      row.push_back(static_cast<size_t>(col) < headerNames.size() ? headerNames[static_cast<size_t>(col)] : "COL");
    }
    cells.insertFirstRow(row);
    std::fill(headerNames.begin(), headerNames.end(), std::string());
    hasHeader = false;
    shiftFlags(0, 1);
    syncHeaderCount();
    return false;
  }
  if (rowCount() <= 1) return false;
  // One scan of the row: reading each cell on its own scans the row from
  // its start every time, which made a row of many columns quadratic.
  headerNames = cells.getRowCells(0);
  cells.deleteRows(0, 0);
  hasHeader = true;
  // Row 0 became the header, so its flag is dropped before the shift could carry it to row -1.
  flaggedRows.erase(0);
  shiftFlags(0, -1);
  syncHeaderCount();
  return true;
}
