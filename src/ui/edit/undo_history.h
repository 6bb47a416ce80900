// The menu commands of the undo history; each acts on the current window and
// ignores its toolkit arguments.
#pragma once

class Fl_Widget;

// "&Edit/&Undo": undoes the newest step inside the long-operation bracket;
// nothing when the history is empty.
void undoCB(Fl_Widget* widget, void* data);
// "&Edit/&Disable Undo ...": asks, then empties the history and records
// nothing until undo is enabled again.
void disableUndoCB(Fl_Widget* widget, void* data);
// "&Edit/&Enable Undo": records again from an empty history.
void enableUndoCB(Fl_Widget* widget, void* data);
