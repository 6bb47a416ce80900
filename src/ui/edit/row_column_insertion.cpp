// Inserting an empty row or column next to the selection.
#include <vector>

#include "table/csv_table.h"
#include "ui/document/csv_grid.h"
#include "ui/document/csv_window.h"
#include "ui/document/document_command.h"
#include "ui/edit/row_column_commands.h"

namespace {

// What tells the row insertion from the column insertion.
struct InsertionKind {
  const char* processing;
  const char* undoText;
  void (CsvTable::*insert)(int, bool);
  int firstEdge;  // the selection edge inserted before: top row or left column
  int lastEdge;   // the edge inserted after: bottom row or right column
  int movedRows;  // how the selection follows an insertion before it
  int movedColumns;
};

const InsertionKind kColumnInsertion = {"Adding column ...", "Add column", &CsvTable::addColumn, 1, 3, 0, 1};
const InsertionKind kRowInsertion = {"Adding row ...", "Add row", &CsvTable::addRow, 0, 2, 1, 0};

void insertInto(CsvWindow& record, const InsertionKind& kind, bool before) {
  finishInlineEdit(record);
  const std::vector<int> selection = record.grid->getSelection();
  {
    LongOperation operation(record, kind.processing);
    record.pushTableUndo(kind.undoText);
    (record.table->*kind.insert)(selection[static_cast<size_t>(before ? kind.firstEdge : kind.lastEdge)], before);
    // The selection stays on the cells it covered.
    if (before) record.grid->moveSelection(kind.movedRows, kind.movedColumns);
    markChanged(record);
  }
  refreshGrid(record);
}

}  // namespace

void addColumn(bool left) {
  if (CsvWindow* record = currentDocument()) insertInto(*record, kColumnInsertion, left);
}

void addRow(bool above) {
  if (CsvWindow* record = currentDocument()) insertInto(*record, kRowInsertion, above);
}

void addColumnLeftCB(Fl_Widget*, void*) { addColumn(true); }
void addColumnRightCB(Fl_Widget*, void*) { addColumn(false); }
void addRowAboveCB(Fl_Widget*, void*) { addRow(true); }
void addRowBelowCB(Fl_Widget*, void*) { addRow(false); }
