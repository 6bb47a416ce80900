// The table of one document: cells, header row, flagged rows and CSV format.
// Rows and columns are 0-based; reads outside the table give "" and writes
// outside it are ignored. The table never removes its last row or column.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "table/csv_definition.h"
#include "table/row_flag_set.h"
#include "table/store/csv_row_store.h"
#include "table/table_search_types.h"

struct OutputReport;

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

  // CSV writer. saveCsv returns 0 when written, 1 when it failed (the file
  // cannot be written, or memory ran out); a failed write leaves an existing
  // file at path untouched and removes what it wrote. A range reaching past
  // the table writes the rows there are. The model is busy (modelIsBusy)
  // for the whole write of saveCsv and exportJson, so that the events their
  // progress callback lets run keep off the table.
  // When report is given, it tells why a write failed.
  int saveCsv(const std::string& path, ProgressCallback callback, void* data, bool onlyFlagged, int firstRow,
              int lastRow, OutputReport* report = nullptr) const;
  static std::string joinCsvLine(const std::vector<std::string>& cells, CsvDefinition definition);
  static std::string cellsToCsvLine(const std::vector<std::string>& cells, CsvDefinition definition);
  static bool needsQuoting(const std::string& cell, const CsvDefinition& definition);
  static std::string encodeForOutput(const std::string& text, int32_t encoding);

  // JSON export: 0 written, 1 failed (file not writable, text not valid
  // UTF-8, or memory ran out); a failed export leaves an existing file at
  // path untouched and removes what it wrote.
  int exportJson(const std::string& path, ProgressCallback callback, void* data, bool detectTypes,
                 OutputReport* report = nullptr) const;

  // Search: find, match and replace by plain text (case folded when case is
  // ignored) or by ECMAScript regular expression, and the header lookup.
  // Defined in the macro library (src/macro): callers link quillset_macro.
  // Patterns, replacements and names are UTF-8 and reach the script engine
  // only as data. In regular-expression mode an empty pattern matches
  // nothing and an invalid one gives the engine's message as an error.
  //
  // The first matching cell of the lap: the walk (row by row, left to
  // right, from the bottom right corner back to the top left one) from the
  // start cell through every cell of area, the start cell last when it lies
  // inside. Copies the area into searchArea. Lets pending events run through
  // the model's event hook during long laps, busy meanwhile (modelIsBusy).
  FindResult findNext(const std::string& pattern, int startRow, int startCol, const SearchArea& area,
                      bool caseSensitive, bool regex);
  // Whether one cell matches; false with the reason in error, when given,
  // for a pattern that cannot be used.
  bool cellMatches(const std::string& pattern, int row, int col, bool caseSensitive, bool regex,
                   std::string* error = nullptr) const;
  // Every non-overlapping occurrence replaced, left to right; text that a
  // replacement inserted is not searched again. In regular-expression mode
  // the replacement's $& and $1 to $99 patterns apply. An empty search text
  // replaces nothing.
  static ReplaceResult replaceInText(const std::string& search, const std::string& replacement, const std::string& text,
                                     bool caseSensitive, bool regex);
  // replaceInText on one cell, written back when something was replaced;
  // the number of replacements (0 and the reason in error on an error).
  int replaceInCell(int row, int col, const std::string& search, const std::string& replacement, bool caseSensitive,
                    bool regex, std::string* error = nullptr);
  // The first column from startCol on whose case-folded header name holds
  // the case-folded name; -1 when none does.
  int findColumnByHeader(const std::string& name, int startCol) const;
  // Replace All and Flag or Unflag Matching Rows: every cell of area inside
  // the table, with the same result as cell by cell in any order. progress
  // (may be null) receives "Processed N%" after every 5000 cells. Busy
  // meanwhile (modelIsBusy).
  AreaSearchResult replaceInArea(const SearchArea& area, const std::string& search, const std::string& replacement,
                                 bool caseSensitive, bool regex, ProgressCallback progress, void* data);
  AreaSearchResult flagMatchingRows(const SearchArea& area, const std::string& pattern, bool caseSensitive, bool regex,
                                    bool flag, ProgressCallback progress, void* data);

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

 private:
  // The writes behind saveCsv and exportJson; they may throw when memory runs out.
  bool writeCsv(const std::string& path, ProgressCallback callback, void* data, bool onlyFlagged, int firstRow,
                int lastRow, OutputReport* report) const;
  bool writeJson(const std::string& path, ProgressCallback callback, void* data, bool detectTypes,
                 OutputReport* report) const;
};
