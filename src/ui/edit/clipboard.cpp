// Copy, Paste, Paste with format and Paste into Selection: a rectangle of the
// current table exchanged with the system clipboard as text.
#include <cstdint>
#include <exception>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <FL/Fl.H>

#include "table/cell_blocks.h"
#include "table/csv_table.h"
#include "table/read/csv_reader.h"
#include "table/read/format_guess.h"
#include "table/read/memory_stream.h"
#include "ui/app/csv_application.h"
#include "ui/document/csv_grid.h"
#include "ui/document/csv_window.h"
#include "ui/document/document_command.h"
#include "ui/edit/clipboard_text.h"
#include "ui/edit/streamed_paste.h"
#include "ui/file/csv_type_dialog.h"

namespace {

void reportClipboardFailure(const std::string& text) { showNotice("", text, "Okay"); }

// The window a command started in. The command's own event passes (the wait
// for the clipboard, the type dialog, the reader's progress) may close it or
// build a new document into its record; the number tells the two apart.
class CommandWindow {
 public:
  bool takeCurrent() {
    index_ = app.currentWindowIndex();
    if (index_ < 0 || index_ >= kMaxWindows || !windows[index_].isInUse() || !windows[index_].grid) return false;
    number_ = windows[index_].windowNumber;
    return true;
  }
  bool stillOpen() const { return windows[index_].isInUse() && windows[index_].windowNumber == number_; }
  CsvWindow& record() const { return windows[index_]; }
  // Progress text and the long-operation bracket go to the current window.
  void makeCurrent() const { app.setCurrentWindow(index_); }

  CellRange selection() const {
    const std::vector<int> s = record().grid->getSelection();
    return CellRange{s[0], s[1], s[2], s[3]};
  }

 private:
  int index_ = -1;
  int number_ = 0;
};

// The command window's grid takes no input while the command processes
// events of its own; as it was again at the end of the scope.
class InputPause {
 public:
  explicit InputPause(const CommandWindow& target) : target_(target) {
    CsvGrid* grid = target_.record().grid;
    wasOn_ = grid->inputEnabled();
    grid->setInputEnabled(false);
  }
  ~InputPause() {
    if (target_.stillOpen()) target_.record().grid->setInputEnabled(wasOn_);
  }
  InputPause(const InputPause&) = delete;
  InputPause& operator=(const InputPause&) = delete;

