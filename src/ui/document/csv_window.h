// Document windows: the ten window records of the program and the top-level
// window class that each record builds (menu bar, toolbar, grid, status line).
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include <FL/Fl_Double_Window.H>

#include "ui/edit/undo_state.h"

struct CsvDefinition;
class CsvGrid;
class CsvMenu;
class CsvTable;
class Fl_Box;
class Fl_Button;
class Fl_Light_Button;
class Fl_Widget;
class My_Toolbar;

constexpr int kMaxWindows = 10;

// The top-level window of a document. While its record's grid has input off
// (a long operation runs) it swallows every event; on focus it makes its
// record current; it handles the font-size keys and Ctrl+A.
class My_Fl_Double_Window : public Fl_Double_Window {
 public:
  My_Fl_Double_Window(int x, int y, int w, int h, const char* label = nullptr);
  ~My_Fl_Double_Window() override;
  int handle(int event) override;

 private:
  int handleShortcut(CsvGrid* grid);
};

// Window size for a screen: 85 % below 1500 pixels wide, 70 % up to 1799,
// 60 % from 1800, each side rounded up.
struct WindowSize {
  int width;
  int height;
};
WindowSize windowSizeForScreen(int screenWidth, int screenHeight);

class CsvWindow {
 public:
  // Opens no display: the size is taken from the screen at the first build.
  CsvWindow() = default;
  ~CsvWindow();
  CsvWindow(const CsvWindow&) = delete;
  CsvWindow& operator=(const CsvWindow&) = delete;

  // Builds window, widgets and a new 5 x 4 table into this record (replacing
  // those of a closed earlier document) and shows the window. number is the
  // "Empty <n>" number.
  void buildWindow(int number);

  // The status line shows text; then pending events are processed.
  void setStatusText(std::string text);
  // The same without processing events.
  void showStatusText(std::string text);
  // The window label becomes name (no modified mark).
  void setTitle(std::string name);
  void setPath(std::string newPath) { path = std::move(newPath); }
  std::string filePath() const { return path; }
  CsvMenu* menu() const { return menuBar; }
  // Title with " *" while modified.
  void setModified(bool m);
  bool isModified() const { return modified; }
  void setHasContent(bool value) { holdsContent = value; }
  bool hasContent() const { return holdsContent; }
  void setInUse(bool value) { inUse = value; }
  bool isInUse() const { return inUse; }
  // Header count synced, grid rows and columns follow the table, redraw.
  void updateGridSize();
  // "Full Table", "Column 'B'", "Columns 'A' > 'C'" or "Selection (A:1 > B:2)".
  std::string selectionScopeText() const;
  // "Selection: A1" or "Selection: Name:1 > City:3" into the status line,
  // then pending events are processed. The grid's own handlers pass false:
  // the rest of a quick click is pending then, and handled inside the press
  // the toolkit table would drop it. The line is drawn when they return.
  void updateSelectionStatus(bool processEvents = true);
  // Recolours this record's widgets from the current theme; nothing when free.
  void applyTheme();
  // The format button's label becomes a copy of the encoding and delimiter
  // names on two lines ("UTF-8\nCOMMA"); its tooltip stays. Nothing when free.
  void showDefinition(const CsvDefinition& definition);
  // The modal "CSV Information" page of this record's file, table size and
  // format; returns when the user closes it.
  void showInformation();

  // Reads the file at path into this record (file_opening.cpp). Returns true
  // when the file is in the window; on false the user has been told why
  // (except after a cancelled format dialog) and the window, its table and
  // history are as they were. withFormat always shows the format dialog;
  // reopen reads this record's own file again, which isFileOpen would refuse.
  bool openFile(std::string filePath, bool withFormat, bool reopen);
  // Per-file record (file_records.cpp): the grid's column widths and the
  // header-row setting stored under the hash of path; the load applies a
  // stored record to this record's grid and table (errors to standard error).
  // Given widths (one per column) are set first, the stored ones replacing
  // them column by column, each column's width set once: every width the
  // toolkit table is given makes it add up all row heights again.
  void saveFilePreferences();
  void loadFilePreferences(std::vector<int> widths = {});

  // Undo recording points; the grid calls them before it changes a cell.
  void pushCellUndo(const std::string& previousText, int row, int col, const std::string& description);
  void pushTableUndo(const std::string& description);
  bool isUndoDisabled() const { return undoDisabled; }
  // Undo history (undo_history.cpp). undo applies and removes the newest
  // entry and sets the modified mark from the saved state; nothing while
  // undo is disabled.
  void undo();
  bool canUndo() const { return !undoHistory.empty(); }
  // Removes the newest entry without applying it; nothing when empty.
  void discardLastUndo();
  // Removes every entry. The saved state stays reachable only when the
  // table is in it now; otherwise no later undo step clears the mark.
  void clearUndo();
  // Off: the history is emptied and nothing is recorded until enableUndo.
  void disableUndo();
  void enableUndo() { undoDisabled = false; }
  // The newest entry (none: the empty history) stands for the saved file.
  void markSaved();

  // The last search hit of this window's table as {column, row}; {-1, -1}
  // when there is none. It belongs to this window alone: a search in
  // another window neither moves nor uses it.
  std::pair<int, int> lastMatch() const { return {lastMatchCol, lastMatchRow}; }
  void setLastMatch(int col, int row);
  void forgetLastMatch() { setLastMatch(-1, -1); }

  // Fields, in order; other parts of the interface use them by name.
  My_Fl_Double_Window* window = nullptr;  // owned, with every widget inside
  CsvGrid* grid = nullptr;
  CsvTable* table = nullptr;  // owned
  Fl_Light_Button* headerButton = nullptr;
  int windowNumber = 0;
  CsvMenu* menuBar = nullptr;
  My_Toolbar* toolbar = nullptr;
  Fl_Box* statusBox = nullptr;
  Fl_Button* formatButton = nullptr;
  std::string title;
  std::string path;
  int width = 0;  // fixed at the first build
  int height = 0;
  bool holdsContent = false;
  bool modified = false;
  bool modifiedWhileUndoOff = false;
  std::string statusText;
  std::string formatLabel = "UTF-8\nCOMMA";
  bool inUse = false;
  std::deque<UndoState> undoHistory;  // oldest first, no size limit
  int savedUndoId = -1;
  bool undoDisabled = false;
  int lastMatchCol = -1;
  int lastMatchRow = -1;

 private:
  void fixWindowSize();
  void destroyWidgets();
  void buildGrid();
  void buildToolbar();
  void buildStatusLine();
};

extern CsvWindow windows[kMaxWindows];

// The record in use whose grid is grid; null when none (a dialog's grid).
CsvWindow* recordOfGrid(const CsvGrid* grid);

// Progress callback of the writers; data is the CsvWindow to report in.
void statusMessageCB(const char* text, void* data);
// Close box of a document window: closes the record that holds it.
void windowCloseCB(Fl_Widget* widget, void* data);
