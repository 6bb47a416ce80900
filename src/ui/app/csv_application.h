// The application object: program-wide state of the editor, the current
// document window and the windows built once and reused (Find and Replace,
// Sort, processing). One global instance, `app`, built during static
// initialisation after the theme table and the preference stores.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CsvMenu;
class Fl_Box;
class Fl_Button;
class Fl_Check_Button;
class Fl_Choice;
class Fl_Image;
class Fl_Input;
class Fl_Preferences;
class Fl_Widget;
class Fl_Window;
class My_Fl_Button;
class My_Fl_Double_Window;
class My_Fl_Search_Window;
class My_Fl_Small_Window;

// Font numbers under which the grid fonts are registered.
constexpr int kFirstGridFontNumber = 9900;

class CsvApplication {
 public:
  // Reads the main preference store (start-up theme, fallback font, recent
  // files) and builds the shared windows without showing them; opens no
  // display, so it may run before main.
  CsvApplication();
  ~CsvApplication();
  CsvApplication(const CsvApplication&) = delete;
  CsvApplication& operator=(const CsvApplication&) = delete;

  // Number that the next window built gets (1 at start).
  int64_t windowCounter() const { return nextWindowNumber; }
  // Font of the cells (0), column headers (1), row headers (2); any other
  // context gives the fallback font.
  int fontFor(int context) const;
  std::map<std::string, int> fontMap() const { return fonts; }
  std::string themeName() const { return theme; }
  int currentWindowIndex() const { return currentWindow; }
  // Lowest record index 0..9 whose window is w, -1 when none holds it (any
  // other window: a dialog, the Find and Replace window).
  int windowIndexOf(const Fl_Window* w) const;
  // index >= 0 becomes current; -1 picks the lowest record in use and
  // changes nothing when none is.
  void setCurrentWindow(int index);
  void setUpdateCheckAllowed(bool allowed) { updatesAllowed = allowed; }
  // Both store the value in the main preferences as well.
  void setWorkDir(std::string dir);
  void setGridFont(std::string name);

  // Preferences and recent files (preferences.cpp). getPreference returns at
  // most 4999 bytes of the stored text, or the default when it is missing.
  static std::string getPreference(Fl_Preferences& store, std::string key, std::string defaultValue);
  // Moves path to the front of recentFiles, keeping at most nine entries.
  void addRecentFile(std::string path);

  // Windows (window_opening.cpp). newWindow builds an empty window into the
  // first free record, shows it and makes it current; returns its index, or
  // -1 (after telling the user) when all ten records are in use.
  int newWindow();
  // index -1 stands for the current window. Refused while the file chooser
  // is open; a modified document asks whether to save first. Afterwards a
  // window still in use is current, or none (-1) when none is left.
  void closeWindow(int index);
  // Opening (window_opening.cpp). openFileDialog asks for a file through the
  // file chooser (or, with reopen, reads the current window's own file
  // again with the format dialog); openFile puts path into the current
  // window when it holds no document, else into a new one, and on success
  // moves the work folder, arranges the columns, applies the stored record
  // and enters the file in the recent files.
  void openFileDialog(bool askFormat, bool reopen);
  void openFile(std::string path, bool askFormat);
  // Opens recentFiles[index]; nothing for a position not in the list.
  void openRecentFile(int index);
  // A record in use, other than record except (-1: none), holds this file,
  // under this path or another one that names the same file (a link,
  // another spelling).
  bool isFileOpen(std::string path, int except = -1) const;
  // Writes the recent files and closes every window in use, each asking
  // about its own unsaved changes.
  void quit();
  // Writes recentFiles into the main store's entries "recent_file_0" to
  // "recent_file_8", the empty text beyond the list's end.
  void storeRecentFiles();
  // Refreshes the menu bar of record index (undo switch, recent files).
  void updateMenuFor(int index);

  // Saving (file_saving.cpp). Writes the table of record window: format 0 as
  // CSV in the table's format (onlyFlagged: the flagged rows only), 1 as
  // JSON. Asks for a file name when saveAs is set or the window has no file.
  // True only when the file was written. A failed write is reported to the
  // user and leaves the old file, the modified mark and the title as they
  // were; a cancelled chooser or overwrite question returns false quietly.
  bool saveFile(int window, bool saveAs, int format, bool onlyFlagged);
  // Splitting (file_splitting.cpp): writes the current window's table into
  // numbered part files named after its file, a number of rows each that the
  // user gives; reports which parts could not be written.
  void splitCsvFile();

  // Clipboard (clipboard.cpp). copySelection puts the current selection on
  // the system clipboard: one cell as its text, a larger range as CSV lines
  // in the table's format, each ending "\r\n". paste takes the clipboard's
  // text into the top-left selected cell, into every selected cell
  // (intoSelection), or, when it holds the table's delimiter or askFormat is
  // set, as CSV cells written from the selection's corner, growing the table.
  // An empty clipboard changes nothing; failures are told to the user.
  void copySelection();
  void paste(bool askFormat, bool intoSelection);
  // Update check (update_check.cpp): requested is the user's own check from
  // the Help menu; without it the check runs only with the user's consent
  // and three whole days after the last answer.
  void checkForUpdates(bool requested);