 private:
  const CommandWindow& target_;
  bool wasOn_ = true;
};

constexpr const char* kPastingMessage = "Pasting data ...";
constexpr const char* kUnfinishedPaste = "Not enough memory to finish the paste. Undo restores the table as it was.";

// The grid follows the table, which is modified and holds a document.
void showChange(CsvWindow& record) {
  record.updateGridSize();
  markChanged(record);
}

void fillSelection(const CommandWindow& target, const std::string& text) {
  CsvWindow& record = target.record();
  const CellRange range = target.selection();
  record.pushTableUndo("Fill");
  bool finished = true;
  {
    LongOperation bracket(record, kPastingMessage);
    try {
      fillRange(*record.table, range, text);
    } catch (const std::bad_alloc&) {
      // Some rows may be filled: the entry pushed above undoes them.
      finished = false;
    }
    showChange(record);
  }
  if (!finished) reportClipboardFailure(kUnfinishedPaste);
}

void pasteOneCell(const CommandWindow& target, const std::string& text) {
  CsvWindow& record = target.record();
  const CellRange range = target.selection();
  CsvTable& table = *record.table;
  if (range.top >= table.rowCount() || range.left >= table.columnCount()) return;
  record.pushCellUndo(table.getCell(range.top, range.left), range.top, range.left, "Paste cell");
  table.setCell(text, range.top, range.left);
  markChanged(record);
  record.grid->redraw();
  Fl::check();
}

// The definition to read the text with: the guess, confirmed by the user
// when it is not sure, when asked for, or when it found an unusual delimiter
// other than the table's. cancelled is set when the user closed the dialog.
CsvDefinition pasteDefinition(MemoryStream& stream, std::string_view text, bool askFormat, char tableDelimiter) {
  const CsvFormatGuess guess = guessCsvDefinition(stream);
  CsvDefinition definition = pastedTextDefinition(guess.definition, text);
  if (askFormat || pasteGuessNeedsConfirming(guess, tableDelimiter)) {
    definition = csvTypeDialog(definition, &stream, "Paste");
  }
  return definition;
}

// What the user must be told when the text could not be read; "" when it was.
std::string readFailureText(CsvReadError error) {
  switch (error) {
    case CsvReadError::kNone:
      return "";
    case CsvReadError::kRecordTooWide:
      return "Could not paste: a row has more than " + std::to_string(kMaxRecordFields) + " fields.";
    case CsvReadError::kOutOfMemory:
      return "Not enough memory to paste the clipboard text.";
    case CsvReadError::kReadFailed:
      break;
  }
  return "Could not read the clipboard text.";
}

// Reads the text's rows with read and writes their cells at the selection's
// corner. Returns what the user must be told, "" when there is nothing to
// tell; it is told after input is on again, so that the message can be
// answered.
std::string pasteBlock(const CommandWindow& target, const std::function<CsvReadError(CsvRowStore&)>& read) {
  InputPause pause(target);
  LongOperation bracket(target.record(), kPastingMessage);
  CsvRowStore block;
  const std::string unread = readFailureText(read(block));
  if (!unread.empty()) return unread;
  // A text that gives no cell changes nothing, so it records nothing either.
  if (block.rowCount() == 0 || block.columnCount() == 0 || !target.stillOpen()) return "";
  CsvWindow& record = target.record();
  const CellRange range = target.selection();
  record.pushTableUndo("Paste");
  try {
    if (!writeBlock(*record.table, range.top, range.left, std::move(block))) {
      record.discardLastUndo();
      return "The pasted cells would make the table too large.";
    }
    showChange(record);
    return "";
  } catch (const std::bad_alloc&) {
    // Part of the block may be written: the entry pushed above undoes it.
    showChange(record);
    return kUnfinishedPaste;
  }
}

void pasteCsv(const CommandWindow& target, std::string_view text, bool askFormat) {
  MemoryStream stream(text);
  const CsvDefinition definition =
      pasteDefinition(stream, text, askFormat, target.record().table->getDefinition().delimiter);
  if (definition.cancelled || !target.stillOpen()) return;
  target.makeCurrent();
  const std::string failure = pasteBlock(target, [&](CsvRowStore& block) {
    CsvLineParser parser;
    parser.readCsv(stream, block, definition, 0, true);
    return parser.error;
  });
  if (!failure.empty()) reportClipboardFailure(failure);
}

// The rest of a paste whose text was read while it arrived.
void pasteStreamed(const CommandWindow& target, StreamedPaste& streamed) {
  const std::string failure = pasteBlock(target, [&](CsvRowStore& block) { return streamed.finish(block); });
  if (!failure.empty()) reportClipboardFailure(failure);
}

}  // namespace

void CsvApplication::copySelection() {
  CommandWindow target;
  if (!target.takeCurrent()) return;
  // What the open editor shows is what the user copies.
  finishInlineEdit(target.record());
  try {
    if (!putClipboardText(copyTextOfRange(*target.record().table, target.selection()))) {
      reportClipboardFailure("The selection is too large for the clipboard.");
    }
  } catch (const std::bad_alloc&) {
    reportClipboardFailure("Not enough memory to copy the selection.");
  } catch (const std::exception&) {
    reportClipboardFailure("Could not copy the selection.");
  }
}

void CsvApplication::paste(bool askFormat, bool intoSelection) {
  CommandWindow target;
  if (!target.takeCurrent()) return;
  // An editor left open would later write its text over the pasted cell.
  finishInlineEdit(target.record());
  try {
    ClipboardText clipboard;
    // Paste with format and Paste into Selection take the whole text first.
    StreamedPaste streamed(target.record().table->getDefinition().delimiter);
    {
      InputPause pause(target);
      clipboard = takeClipboardText(kClipboardWaitSeconds, askFormat || intoSelection ? nullptr : &streamed);
    }
    // A clipboard without text is common (no owner, or only an image): it
    // changes nothing. An empty text is a text: it empties cells.
    if (!clipboard.held() || !target.stillOpen()) return;
    target.makeCurrent();
    if (streamed.reading()) return pasteStreamed(target, streamed);
    const std::string_view text = clipboard.view();
    if (intoSelection) {
      fillSelection(target, cellTextOf(text));
    } else if (!askFormat && text.find(target.record().table->getDefinition().delimiter) == std::string_view::npos) {
      pasteOneCell(target, cellTextOf(text));
    } else {
      // The reader ends lines at CR LF as at LF and repairs UTF-8 itself.
      pasteCsv(target, text, askFormat);
    }
  } catch (const std::bad_alloc&) {
    reportClipboardFailure("Not enough memory to paste the clipboard text.");
  } catch (const std::exception&) {
    reportClipboardFailure("Could not paste the clipboard text.");
  }
}
