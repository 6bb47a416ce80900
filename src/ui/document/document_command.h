// What every command on a document uses: the window that was current when
// the command started, the long-operation bracket for that window, and the
// notices and questions in the program's one message window.
#pragma once

#include <string>

class CsvTable;
class CsvWindow;

// The current document window; null when no window is in use. A command
// takes it once, at its start, and works on that record to its end, even
// when another window becomes current meanwhile.
CsvWindow* currentDocument();

// The long-operation bracket of record while the object lives: for a table
// of more than 10000 rows the record's grid takes no input and the
// processing window shows message. Ending it switches input on again,
// hides the window and processes pending events.
class LongOperation {
 public:
  LongOperation(CsvWindow& record, std::string message);
  ~LongOperation();
  LongOperation(const LongOperation&) = delete;
  LongOperation& operator=(const LongOperation&) = delete;
};

// Stores the text of an inline editor that is still open, so that a change
// of the table's shape cannot send it into another cell later.
void finishInlineEdit(CsvWindow& record);
// The same for the current window, if any. Every command that writes, closes
// or reads the table goes through it first (the menu dispatch, the toolbar,
// closing, the Find and Replace buttons), so that no text the grid shows is
// left out. It processes pending events (the modified mark).
void finishCurrentInlineEdit();

// Deleting rows or columns moves the cells of the last search hits: the
// hits are forgotten and the Find and Replace window hidden.
void forgetSearchHit();

// After a modal dialog: false when record no longer shows table (the dialog
// was modal, so this only guards the pointer); otherwise its grid gets the
// keys back, which without a window manager nobody else hands back.
bool takeFocusBack(CsvWindow& record, const CsvTable* table);

// The window is modified and holds a document.
void markChanged(CsvWindow& record);

// The grid's row and column counts follow the table; redraw; pending events.
void refreshGrid(CsvWindow& record);

// A notice with one button (button width 100, window height 140).
void showNotice(const std::string& title, const std::string& text, const std::string& button);
// "Yes" and "No"; true for "Yes" or Enter, false for "No" or the close box.
bool askYesNo(const std::string& title, const std::string& text);
