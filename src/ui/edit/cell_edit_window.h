// The "Edit cell" window: one cell in a multi-line editor of its own, for
// cells that are long or hold line breaks (CsvApplication::editCell).
#pragma once

class Fl_Widget;

// Menu "&Edit/&Edit cell ..." (arguments ignored): CsvApplication::editCell.
void editCellCB(Fl_Widget* widget, void* data);
// The "Save" button: sets the bool that saved points to, remembers the size
// of the button's window for the next Edit cell window and hides it.
void editCellSaveCB(Fl_Widget* button, void* saved);
