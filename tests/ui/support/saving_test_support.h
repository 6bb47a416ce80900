// Helpers of the undo, saving and splitting tests: dialogs answered from a
// script while a command runs, a scripted file chooser, document windows
// that close without the save question, and small table fixtures.
#pragma once

#include <FL/Fl.H>
#include <FL/Fl_Help_View.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Multiline_Input.H>
#include <FL/Fl_Window.H>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "table/csv_table.h"
#include "ui/app/csv_application.h"
#include "ui/document/csv_grid.h"
#include "ui/document/csv_window.h"
#include "ui/file/file_chooser.h"
#include "ui/support/document_test_support.h"
#include "ui/support/modal_answer.h"
#include "ui/widgets/widgets.h"

using DialogAnswer = std::function<void(Fl_Window*)>;

inline DialogAnswer press(const char* label) {
  return [label](Fl_Window* dialog) {
    if (My_Fl_Button* button = findChild<My_Fl_Button>(dialog, label)) {
      button->do_callback();
    } else {
      dialog->hide();  // the test then sees the wrong dialog in its record
    }
  };
}
// Types text into the input dialog and confirms it with its button.
inline DialogAnswer typeAndPress(std::string text, const char* label) {
  return [text, label](Fl_Window* dialog) {
    if (Fl_Input* input = findChild<Fl_Input>(dialog)) input->value(text.c_str());
    press(label)(dialog);
  };
}

struct SeenDialog {
  std::string title;
  std::string text;      // the HTML of a message dialog, "" for others
  bool message = false;  // a message dialog
};

// Answers, in order, every modal dialog shown while the object lives (the
// processing window and the windows that leaveAlone picks excepted) and
// records its title and text. A dialog beyond the script is recorded and
// closed; a watchdog ends a dialog that stays up, so a hang fails instead of
// blocking the run.
class ScriptedDialogs {
 public:
  explicit ScriptedDialogs(std::vector<DialogAnswer> script = {}, bool (*leaveAlone)(Fl_Window*) = nullptr)
      : answers(script.begin(), script.end()), leftAlone(leaveAlone) {
    Fl::add_timeout(0.01, tick, this);
    Fl::add_timeout(kWatchdogSeconds, watchdog, this);
  }
  ~ScriptedDialogs() {
    Fl::remove_timeout(tick, this);
    Fl::remove_timeout(watchdog, this);
  }
  ScriptedDialogs(const ScriptedDialogs&) = delete;
  ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

  std::vector<SeenDialog> seen;
  bool unexpected = false;  // a dialog came that the script had no answer for
  bool timedOut = false;
  bool allAnswered() const { return answers.empty() && !unexpected && !timedOut; }
  std::vector<std::string> texts() const {
    std::vector<std::string> all;
    for (const SeenDialog& dialog : seen) all.push_back(dialog.text);
    return all;
  }
  // The texts of the message dialogs only.
  std::vector<std::string> messages() const {
    std::vector<std::string> all;
    for (const SeenDialog& dialog : seen) {
      if (dialog.message) all.push_back(dialog.text);
    }
    return all;
  }

 private:
  bool mayAnswer(Fl_Window* dialog) const {
    return dialog != nullptr && dialog != app.processingWindow && !(leftAlone && leftAlone(dialog));
  }
  static void tick(void* data) {
    auto* self = static_cast<ScriptedDialogs*>(data);
    Fl_Window* dialog = Fl::modal();
    if (self->mayAnswer(dialog) && dialog->shown()) self->answer(dialog);
    Fl::repeat_timeout(0.01, tick, data);
  }
  static void watchdog(void* data) {
    auto* self = static_cast<ScriptedDialogs*>(data);
    self->timedOut = true;
    for (Fl_Window* dialog = Fl::modal(); self->mayAnswer(dialog); dialog = Fl::modal()) dialog->hide();
  }
  void answer(Fl_Window* dialog) {
    SeenDialog record{dialog->label() ? dialog->label() : "", ""};
    if (Fl_Help_View* view = findChild<Fl_Help_View>(dialog)) {
      record.text = view->value() ? view->value() : "";
      record.message = true;
    }
    seen.push_back(record);
    if (answers.empty()) {
      unexpected = true;
      closeBox(dialog);
      return;
    }
    DialogAnswer next = answers.front();
    answers.pop_front();
    next(dialog);
  }

