// Flagged rows of a table. A flag belongs to a row number, not to its content;
// the set is ordered from the highest row down.
#include <iterator>

#include "table/csv_table.h"

void CsvTable::setRowFlag(int row, bool on) {
  if (on) {
    flaggedRows.insert(row);
  } else {
    flaggedRows.erase(row);
  }
}

bool CsvTable::isRowFlagged(int row) const { return flaggedRows.count(row) != 0; }

void CsvTable::clearFlags() { flaggedRows.clear(); }

int CsvTable::flaggedCount() const { return static_cast<int>(flaggedRows.size()); }

int CsvTable::nextFlaggedRow(int row) const {
  if (flaggedRows.empty()) return -1;
  // The set descends: the element before the first one at most row is the
  // smallest flagged row above row.
  auto atMost = flaggedRows.lower_bound(row);
  if (atMost == flaggedRows.begin()) return *flaggedRows.rbegin();
  return *std::prev(atMost);
}

int CsvTable::previousFlaggedRow(int row) const {
  if (flaggedRows.empty()) return -1;
  auto below = flaggedRows.upper_bound(row);
  if (below == flaggedRows.end()) return *flaggedRows.begin();
  return *below;
}

void CsvTable::invertFlags() {
  std::set<int, std::greater<int>> inverted;
  for (int row = rowCount() - 1; row >= 0; --row) {
    if (flaggedRows.count(row) == 0) inverted.insert(inverted.end(), row);
  }
  flaggedRows.swap(inverted);
  syncHeaderCount();
}

void CsvTable::shiftFlags(int fromRow, int delta) {
  std::set<int, std::greater<int>> shifted;
  for (int row : flaggedRows) shifted.insert(row < fromRow ? row : row + delta);
  flaggedRows.swap(shifted);
}

void CsvTable::deleteFlaggedRows() {
  // Highest row first, so the numbers of the rows still to go stay valid.
  const std::set<int, std::greater<int>> doomed = flaggedRows;
  for (int row : doomed) {
    if (rowCount() <= 1) break;
    if (row >= 0 && row < rowCount()) cells.deleteRows(row, row);
  }
  syncHeaderCount();
  flaggedRows.clear();
}
