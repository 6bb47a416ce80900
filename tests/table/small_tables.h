// Small in-memory tables for the tests of the table's operations.
#pragma once

#include <string>
#include <vector>

#include "table/csv_table.h"

using Rows = std::vector<std::vector<std::string>>;

// A table holding exactly these rows; all rows must be equally long.
inline CsvTable tableOf(const Rows& rows) {
  const int columns = rows.empty() ? 0 : static_cast<int>(rows[0].size());
  CsvTable table(static_cast<int>(rows.size()), columns);
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t c = 0; c < rows[r].size(); ++c) table.setCell(rows[r][c], static_cast<int>(r), static_cast<int>(c));
  }
  return table;
}

// A row store holding these rows, with this column count.
inline CsvRowStore storeOf(const Rows& rows, int columns) {
  CsvRowStore store;
  store.resize(0, columns);
  for (const auto& row : rows) store.appendRow(row);
  return store;
}

// A one-column table with these cells.
inline CsvTable columnTable(const std::vector<std::string>& cells) {
  Rows rows;
  for (const auto& cell : cells) rows.push_back({cell});
  return tableOf(rows);
}

inline Rows rowsOf(const CsvTable& table) {
  Rows rows;
  for (int r = 0; r < table.rowCount(); ++r) rows.push_back(table.getRowCells(r));
  return rows;
}

inline std::vector<std::string> columnOf(const CsvTable& table, int col) {
  std::vector<std::string> cells;
  for (int r = 0; r < table.rowCount(); ++r) cells.push_back(table.getCell(r, col));
  return cells;
}

inline std::vector<int> flagsOf(const CsvTable& table) {
  return std::vector<int>(table.flaggedRows.begin(), table.flaggedRows.end());
}
