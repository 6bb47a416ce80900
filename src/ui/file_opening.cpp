// Reading a file into a document window.
#include <ctime>
#include <fstream>

#include <FL/Fl.H>
#include <FL/Fl_Light_Button.H>

#include "table/csv_reader.h"
#include "table/csv_table.h"
#include "table/format_guess.h"
#include "text/platform.h"
#include "text/platform_files.h"
#include "text/text_helpers.h"
#include "ui/csv_application.h"
#include "ui/csv_grid.h"
#include "ui/csv_type_dialog.h"
#include "ui/csv_window.h"
#include "ui/dialogs.h"

namespace {

// Guesses below this confidence let the user check the format.
constexpr float kSureGuess = 0.6f;

void tell(const std::string& text) { messageDialog("", text, {"Okay"}, 100, 140); }

// Only regular files are read: a folder opens as a stream and reads as
// nothing, and a pipe or device could block or never end.
bool openForReading(const std::string& path, std::ifstream& input) {
  if (fileKind(path) != FileKind::kRegular) return false;
  input.open(path, std::ios::binary);
  return input.is_open();
}

std::string rowLengthWarning(size_t lengths) {
  return "Quillset found " + std::to_string(lengths) +
         " different row lengths in your CSV file. Please check your data to be sure you used the correct "
         "definition.";
}

}  // namespace

bool CsvWindow::openFile(std::string filePath, bool withFormat, bool reopen) {
  if (!reopen && app.isFileOpen(filePath)) {
    tell("File is already open!");
    return false;
  }
  std::ifstream input;
  if (!openForReading(filePath, input)) {
    tell("Could not open file!");
    return false;
  }
  // The reader reports into the current window and the processing bracket
  // works on it: without a window manager no focus event makes this one current.
  app.setCurrentWindow(static_cast<int>(this - windows));
  const int64_t size = fileSize(filePath);
  const CsvFormatGuess guess = guessCsvDefinition(input);
  CsvDefinition definition = guess.definition;
  const EncodingGuess encoding = detectEncoding(input, size);
  definition.encoding = encoding.encoding;
  definition.skipBytes = encoding.bomLength;
  if (definition.encoding == kEncodingNone || guess.confidence < kSureGuess || withFormat) {
    definition = csvTypeDialog(definition, &input, "Open");
    if (definition.cancelled) return false;
  }

  const std::time_t started = std::time(nullptr);
  // Read beside the table: a read that fails leaves the window's table whole.
  CsvRowStore rows;
  app.showProcessing("Opening file ...", true);
  const FieldCountHistogram histogram = CsvLineParser().readCsv(input, rows, definition, 0, true);
  app.hideProcessing();
  if (!inUse) return false;
  if (input.bad()) {
    tell("Could not open file!");
    return false;
  }
  if (rows.rowCount() == 0 || rows.columnCount() == 0) {
    tell(withFormat ? "Could not open file with the choosen CSV definition!"
                    : "Could not open file with the guessed CSV definition. Please use 'File > Open with format "
                      "...' to choose an appropriate definition.");
    return false;
  }

  if (headerButton) headerButton->value(0);
  table->clearRows();
  table->setHasHeaderRow(false);
  table->headerNames.clear();
  table->rowStore() = std::move(rows);
  table->syncHeaderCount();
  table->setDefinition(definition);
  grid->rows(table->rowCount());
  grid->cols(table->columnCount());
  const long seconds = static_cast<long>(std::time(nullptr) - started);

  path = filePath;
  setTitle(fileNameOf(filePath));
  holdsContent = true;
  setStatusText("File " + title + " opened in " + std::to_string(seconds) + " seconds.");
  showDefinition(definition);
  undoHistory.clear();
  savedUndoId = -1;
  if (table->rowCount() >= 1 && isHeaderRow(table->getRowCells(0))) {
    const bool headerOn = table->toggleHeaderRow();
    if (headerButton) headerButton->value(headerOn ? 1 : 0);
    updateGridSize();
  }
  undoDisabled = false;

  grid->redraw();
  window->redraw();
  Fl::flush();
  Fl::check();
  if (histogram.size() != 1) messageDialog("Warning", rowLengthWarning(histogram.size()), {"OK"}, 100, 140);
  return true;
}
