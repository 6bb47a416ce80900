// Edit > Split Column and Edit > Merge Columns: their windows ask for a
// column and a separator or glue (CsvApplication::splitColumnDialog,
// CsvApplication::mergeColumns).
#pragma once

class Fl_Widget;

// Button callbacks of both windows; result points at the dialog's result
// code, which becomes 42 (confirmed) or 0 (cancelled). Both hide the window.
void dialogOkCB(Fl_Widget* button, void* result);
void dialogCancelCB(Fl_Widget* button, void* result);
