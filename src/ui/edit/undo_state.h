// One entry of a document window's undo history: either a snapshot of the
// whole table or the previous text of one cell.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "table/row_flag_set.h"
#include "table/store/csv_row_store.h"

class CsvTable;

// Program-wide entry counter, 1 at start and shared by every window. Every
// new entry increments it and takes the new value as its id, so ids never
// repeat during a run and grow with time.
extern int undoCounter;

class UndoState {
 public:
  enum Kind : int { kSnapshot = 1, kCellEdit = 2 };

  // A snapshot entry without data; increments undoCounter.
  UndoState();

  // Becomes the record of one cell's text before a change.
  void setCellEdit(const std::string& oldText, int row, int col, bool withHeaderRow, const std::string& what);
  // Becomes a snapshot of table (not kept): its rows, header names, header
  // flag, flagged rows and selection fields. The rows are shared with the
  // table, not copied: the row store copies on write.
  void setSnapshot(const CsvTable* table, const std::string& what);

  int id() const { return entryId; }
  int kind() const { return entryKind; }
  std::string description() const { return text; }
  std::string cellText() const { return oldCellText; }
  bool hasHeaderRow() const { return headerRow; }
  std::vector<std::string> headerNames() const { return names; }
  const RowFlagSet& flaggedRows() const { return flags; }
  // {top, left, bottom, right}; empty for a cell entry.
  std::vector<int> selection() const { return selectedCells; }
  // The changed cell as {column, row}.
  std::pair<int, int> cellPosition() const { return {column, rowIndex}; }
  // The snapshot's rows; empty for a cell entry. Valid while the entry lives.
  const CsvRowStore& rows() const { return storedRows; }

 private:
  int entryId;
  int entryKind = kSnapshot;
  std::string text;
  CsvRowStore storedRows;
  std::vector<std::string> names;
  RowFlagSet flags;
  bool headerRow = false;
  std::vector<int> selectedCells;
  std::string oldCellText;
  int rowIndex = 0;
  int column = 0;
};
