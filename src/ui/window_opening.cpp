// Making new document windows and closing them.
#include <iostream>

#include <FL/Fl.H>

#include "table/csv_table.h"
#include "ui/csv_application.h"
#include "ui/csv_grid.h"
#include "ui/csv_window.h"
#include "ui/dialogs.h"

int CsvApplication::newWindow() {
  int index = -1;
  for (int i = 0; i < kMaxWindows && index < 0; ++i) {
    if (!windows[i].isInUse()) index = i;
  }
  if (index < 0) {
    messageDialog("", "Maximum number of windows already open.", {"Okay"}, 100, 140);
    return -1;
  }
  const int64_t number = nextWindowNumber++;
  windows[index].buildWindow(static_cast<int>(number));
  updateMenuFor(index);
  windows[index].window->show();
  return index;
}

void CsvApplication::closeWindow(int index) {
  if (index == -1) index = currentWindow;
  if (index < 0 || index >= kMaxWindows) return;
  CsvWindow& record = windows[index];
  if (chooserOpen || !record.isInUse()) return;
  // The toolkit's window list holds only shown windows.
  Fl_Window* next = record.window && record.window->shown() ? Fl::next_window(record.window) : nullptr;
  while (next && !next->shown()) next = Fl::next_window(next);
  record.setPath("");
  record.setInUse(false);
  record.windowNumber = 0;
  record.setHasContent(false);
  record.table->clearRows();
  if (next) {
    next->take_focus();
    // No focus event arrives without a window manager: make it current here.
    const int nextIndex = windowIndexOf(static_cast<My_Fl_Double_Window*>(next));
    if (nextIndex >= 0) {
      setCurrentWindow(nextIndex);
      updateMenuFor(nextIndex);
    }
  }
  record.window->hide();
}

void droppedFileCB(const char* path) { std::cerr << "droppedFileCB: " << (path ? path : "") << "\n"; }
