// "Check Data Consistency" of the Data menu.
#pragma once

class Fl_Widget;

// Flags every row whose value in the selection's left column is of another
// kind than most of the column's values (digits, decimal numbers, dates,
// e-mail addresses, other text) and says how many it found. Earlier flags
// stay. No undo entry, no modified mark.
void checkDataConsistency();

// Menu callback; ignores its arguments.
void checkDataConsistencyCB(Fl_Widget* widget, void* data);
