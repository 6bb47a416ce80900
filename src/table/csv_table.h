// The table of one document: cells, header row, flagged rows and CSV format.
// Rows and columns are 0-based; reads outside the table give "" and writes
// outside it are ignored. The table never removes its last row or column.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "table/csv_definition.h"
#include "table/csv_row_store.h"
#include "table/row_flag_set.h"

// Progress of the writers: the text and the caller's data pointer.
using ProgressCallback = void (*)(const char* text, void* data);

// Sort kinds.
enum SortKind : int { kSortNumeric = 0, kSortText = 1, kSortTextIgnoreCase = 2 };

class CsvTable {
 public:
  CsvTable(int rows, int cols);

  // Construction and access (table model).
  int rowCount() const { return cells.rowCount(); }
  int columnCount() const { return cells.columnCount(); }
  CsvRowStore& rowStore() { return cells; }
  const CsvRowStore& rowStore() const { return cells; }
  void setRows(const CsvRowStore& rows);
  CsvDefinition getDefinition() const { return definition; }
  void setDefinition(const CsvDefinition& value) { definition = value; }
  bool hasHeaderRow() const { return hasHeader; }
  void setHasHeaderRow(bool value) { hasHeader = value; }

  // Cells.
  std::string getCell(int row, int col) const;
  void setCell(const std::string& text, int row, int col);
  std::vector<std::vector<std::string>> getCells(int top, int left, int bottom, int right) const;
  std::vector<std::string> getRowCells(int row) const;
  bool cellHasLineBreak(int row, int col) const;

  // Rows and columns.
  void addRow(int row, bool above);
  void addColumn(int col, bool left);
  void deleteRows(int first, int last);
  void deleteColumns(int first, int last);
  void moveColumns(int first, int last, bool toRight);
  void mergeColumns(int col, const std::string& glue);
  void splitColumn(int col, const std::string& separator);
  void resize(int rows, int cols);
  void clearRows();

  // Header names.
  std::string getHeaderName(int col) const;
  void syncHeaderCount();
  bool toggleHeaderRow();

  // Flagged rows. A flag belongs to a row number; any int may be flagged.
  void setRowFlag(int row, bool on);
  // Flags or unflags every row of first..last (both included).
  void setRowFlags(int first, int last, bool on);
  bool isRowFlagged(int row) const;
  void clearFlags();
  int flaggedCount() const;
  int nextFlaggedRow(int row) const;
  int previousFlaggedRow(int row) const;
  void invertFlags();
  void shiftFlags(int fromRow, int delta);
  // Removes the flagged rows of the table in one pass and then every flag;
  // with every row flagged, row 0 stays (the table keeps a row).
  void deleteFlaggedRows();

  // Sorting: reorders the rows by column col (kind 0 numeric, NaN keys above
  // every number; 1 bytes; 2 bytes after case folding). Flags keep their row
  // numbers. The model is busy (modelIsBusy) for the whole sort, whose event
  // passes run every 50000 comparisons. Nothing happens for fewer than two
  // rows, a column outside the table or another kind.
  void sortRows(int col, bool ascending, int kind);

  // Consistency check and column statistics.
  int flagInconsistentRows(int col);
  bool isNumericColumn(int col, int sampleRows) const;
  int columnTextStats(int col, int sampleRows) const;

  // CSV writer. saveCsv returns 0 when written, 1 when it failed; a failed
  // write leaves an existing file at path untouched.
  int saveCsv(const std::string& path, ProgressCallback callback, void* data, bool onlyFlagged, int firstRow,
              int lastRow) const;
  static std::string joinCsvLine(const std::vector<std::string>& cells, CsvDefinition definition);
  static std::string cellsToCsvLine(const std::vector<std::string>& cells, CsvDefinition definition);
  static bool needsQuoting(const std::string& cell, const CsvDefinition& definition);
  static std::string encodeForOutput(const std::string& text, int32_t encoding);

  // JSON export: 0 written, 1 failed (file not writable, or text not valid
  // UTF-8); a failed export leaves an existing file at path untouched.
  int exportJson(const std::string& path, ProgressCallback callback, void* data, bool detectTypes) const;

  // Fields, used by name by the undo history and the search.
  std::vector<std::string> headerNames;
  RowFlagSet flaggedRows;  // iterates from the highest row down
  int selectionLeft = 0;
  int selectionTop = 0;
  int selectionRight = 0;
  int selectionBottom = 0;
  CsvRowStore cells;
  CsvDefinition definition;
  bool hasHeader = false;
  std::vector<int> searchArea;
};
