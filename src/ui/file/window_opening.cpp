// Making new document windows and putting files into them.
#include <iostream>

#include <FL/Fl.H>

#include "table/csv_table.h"
#include "text/platform_files.h"
#include "text/text_helpers.h"
#include "ui/app/csv_application.h"
#include "ui/document/csv_grid.h"
#include "ui/document/csv_menu.h"
#include "ui/document/csv_window.h"
#include "ui/document/document_command.h"
#include "ui/file/file_chooser.h"
#include "ui/view/column_arrangement.h"

namespace {

constexpr const char* kOpenFilter = "CSV Files\t*.{txt,csv,tsv}";

bool isLiveRecord(int index) { return index >= 0 && index < kMaxWindows && windows[index].isInUse(); }

}  // namespace

int CsvApplication::newWindow() {
  int index = -1;
  for (int i = 0; i < kMaxWindows && index < 0; ++i) {
    if (!windows[i].isInUse()) index = i;
  }
  if (index < 0) {
    showNotice("", "Maximum number of windows already open.", "Okay");
    return -1;
  }
  const int64_t number = nextWindowNumber++;
  windows[index].buildWindow(static_cast<int>(number));
  updateMenuFor(index);
  windows[index].window->show();
  return index;
}

void CsvApplication::openFileDialog(bool askFormat, bool reopen) {
  if (reopen) {
    if (!isLiveRecord(currentWindow)) return;
    CsvWindow& record = windows[currentWindow];
    if (!record.openFile(record.filePath(), true, true) && record.hasContent()) {
      record.setStatusText("The file was not read again; the window keeps its table.");
    }
    return;
  }
  chooserOpen = true;
  const std::string picked = chooseFile("Pick a file", kOpenFilter, workDir);
  chooserOpen = false;
  if (!picked.empty()) openFile(picked, askFormat);
}

void openFileCB(Fl_Widget*, void*) { app.openFileDialog(false, false); }

void CsvApplication::openFile(std::string path, bool askFormat) {
  const int previous = currentWindow;
  int target = currentWindow;
  bool madeForFile = false;
  if (!isLiveRecord(target) || windows[target].hasContent()) {
    target = newWindow();
    if (target < 0) return;
    madeForFile = true;
  }
  CsvWindow& record = windows[target];
  record.window->show();
  if (!record.openFile(path, askFormat, false)) {
    if (madeForFile) closeWindow(target);
    // A failed open leaves things as they were, the current window included.
    if (isLiveRecord(previous) && previous != currentWindow) {
      setCurrentWindow(previous);
      updateMenuFor(previous);
    }
    return;
  }
  setWorkDir(directoryOf(path));
  record.setHasContent(true);
  record.setInUse(true);
  // Both act on the window that received the file, whichever holds the
  // focus; the stored widths replace the arranged ones.
  record.loadFilePreferences(arrangedColumnWidths(record));
  record.grid->redraw();
  Fl::check();
  addRecentFile(path);
  updateMenuFor(target);
  // Recent items open by position: a menu still showing the old list would
  // open another file than the one it names, so every window shows the new one.
  for (CsvWindow& other : windows) {
    if (other.isInUse() && &other != &record && other.menu()) other.menu()->setRecentFiles(recentFiles);
  }
}

void CsvApplication::openRecentFile(int index) {
  if (index < 0 || static_cast<size_t>(index) >= recentFiles.size() || recentFiles[index].empty()) return;
  openFile(recentFiles[index], false);
}

bool CsvApplication::isFileOpen(std::string path, int except) const {
  for (int index = 0; index < kMaxWindows; ++index) {
    const CsvWindow& record = windows[index];
    if (!record.isInUse() || index == except || record.filePath().empty() != path.empty()) continue;
    // Through a link or another spelling of its path, a file is still the
    // one file: two windows on it would overwrite each other's saves.
    if (record.filePath() == path || sameFile(record.filePath(), path)) return true;
  }
  return false;
}

void droppedFileCB(const char* path) {
  const std::string dropped = path ? path : "";
  std::cerr << "droppedFileCB: " << dropped << "\n";
  app.openFile(dropped, false);
}
