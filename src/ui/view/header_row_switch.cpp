#include "ui/view/header_row_switch.h"

#include <FL/Fl.H>
#include <FL/Fl_Light_Button.H>

#include "table/csv_table.h"
#include "ui/document/csv_grid.h"
#include "ui/document/csv_window.h"
#include "ui/document/document_command.h"

void switchHeaderRow(CsvWindow& record) {
  CsvTable* table = record.table;
  const bool hadHeader = table->hasHeaderRow();
  if (!hadHeader && table->rowCount() <= 1) {
    if (record.headerButton) record.headerButton->value(0);
    return;
  }
  if (record.headerButton) record.headerButton->value(hadHeader ? 0 : 1);
  table->toggleHeaderRow();
  // The selection stays on the same cells while row 0 moves in or out; moved
  // after the switch, so that the status line names them as they are now.
  record.grid->moveSelection(hadHeader ? 1 : -1, 0);
  record.grid->rows(table->rowCount());
  record.grid->redraw();
  Fl::check();
}

void switchHeaderRowCB(Fl_Widget*, void*) {
  if (CsvWindow* record = currentDocument()) switchHeaderRow(*record);
}
