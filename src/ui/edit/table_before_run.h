// The table of a document window as it was before a run that the user may
// stop, to put back when the run is stopped.
#pragma once

#include <cstddef>

#include "ui/edit/undo_state.h"

class CsvWindow;

class TableBeforeRun {
 public:
  // Takes the table's cells, header row, flags and selection (the rows are
  // shared with the table, not copied), the undo history's length and the
  // window's marks. record must outlive this object.
  explicit TableBeforeRun(CsvWindow& record);
  TableBeforeRun(const TableBeforeRun&) = delete;
  TableBeforeRun& operator=(const TableBeforeRun&) = delete;

  // The table, the window's marks and the history as they were: the
  // entries pushed since are withdrawn. Works also while undo is disabled.
  void restore();

 private:
  CsvWindow& record_;
  UndoState snapshot_;
  size_t historyLength_;
  bool modified_;
  bool modifiedWhileUndoOff_;
  bool hasContent_;
};
