// Switching the header row of a document on and off, as "&Switch Header Row"
// and the "Header" toggle do.
#pragma once

class CsvWindow;
class Fl_Widget;

// Row 0 becomes the header row, or the header names come back as row 0. The
// selection moves with the rows and the "Header" toggle follows the table. A
// table without a header row and with at most one row stays unchanged (the
// toggle goes off). Records no undo entry.
void switchHeaderRow(CsvWindow& record);

// Toolkit callback (arguments ignored): switchHeaderRow on the current window.
void switchHeaderRowCB(Fl_Widget* widget, void* data);
