// Read-only looks at one column: the consistency check and two statistics.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "table/csv_table.h"
#include "text/text_helpers.h"

namespace {
// Class codes; the lowest code wins a tie for the majority.
enum CellClass : int {
  kClassText = 1,
  kClassDigits = 2,
  kClassPointDecimal = 4,
  kClassCommaDecimal = 5,
  kClassDate = 6,
  kClassEmail = 7,
  // One past the highest code, so that counts can be indexed by code; the unused entries 0 and 3
  // stay zero.
  kClassCount = 8
};

// The first test that accepts the cell decides, so the order matters wherever two tests could
// accept the same text.
int classOf(const std::string& cell) {
  if (isDigitsOnly(cell)) return kClassDigits;
  if (isDecimalNumber(cell, '.')) return kClassPointDecimal;
  if (isDecimalNumber(cell, ',')) return kClassCommaDecimal;
  if (isDate(cell)) return kClassDate;
  if (isEmail(cell)) return kClassEmail;
  return kClassText;
}

// isAllDigits without copying the cell.
bool isAllDigitsView(std::string_view text) {
  // An empty cell passes, as there is no byte to reject; isNumericColumn therefore takes blank
  // cells as numeric.
  for (char byte : text) {
    if (byte < '0' || byte > '9') return false;
  }
  return true;
}

// The number of rows a column sample covers: all rows unless 1 <= sample < rows.
int sampleSize(int sampleRows, int rows) { return sampleRows >= 1 && sampleRows < rows ? sampleRows : rows; }
}  // namespace

// The majority is known only after every row is classified, hence the two passes. Flags already
// set on majority rows stay, and the result counts all rows outside the majority, including those
// flagged before.
int CsvTable::flagInconsistentRows(int col) {
  std::vector<unsigned char> classes(static_cast<size_t>(rowCount()));
  std::array<int, kClassCount> counts{};
  for (int row = 0; row < rowCount(); ++row) {
    const int cellClass = classOf(getCell(row, col));
    classes[static_cast<size_t>(row)] = static_cast<unsigned char>(cellClass);
    ++counts[static_cast<size_t>(cellClass)];
  }
  int majority = kClassText;
  for (int code = 1; code < kClassCount; ++code) {
    // Only a strictly larger count takes over: 4 text, 4 digit and 2 date cells leave kClassText
    // as the majority.
    if (counts[static_cast<size_t>(code)] > counts[static_cast<size_t>(majority)]) majority = code;
  }
  int flagged = 0;
  for (int row = 0; row < rowCount(); ++row) {
    if (classes[static_cast<size_t>(row)] == majority) continue;
    setRowFlag(row, true);
    ++flagged;
  }
  return flagged;
}

bool CsvTable::isNumericColumn(int col, int sampleRows) const {
  if (col < 0 || col >= columnCount()) return false;
  const int rows = sampleSize(sampleRows, rowCount());
  for (int row = 0; row < rows; ++row) {
    if (!isAllDigitsView(cells.cellView(row, col))) return false;
  }
  return true;
}

// The mean cell length in bytes, rounded down: lengths 3, 4 and 4 give 11 / 3 = 3. A column
// outside the table gives 0.
int CsvTable::columnTextStats(int col, int sampleRows) const {
  const int rows = sampleSize(sampleRows, rowCount());
  if (rows <= 0) return 0;
  int64_t total = 0;
  for (int row = 0; row < rows; ++row) {
    if (col >= 0 && col < columnCount()) total += static_cast<int64_t>(cells.cellView(row, col).size());
  }
  return static_cast<int>(total / rows);
}
