// Helpers of the tests of the row, column and flag commands: a document
// window over a small table with a selection and flags, what its undo
// history and grid show, and a probe of the long-operation bracket.
#pragma once

#include <gtest/gtest.h>

#include <FL/Fl.H>

#include <functional>
#include <string>
#include <vector>

#include "table/csv_table.h"
#include "ui/app/csv_application.h"
#include "ui/app/themes.h"
#include "ui/document/csv_grid.h"
#include "ui/document/csv_window.h"
#include "ui/edit/undo_history.h"
#include "ui/support/saving_test_support.h"
#include "ui/widgets/widgets.h"

using Cells = std::vector<std::vector<std::string>>;

// The table's flagged rows, highest first.
inline std::vector<int> flaggedRowsOf(const CsvTable& table) {
  return {table.flaggedRows.begin(), table.flaggedRows.end()};
}

// A current document window holding rows, with the selection {top, left,
// bottom, right}, these rows flagged and, with header, row 0 made the
// header row.
inline CsvWindow& documentWith(TestWindows& opened, const Cells& rows, const std::vector<int>& selection,
                               const std::vector<int>& flags = {}, bool header = false) {
  CsvWindow& record = opened.open();
  fillTable(record, rows);
  if (header) {
    record.table->toggleHeaderRow();
    record.headerButton->value(1);
    record.updateGridSize();
  }
  for (int row : flags) record.table->setRowFlag(row, true);
  record.grid->setSelection(selection[0], selection[1], selection[2], selection[3]);
  return record;
}

// The newest undo entry is undoText and the window is marked modified; one
// undo step brings the rows back and clears the mark.
inline void expectUndoBringsBack(CsvWindow& record, const Cells& before, const std::string& undoText,
                                 const std::string& name) {
  EXPECT_EQ(newestUndo(record), undoText) << name;
  EXPECT_TRUE(record.isModified()) << name;
  undoCB(nullptr, nullptr);
  EXPECT_EQ(tableRows(*record.table), before) << name;
  EXPECT_FALSE(record.isModified()) << name;
}

// Everything of a document that a command may change and its undo must bring back.
struct DocumentState {
  Cells rows;  // header names first when there is a header row
  std::vector<std::string> headerNames;
  bool header = false;
  bool toggle = false;
  std::vector<int> flags;
  std::vector<int> selection;
  int gridRows = 0;
  int gridCols = 0;
  bool operator==(const DocumentState& o) const {
    return rows == o.rows && headerNames == o.headerNames && header == o.header && toggle == o.toggle &&
           flags == o.flags && selection == o.selection && gridRows == o.gridRows && gridCols == o.gridCols;
  }
};

inline DocumentState stateOf(const CsvWindow& record) {
  return {tableRows(*record.table),     record.table->headerNames,
          record.table->hasHeaderRow(), record.headerButton->value() != 0,
          flaggedRowsOf(*record.table), record.grid->getSelection(),
          record.grid->rows(),          record.grid->cols()};
}

inline std::ostream& operator<<(std::ostream& out, const DocumentState& s) {
  out << "rows " << s.rows.size() << " x " << (s.rows.empty() ? 0 : s.rows[0].size()) << ", header " << s.header
      << ", flags";
  for (int row : s.flags) out << " " << row;
  out << ", selection";
  for (int edge : s.selection) out << " " << edge;
  return out << ", grid " << s.gridRows << " x " << s.gridCols;
}

// Whether a cell of the grid is drawn in the deletion colours.
inline bool drawnForDeletion(const CsvGrid& grid, int row, int col) {
  return grid.cellLook(Fl_Table::CONTEXT_CELL, row, col).background == themeColor(app.themeName(), "deletion_bg");
}

// Watches the long-operation bracket while a command runs: at every event
// pass of the command it notes whether the processing window is up, with
// which message, and whether the grid takes input meanwhile.
class ProcessingProbe {
 public:
  explicit ProcessingProbe(const CsvGrid* watched) : grid(watched) { Fl::add_check(look, this); }
  ~ProcessingProbe() { Fl::remove_check(look, this); }
  ProcessingProbe(const ProcessingProbe&) = delete;
  ProcessingProbe& operator=(const ProcessingProbe&) = delete;

  bool shown = false;   // the window was up at some pass
  std::string message;  // its message then
  bool inputOffWhileShown = true;

 private:
  static void look(void* data) {
    auto* self = static_cast<ProcessingProbe*>(data);
    if (app.processingWindow->shown() == 0) return;
    self->shown = true;
    if (app.processingLabel->label()) self->message = app.processingLabel->label();
    if (self->grid->inputEnabled()) self->inputOffWhileShown = false;
  }
  const CsvGrid* grid;
};

// A command that brackets its work as a long operation, with the answers to
// its questions and the message it shows on a large table.
struct LongCommand {
  const char* name;
  std::function<void()> run;
  std::vector<DialogAnswer> answers;
  const char* message;
};

// Runs the command on the current window, record, and checks that the
// processing window showed its message with the grid's input off exactly
// when shows, and that input is on again afterwards.
inline void expectLongOperation(const CsvWindow& record, const LongCommand& command, bool shows,
                                const std::string& name) {
  ProcessingProbe probe(record.grid);
  ScriptedDialogs dialogs(command.answers);
  command.run();
  EXPECT_TRUE(dialogs.allAnswered()) << name;
  EXPECT_EQ(probe.shown, shows) << name;
  if (shows) {
    EXPECT_EQ(probe.message, command.message) << name;
    EXPECT_TRUE(probe.inputOffWhileShown) << name;
  }
  EXPECT_FALSE(app.processingWindow->shown()) << name;
  EXPECT_TRUE(record.grid->inputEnabled()) << name;
}
