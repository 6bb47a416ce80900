// Helpers for tests of document windows and grids: events delivered the way
// the toolkit routes them, preference entries restored after a test, and
// windows opened by a test closed again.
#pragma once

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <map>
#include <string>
#include <vector>

#include "table/csv_table.h"
#include "ui/app/csv_application.h"
#include "ui/app/preferences.h"
#include "ui/document/csv_grid.h"
#include "ui/document/csv_menu.h"
#include "ui/document/csv_window.h"

// A key press routed as the toolkit does: to the focus widget and its
// parents, then as a shortcut to the window.
inline int pressKey(Fl_Window* window, int key, int state = 0, const char* text = "") {
  static std::string buffer;
  buffer = text;
  Fl::e_keysym = key;
  Fl::e_state = state;
  Fl::e_text = const_cast<char*>(buffer.c_str());
  Fl::e_length = static_cast<int>(buffer.size());
  Fl::e_clicks = 0;
  return Fl::handle(FL_KEYBOARD, window);
}

// The toolkit's event state of a mouse button event at window coordinates:
// pressed (the button's bit held, as during a press) or released.
inline void setMouseEvent(Fl_Window* window, int x, int y, int state, int button, bool doubleClick, bool pressed) {
  Fl::e_x = x;
  Fl::e_y = y;
  Fl::e_x_root = window->x() + x;
  Fl::e_y_root = window->y() + y;
  Fl::e_keysym = FL_Button + button;
  const int buttonBit = button == FL_LEFT_MOUSE ? FL_BUTTON1 : (button == FL_RIGHT_MOUSE ? FL_BUTTON3 : FL_BUTTON2);
  Fl::e_state = pressed ? state | buttonBit : state;
  Fl::e_clicks = doubleClick ? 1 : 0;
  Fl::e_is_click = 1;
}

// A left (or other) button press and release at window coordinates.
inline void clickAt(Fl_Window* window, int x, int y, int state = 0, int button = FL_LEFT_MOUSE,
                    bool doubleClick = false) {
  setMouseEvent(window, x, y, state, button, doubleClick, true);
  Fl::handle(FL_PUSH, window);
  Fl::e_state = state;
  Fl::handle(FL_RELEASE, window);
  Fl::e_clicks = 0;
}

// Window coordinates of the middle of cell (row, col), the grid unscrolled,
// every column 150 and every row 25 pixels as a new document window has them.
inline void cellCentre(const CsvGrid* grid, int row, int col, int& x, int& y) {
  x = grid->x() + 80 + 150 * col + 75;
  y = grid->y() + 25 + 25 * row + 12;
}

// The middle of row row's number (the row header is 80 pixels wide) and of
// column col's header (25 pixels high), in the same grid.
inline void rowHeaderCentre(const CsvGrid* grid, int row, int& x, int& y) {
  cellCentre(grid, row, 0, x, y);
  x = grid->x() + 40;
}
inline void columnHeaderCentre(const CsvGrid* grid, int col, int& x, int& y) {
  cellCentre(grid, 0, col, x, y);
  y = grid->y() + 12;
}

// The description of the window's newest undo entry; "" for an empty history.
inline std::string newestUndo(const CsvWindow& record) {
  return record.undoHistory.empty() ? "" : record.undoHistory.back().description();
}

// The menu bar's item at path ("&File/&Save"), or null.
inline const Fl_Menu_Item* itemAt(CsvMenu* bar, const char* path) {
  const int index = bar->find_index(path);
  return index >= 0 ? &bar->menu()[index] : nullptr;
}

// Restores the named entries of the main store as they were.
class PreferenceGuard {
 public:
  explicit PreferenceGuard(std::vector<std::string> keys) {
    for (const std::string& key : keys) {
      if (appPreferences.entryExists(key.c_str())) {
        saved[key] = CsvApplication::getPreference(appPreferences, key, "");
      } else {
        saved[key] = kAbsent;
      }
    }
  }
  ~PreferenceGuard() {
    for (const auto& [key, value] : saved) {
      if (value == kAbsent) {
        appPreferences.deleteEntry(key.c_str());
      } else {
        appPreferences.set(key.c_str(), value.c_str());
      }
    }
  }
  static void clear(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) appPreferences.deleteEntry(key.c_str());
  }

 private:
  const std::string kAbsent = std::string(
      "\x01"
      "absent");
  std::map<std::string, std::string> saved;
};

// Closes, at the end of the scope, every window record that it opened.
class OpenedWindows {
 public:
  OpenedWindows() {
    for (int i = 0; i < kMaxWindows; ++i) wasInUse[i] = windows[i].isInUse();
  }
  ~OpenedWindows() {
    for (int i = 0; i < kMaxWindows; ++i) {
      if (wasInUse[i] || !windows[i].isInUse()) continue;
      // A test's edits are not to be saved: closing must not ask about them,
      // nor about the text of an editor left open.
      windows[i].grid->commitEdit(false);
      windows[i].modified = false;
      app.closeWindow(i);
    }
    Fl::check();
  }
  // Builds a new empty window and waits until it is shown.
  CsvWindow& open() {
    const int index = app.newWindow();
    Fl::check();
    return windows[index];
  }

 private:
  bool wasInUse[kMaxWindows] = {};
};
