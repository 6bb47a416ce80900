// Deleting the selected rows or columns after showing them and asking.
#include <string>
#include <vector>

#include "table/csv_table.h"
#include "ui/document/csv_grid.h"
#include "ui/document/csv_window.h"
#include "ui/document/document_command.h"
#include "ui/edit/row_column_commands.h"

namespace {

// What tells the row deletion from the column deletion.
struct DeletionKind {
  // Picks the axis: true checks the selection's top and bottom against the row count, false its
  // left and right against the column count.
  bool rows;
  const char* noneSelected;
  const char* everyOne;
  const char* question;  // "Really delete <n>" + question
  const char* processing;
  const char* undoText;
};

const DeletionKind kColumnDeletion = {false,
                                      "No columns selected to delete!",
                                      "A table keeps at least one column, so not every column can be deleted.",
                                      " column(s)?",
                                      "Deleting column(s) ...",
                                      "Delete column(s)"};
const DeletionKind kRowDeletion = {
    true,       "No rows selected to delete!", "A table keeps at least one row, so not every row can be deleted.",
    " row(s)?", "Deleting row(s) ...",         "Delete row(s)"};

// Asks whether first..last may go, with those rows or columns drawn in the
// deletion colours while the question is open.
bool confirmDeletion(CsvWindow& record, const DeletionKind& kind, int first, int last) {
  record.grid->showDeletionPreview(kind.rows, first, last);
  // Both ends count: a span of 2 to 4 asks about 3.
  const bool yes = askYesNo("Confirmation", "Really delete " + std::to_string(last - first + 1) + kind.question);
  // Cleared on either answer, so no deletion colours stay behind after a "No".
  record.grid->clearDeletionPreview();
  return yes;
}

// Turns away a span outside the table, then one covering the whole axis, and touches table and
// history only after a "Yes". An open cell edit is finished even when nothing gets deleted.
void deleteFrom(CsvWindow& record, const DeletionKind& kind) {
  finishInlineEdit(record);
  CsvTable& table = *record.table;
  const std::vector<int> s = record.grid->getSelection();
  const int first = kind.rows ? s[0] : s[1];
  const int last = kind.rows ? s[2] : s[3];
  const int count = kind.rows ? table.rowCount() : table.columnCount();
  if (first < 0 || last < 0 || first >= count || last >= count) {
    showNotice("Info", kind.noneSelected, "OK");
    return;
  }
  // The table would refuse: say so before showing or asking anything.
  if (first == 0 && last == count - 1) {
    showNotice("Info", kind.everyOne, "OK");
    return;
  }
  if (!confirmDeletion(record, kind, first, last)) return;
  forgetSearchHit();
  // The row or column before the span, or the first one left when the span began at the edge:
  // deleting 3 to 5 selects 2, deleting 0 to 1 selects 0. That index still exists afterwards,
  // because a span covering everything has been turned away above.
  const int selectedAfter = first > 0 ? first - 1 : 0;
  {
    LongOperation operation(record, kind.processing);
    // Must precede the deletion and the new selection, since it records both as they stand at this
    // moment.
    record.pushTableUndo(kind.undoText);
    if (kind.rows) {
      table.deleteRows(first, last);
      record.grid->setSelection(selectedAfter, s[1], selectedAfter, s[3]);
    } else {
      table.deleteColumns(first, last);
    }
    markChanged(record);
  }
  // The selection keeps its old rows and becomes one column wide.
  if (!kind.rows) record.grid->setSelection(s[0], selectedAfter, s[2], selectedAfter);
  refreshGrid(record);
}

}  // namespace

void deleteColumns() {
  if (CsvWindow* record = currentDocument()) deleteFrom(*record, kColumnDeletion);
}

void deleteRows() {
  if (CsvWindow* record = currentDocument()) deleteFrom(*record, kRowDeletion);
}

void deleteColumnsCB(Fl_Widget*, void*) { deleteColumns(); }
void deleteRowsCB(Fl_Widget*, void*) { deleteRows(); }
