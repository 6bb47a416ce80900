// Closing document windows and quitting.
#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include "table/csv_table.h"
#include "table/model_hooks.h"
#include "ui/app/csv_application.h"
#include "ui/app/preferences.h"
#include "ui/document/csv_grid.h"
#include "ui/document/csv_window.h"
#include "ui/document/document_command.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/widgets.h"

namespace {

constexpr int kRecentFileEntries = 9;

int shownDocumentIndex(Fl_Window* window, const Fl_Window* closing) {
  if (window == closing || !window->shown()) return -1;
  // Only document windows count: never the Find and Replace window or a dialog.
  const int index = app.windowIndexOf(window);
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

// A record in use that is not shown (none in a running program).
int anyOtherRecordInUse(int closing) {
  for (int i = 0; i < kMaxWindows; ++i) {
    if (i != closing && windows[i].isInUse()) return i;
  }
  return -1;
}

// Asks about unsaved changes; true when the close may go on. The window
// asked about comes to the front and becomes current first: the question
// does not name it, and Quit asks about one window after another.
bool settleUnsavedChanges(int index) {
  CsvWindow& record = windows[index];
  record.window->show();
  app.setCurrentWindow(index);
  app.updateMenuFor(index);
  Fl::check();
  const int answer = messageDialog("Confirmation", "File has been modified. Save?", {"Yes", "No", "Cancel"}, 100, 140);
  if (answer == 1) return true;
  if (answer != 0) return false;
  // A save that failed or was cancelled keeps the window open.
  return app.saveFile(index, false, 0, false);
}

}  // namespace

void CsvApplication::closeWindow(int index) {
  if (index == -1) index = currentWindow;
  if (index < 0 || index >= kMaxWindows) return;
  CsvWindow& record = windows[index];
  // The guards come before the question, so that no answer is asked for in vain.
  // A window closed while the model is busy (a save's progress report lets
  // the close box through) would lose the table under the write.
  if (chooserOpen || modelIsBusy() || !record.isInUse()) return;
  // The close box, Close and Quit: text left in an open editor counts as a change.
  finishInlineEdit(record);
  if (record.hasContent() && record.isModified() && !settleUnsavedChanges(index)) return;
  // The question ran a loop of its own: the record may have gone meanwhile.
  if (!record.isInUse()) return;
  record.saveFilePreferences();
  int nextIndex = nextDocumentWindow(record.window);
  if (nextIndex < 0) nextIndex = anyOtherRecordInUse(index);
  record.setPath("");
  record.setInUse(false);
  record.windowNumber = 0;
  record.setHasContent(false);
  record.table->clearRows();
  // Without a window manager no focus event follows take_focus: make the
  // next window current here, or none when no window is left.
  currentWindow = nextIndex;
  if (nextIndex >= 0) {
    if (windows[nextIndex].window->shown()) windows[nextIndex].window->take_focus();
    updateMenuFor(nextIndex);
  } else if (findWindow) {
    // With no document left it has nothing to act on, and while it stays
    // up the program would not end.
    findWindow->hide();
  }
  record.window->hide();
  // The toolkit table holds a height for every row (4 bytes each) until the
  // record is built anew: a closed large table would keep them meanwhile.
  if (record.grid != nullptr) {
    record.grid->rows(0);
    record.grid->cols(0);
  }
  record.clearUndo();
}

void CsvApplication::storeRecentFiles() {
  for (int i = 0; i < kRecentFileEntries; ++i) {
    const std::string entry = static_cast<size_t>(i) < recentFiles.size() ? recentFiles[i] : "";
    appPreferences.set(("recent_file_" + std::to_string(i)).c_str(), entry.c_str());
  }
}

void CsvApplication::quit() {
  if (findWindow) findWindow->hide();
  storeRecentFiles();
  for (int i = 0; i < kMaxWindows; ++i) {
    if (windows[i].isInUse()) closeWindow(i);
  }
}
