// Flagged rows of a table. A flag belongs to a row number, not to its content.
#include "table/csv_table.h"

void CsvTable::setRowFlag(int row, bool on) {
  if (on) {
    flaggedRows.insert(row);
  } else {
    flaggedRows.erase(row);
  }
}

void CsvTable::setRowFlags(int first, int last, bool on) {
  if (on) {
    flaggedRows.insertRange(first, last);
  } else {
    flaggedRows.eraseRange(first, last);
  }
}

bool CsvTable::isRowFlagged(int row) const { return flaggedRows.contains(row); }

void CsvTable::clearFlags() { flaggedRows.clear(); }

int CsvTable::flaggedCount() const { return static_cast<int>(flaggedRows.size()); }

int CsvTable::nextFlaggedRow(int row) const {
  if (flaggedRows.empty()) return -1;
  int found = 0;
  return flaggedRows.firstAbove(row, found) ? found : flaggedRows.smallest();
}

int CsvTable::previousFlaggedRow(int row) const {
  if (flaggedRows.empty()) return -1;
  int found = 0;
  return flaggedRows.lastBelow(row, found) ? found : flaggedRows.largest();
}

void CsvTable::invertFlags() {
  flaggedRows = flaggedRows.complementWithin(rowCount());
  syncHeaderCount();
}

void CsvTable::shiftFlags(int fromRow, int delta) { flaggedRows.shift(fromRow, delta); }

void CsvTable::deleteFlaggedRows() {
  const int rows = rowCount();
  if (rows > 0) {
    // Removing from the highest flagged row down stops at the last row, so
    // with every row flagged row 0 stays.
    const int firstDoomed = flaggedRows.countWithin(0, rows - 1) == static_cast<size_t>(rows) ? 1 : 0;
    const std::vector<std::pair<int, int>> doomed = flaggedRows.runsWithin(firstDoomed, rows - 1);
    if (!doomed.empty()) cells.deleteRowRanges(doomed);
  }
  syncHeaderCount();
  flaggedRows.clear();
}
