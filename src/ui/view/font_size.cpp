/*
 * Turns a menu step into the matching zoom call on the current grid; without a current document
 * nothing happens.
 */
#include "ui/view/font_size.h"

#include "ui/document/csv_grid.h"
#include "ui/document/csv_window.h"
#include "ui/document/document_command.h"

void changeFontSize(int step) {
  CsvWindow* record = currentDocument();
  if (record == nullptr) return;
  if (step == 0) {
    record->grid->zoomReset();
  } else if (step == 1) {
    record->grid->zoomIn();
  } else if (step == -1) {
    record->grid->zoomOut();
  }
}
