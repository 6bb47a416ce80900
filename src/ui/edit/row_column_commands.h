// The row and column commands of the Edit menu and the toolbar. Each acts on
// the window that is current when it starts, records a whole-table undo
// entry before it changes the table and marks the window modified.
#pragma once

class Fl_Widget;

// An empty column left of the selection's left column (the selection moves
// one column right, staying on its cells) or right of its right column.
void addColumn(bool left);
// An empty row above the selection's top row (the selection moves one row
// down) or below its bottom row.
void addRow(bool above);
// Shows the selected columns, or rows, in the deletion colours, asks, and
// deletes them on "Yes"; the selection then takes the one column (row)
// before them. A selection outside the table, or one covering every column
// (row), is told and changes nothing.
void deleteColumns();
void deleteRows();
// Moves the selected columns one place left or right, the selection with
// them; nothing at the table's edge.
void moveColumns(bool right);

// Toolbar callbacks; they ignore their arguments.
void addColumnLeftCB(Fl_Widget* widget, void* data);
void addColumnRightCB(Fl_Widget* widget, void* data);
void addRowAboveCB(Fl_Widget* widget, void* data);
void addRowBelowCB(Fl_Widget* widget, void* data);
void deleteColumnsCB(Fl_Widget* widget, void* data);
void deleteRowsCB(Fl_Widget* widget, void* data);
