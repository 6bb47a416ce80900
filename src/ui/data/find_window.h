// The Find and Replace window: one non-modal window that the application
// object builds at start-up and every document window shares. Each button
// acts on the document window that is current when it is pressed: its
// table, its selection, its undo history and its own last hit, which the
// next Find Next continues from and the grid paints.
#pragma once

class Fl_Widget;

// The window's callback and that of "Find Next": data above 0 (Enter gives
// 42) finds the next hit in the current window; 0 or below hides the window.
void findNextCB(Fl_Widget* widget, void* data);

// "Replace" and "Replace+Find": replaceOne.
void replaceCB(Fl_Widget* widget, void* data);

// Replaces in the current window's last hit (the selection's top-left cell
// when it has none) and, when something was replaced, finds the next hit.
// Records the undo entry "Replace" and marks the window modified also when
// nothing matched. Returns the number of replacements (0 without a window).
int replaceOne();

// kind 0 replaces in every cell of the selection (the whole table when a
// single cell is selected), with one undo entry "Replace All"; 1 flags and
// 2 unflags every row that has a matching cell there. Reports progress in
// the window's status line.
void matchAllCB(Fl_Widget* widget, void* kind);

// Forgets the last hit of every window and redraws the grids that showed one.
void forgetSearchHits();