  // Commands with windows of their own. Each acts on the window that was
  // current when it started. editCell (cell_edit_window.cpp) edits the
  // top-left selected cell in the "Edit cell" window; jumpToCell
  // (jump_to_cell.cpp) asks for a row and column and selects that cell;
  // sortDialog (sort_dialog.cpp) asks how to sort, with column preset;
  // splitColumnDialog and mergeColumns (column_dialogs.cpp) ask for a column
  // and a separator or glue.
  void editCell();
  void jumpToCell();
  void sortDialog(int column);
  void splitColumnDialog();
  void mergeColumns();
  // The current window's last search hit as {column, row}; {-1, -1} when
  // there is none (each window keeps its own, see CsvWindow::lastMatch).
  std::pair<int, int> lastMatch() const;

  // The Find and Replace window (src/ui/data/find_window.cpp): shows it and
  // runs it until it is hidden; shown already, it is only raised.
  void showFindWindow();
  // The macro window (src/ui/macro/macro_window.cpp): builds it, runs it
  // until it is closed and stores the edited macro; nothing while it is open.
  void showMacroWindow();

  // Colour themes (theme_switch.cpp): makes name current ("Bright" when the
  // table lacks it), recolours every window in use and the Find and Replace
  // window, and stores the name under "myTheme".
  void setTheme(std::string name);
  // The long-operation bracket of the current window (processing_window.cpp).
  void showProcessing(std::string message, bool force);
  // The same bracket for the record of index, current or not.
  void showProcessingFor(int index, std::string message, bool force);
  void hideProcessing();

  // Fields, in the order of their owners' use; read and written by name by
  // the parts of the interface that own them.
  bool chooserOpen = false;
  CsvMenu* currentMenu = nullptr;  // not owned
  My_Fl_Search_Window* findWindow = nullptr;
  Fl_Input* findInput = nullptr;
  My_Fl_Button* findNextButton = nullptr;
  Fl_Input* replaceInput = nullptr;
  My_Fl_Button* replaceButton = nullptr;
  My_Fl_Button* replaceFindButton = nullptr;
  My_Fl_Button* replaceAllButton = nullptr;
  My_Fl_Button* flagMatchesButton = nullptr;
  My_Fl_Button* unflagMatchesButton = nullptr;
  Fl_Check_Button* ignoreCaseCheck = nullptr;
  Fl_Check_Button* regexCheck = nullptr;
  Fl_Box* findStatusBox = nullptr;
  Fl_Box* scopeBox = nullptr;
  My_Fl_Small_Window* sortWindow = nullptr;
  My_Fl_Small_Window* typeDialogWindow = nullptr;  // set while the CSV type dialog runs
  Fl_Choice* typeDialogEncodingChoice = nullptr;
  bool typeDialogCancelled = false;
  int currentWindow = 0;
  int64_t nextWindowNumber = 1;
  std::string workDir;
  std::string theme = "Bright";
  std::string gridFont = "Helvetica";
  int macroWindowX = -1;
  int macroWindowY = -1;
  bool macroWindowOpen = false;
  std::string currentMacroName;
  int currentMacroLine = 0;
  bool inputAccepted = false;
  bool updatesAllowed = false;
  My_Fl_Small_Window* processingWindow = nullptr;
  Fl_Button* processingLabel = nullptr;
  My_Fl_Button* processingStopButton = nullptr;  // shown while a script may be stopped
  int editCellWidth = 0;                         // 0 means 600 x 450
  int editCellHeight = 0;
  std::string lastSplitSeparator;
  std::string lastMergeGlue;
  // Scaling an image parses its colours, which opens the display: the macro
  // window makes these when it first needs them, not the constructor.
  Fl_Image* addMacroIcon = nullptr;
  Fl_Image* deleteMacroIcon = nullptr;
  int macroIconSize = 15;
  int fallbackFont = 0;
  int columnHeaderFont = 0;
  int rowHeaderFont = 0;
  std::map<std::string, int> fonts;
  std::vector<std::string> recentFiles;  // newest first, at most nine

 private:
  void setUpTooltips(const std::string& startTheme);
  void registerFonts();
  void buildFindWindow(const std::string& startTheme);  // src/ui/data/find_window.cpp
  void buildSortWindow();
  void buildProcessingWindow();
  void buildProcessingStopButton();  // processing_window.cpp
  void readRecentFiles();
};

extern CsvApplication app;

// The toolkit's open-document callback (never called by the X11 back end).
void droppedFileCB(const char* path);
// The toolbar's "Open file" button: openFileDialog (false, false).
void openFileCB(Fl_Widget* widget, void* data);
