// Making new document windows and closing them.
#include <iostream>

#include <FL/Fl.H>

#include "table/csv_table.h"
#include "ui/csv_application.h"
#include "ui/csv_grid.h"
#include "ui/csv_window.h"
#include "ui/dialogs.h"

namespace {

int shownDocumentIndex(Fl_Window* window, const Fl_Window* closing) {
  if (window == closing || !window->shown()) return -1;
  const int index = app.windowIndexOf(static_cast<My_Fl_Double_Window*>(window));
  return index >= 0 && windows[index].isInUse() ? index : -1;
}

// The shown document window after closing in the toolkit's window list; as
// that list runs newest first, the windows before it are tried after.
int nextDocumentWindow(My_Fl_Double_Window* closing) {
  if (closing && closing->shown()) {
    for (Fl_Window* w = Fl::next_window(closing); w; w = Fl::next_window(w)) {
      const int index = shownDocumentIndex(w, closing);
      if (index >= 0) return index;
    }
  }
  for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w)) {
    const int index = shownDocumentIndex(w, closing);
    if (index >= 0) return index;
  }
  return -1;
}

}  // namespace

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
  const int nextIndex = nextDocumentWindow(record.window);
  record.setPath("");
  record.setInUse(false);
  record.windowNumber = 0;
  record.setHasContent(false);
  record.table->clearRows();
  if (nextIndex >= 0) {
    windows[nextIndex].window->take_focus();
    // No focus event arrives without a window manager: make it current here.
    setCurrentWindow(nextIndex);
    updateMenuFor(nextIndex);
  }
  record.window->hide();
}

void droppedFileCB(const char* path) { std::cerr << "droppedFileCB: " << (path ? path : "") << "\n"; }
