// Moving the selected columns one place left or right.
#include <FL/Fl.H>

#include <vector>

#include "table/csv_table.h"
#include "ui/document/csv_grid.h"
#include "ui/document/csv_window.h"
#include "ui/document/document_command.h"
#include "ui/edit/row_column_commands.h"

namespace {

// The whole span must lie in the table with a free column on the side it moves to. With 5 columns,
// a selection of 3 to 4 cannot go right (4 < 4 fails) but can go left (3 > 0).
bool canMove(const std::vector<int>& selection, int columns, bool right) {
  const int left = selection[1];
  const int last = selection[3];
  return right ? left >= 0 && last < columns - 1 : left > 0 && last < columns;
}

void moveColumnsOf(CsvWindow& record, bool right) {
  const std::vector<int> selection = record.grid->getSelection();
  if (!canMove(selection, record.table->columnCount(), right)) return;
  finishInlineEdit(record);
  {
    LongOperation operation(record, "Moving column(s) ...");
    // Goes before the move: the snapshot takes the grid's selection too, so undo brings back both
    // the columns and the selection.
    record.pushTableUndo("Move column(s)");
    record.table->moveColumns(selection[1], selection[3], right);
    record.grid->moveSelection(0, right ? 1 : -1);
    markChanged(record);
  }
  record.grid->redraw();
  Fl::check();
}

}  // namespace

void moveColumns(bool right) {
  if (CsvWindow* record = currentDocument()) moveColumnsOf(*record, right);
}
