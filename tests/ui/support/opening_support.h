// Helpers of the opening, closing and menu tests: files written in a
// scratch folder, opened through the program's own File > Open path with
// the file chooser replaced, and a view of what a window shows.
#pragma once

#include <FL/Fl.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Light_Button.H>

#include <string>
#include <vector>

#include "table/file_test_helpers.h"
#include "ui/app/csv_application.h"
#include "ui/document/csv_grid.h"
#include "ui/document/csv_window.h"
#include "ui/support/dialog_widgets.h"
#include "ui/support/saving_test_support.h"

// Picks path in the replaced chooser of "&Open ..." (or "&Open with format
// ..." with askFormat); a ScriptedDialogs of the caller answers the dialogs.
inline void openThroughMenu(const std::string& path, bool askFormat = false) {
  ScriptedChooser chooser({path});
  app.openFileDialog(askFormat, false);
}

// Opens path as openThroughMenu does, every question closed unanswered (a
// file that opens without asking meets none).
inline void openQuietly(const std::string& path) {
  ScriptedDialogs dialogs;
  openThroughMenu(path);
}

// A new window showing path, opened as openQuietly opens it.
inline CsvWindow& windowShowing(TestWindows& opened, const std::string& path) {
  CsvWindow& record = opened.open();
  openQuietly(path);
  return record;
}

// The record whose window shows path; null when none does.
inline CsvWindow* recordShowing(const std::string& path) {
  for (CsvWindow& record : windows) {
    if (record.isInUse() && record.filePath() == path) return &record;
  }
  return nullptr;
}

inline int recordsInUse() {
  int count = 0;
  for (const CsvWindow& record : windows) count += record.isInUse() ? 1 : 0;
  return count;
}

inline std::vector<int> columnWidths(const CsvWindow& record) {
  std::vector<int> widths;
  for (int col = 0; col < record.grid->cols(); ++col) widths.push_back(record.grid->col_width(col));
  return widths;
}

inline bool headerToggleOn(const CsvWindow& record) {
  return record.headerButton != nullptr && record.headerButton->value() != 0;
}

// The table the type dialog's preview shows.
inline const CsvTable* previewTable(Fl_Window* dialog) {
  CsvGrid* grid = findChild<CsvGrid>(dialog);
  return grid ? grid->shownTable() : nullptr;
}
