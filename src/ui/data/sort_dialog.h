// Data > Sort: the shared "Sort By" window (CsvApplication::sortDialog).
#pragma once

class Fl_Widget;

// The "Sort" button: the Sort window's result becomes 0 (sort) and it hides.
void sortButtonCB(Fl_Widget* button, void* data);
// The Sort window's callback, data read as an integer: 42 (Enter) sorts as
// the button does, 0 or less (close box, Escape) makes the result -1 (no
// sort) and hides the window; any other value is ignored.
void sortWindowCB(Fl_Widget* window, void* data);
