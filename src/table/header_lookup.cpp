/*
 * Finds a column by folding the sought name once, then each header from left to right into one
 * reused buffer, and testing for a substring.
 */
#include "table/header_lookup.h"

#include "table/csv_table.h"
#include "text/case_folding.h"

int findHeaderColumn(const CsvTable& table, const std::string& name, int startCol) {
  const int count = static_cast<int>(table.headerNames.size());
  // A table without header names also ends here.
  if (startCol < 0 || startCol >= count) return -1;
  const std::string needle = foldCaseUtf8(name);
  std::string folded;
  for (int col = startCol; col < count; ++col) {
    folded.clear();
    foldCaseUtf8Into(table.headerNames[static_cast<size_t>(col)], folded);
    if (folded.find(needle) != std::string::npos) return col;
  }
  return -1;
}
