// The menu commands of the undo history; each acts on the current window and
// ignores its toolkit arguments.
#pragma once

class CsvWindow;
class Fl_Widget;
class UndoState;

// Copies the grid's selection into the table's selection fields, which a
// snapshot keeps.
void keepSelectionInTable(CsvWindow& record);
// Puts the snapshot entry's table (cells, header row, flags, selection) into
// record's table and grid; the history is left alone.
void restoreTableSnapshot(CsvWindow& record, const UndoState& entry);

// "&Edit/&Undo": undoes the newest step inside the long-operation bracket;
// nothing when the history is empty.
void undoCB(Fl_Widget* widget, void* data);
// "&Edit/&Disable Undo ...": asks, then empties the history and records
// nothing until undo is enabled again.
void disableUndoCB(Fl_Widget* widget, void* data);
// "&Edit/&Enable Undo": records again from an empty history.
void enableUndoCB(Fl_Widget* widget, void* data);