  std::deque<DialogAnswer> answers;
  bool (*leftAlone)(Fl_Window*);
};

// Stands in for the native file chooser while it lives: each pick returns
// the next scripted path ("" is a cancel; an empty script cancels too) and
// records how the chooser was asked.
class ScriptedChooser {
 public:
  struct Call {
    FileChooserKind kind;
    std::string title, filter, folder;
  };
  explicit ScriptedChooser(std::vector<std::string> picks = {}) {
    state().picks.assign(picks.begin(), picks.end());
    state().calls.clear();
    setFileChooser(pick);
  }
  ~ScriptedChooser() { setFileChooser(nullptr); }
  ScriptedChooser(const ScriptedChooser&) = delete;
  ScriptedChooser& operator=(const ScriptedChooser&) = delete;
  const std::vector<Call>& calls() const { return state().calls; }

 private:
  struct State {
    std::deque<std::string> picks;
    std::vector<Call> calls;
  };
  static State& state() {
    static State shared;
    return shared;
  }
  static std::string pick(FileChooserKind kind, const std::string& title, const std::string& filter,
                          const std::string& folder) {
    state().calls.push_back({kind, title, filter, folder});
    if (state().picks.empty()) return "";
    std::string next = state().picks.front();
    state().picks.pop_front();
    return next;
  }
};

// Document windows opened by a test, closed at its end without the save
// question: their marks are cleared first.
class TestWindows {
 public:
  ~TestWindows() {
    for (CsvWindow& record : windows) {
      if (record.isInUse()) record.modified = false;
    }
  }
  // A record keeps the undo switch of its last document: start with undo on.
  CsvWindow& open() {
    CsvWindow& record = opened.open();
    record.enableUndo();
    app.updateMenuFor(indexOf(record));
    return record;
  }
  int indexOf(const CsvWindow& record) const { return app.windowIndexOf(record.window); }

 private:
  OpenedWindows opened;
};

// The rows (each a list of cells) become the window's table; the grid follows.
inline void fillTable(CsvWindow& record, const std::vector<std::vector<std::string>>& rows) {
  CsvRowStore& store = record.table->rowStore();
  store.clear();
  size_t columns = 0;
  for (const auto& row : rows) columns = std::max(columns, row.size());
  store.resize(0, static_cast<int>(columns));
  for (const auto& row : rows) store.appendRow(row);
  record.table->headerNames.clear();
  record.table->setHasHeaderRow(false);
  record.table->flaggedRows.clear();
  record.updateGridSize();
}

// Rows of "r<row>c<col>" cells.
inline std::vector<std::vector<std::string>> numberedRows(int rows, int cols) {
  std::vector<std::vector<std::string>> all;
  for (int r = 0; r < rows; ++r) {
    std::vector<std::string>& row = all.emplace_back();
    for (int c = 0; c < cols; ++c) row.push_back("r" + std::to_string(r) + "c" + std::to_string(c));
  }
  return all;
}

// Every row of the table, header names first when it has a header row.
inline std::vector<std::vector<std::string>> tableRows(const CsvTable& table) {
  std::vector<std::vector<std::string>> all;
  if (table.hasHeaderRow()) all.push_back(table.headerNames);
  for (int r = 0; r < table.rowCount(); ++r) all.push_back(table.getRowCells(r));
  return all;
}

// Edits a cell through the grid's inline editor, as typing and Enter do.
inline void editCellText(CsvWindow& record, int row, int col, const std::string& text) {
  record.grid->startEdit(row, col);
  record.grid->inlineEditor()->value(text.c_str());
  record.grid->commitEdit(true);
}
