// Reading a file into a document window.
#include <ctime>
#include <fstream>

#include <FL/Fl.H>
#include <FL/Fl_Light_Button.H>

#include "table/csv_table.h"
#include "table/read/csv_reader.h"
#include "table/read/format_guess.h"
#include "text/platform.h"
#include "text/platform_files.h"
#include "text/text_helpers.h"
#include "ui/app/csv_application.h"
#include "ui/document/csv_grid.h"
#include "ui/document/csv_window.h"
#include "ui/document/document_command.h"
#include "ui/file/csv_type_dialog.h"

namespace {

// Guesses below this confidence let the user check the format.
constexpr float kSureGuess = 0.6f;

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

// False when reading the file failed: the model leaves the stream bad then.
bool guessFormat(std::istream& input, int64_t size, CsvDefinition& definition, float& confidence) {
  const CsvFormatGuess guess = guessCsvDefinition(input);
  definition = guess.definition;
  confidence = guess.confidence;
  const EncodingGuess encoding = detectEncoding(input, size);
  definition.encoding = encoding.encoding;
  definition.skipBytes = encoding.bomLength;
  return !input.bad();
}

CsvReadError readRows(std::istream& input, const CsvDefinition& definition, CsvRowStore& rows,
                      FieldCountHistogram& histogram) {
  app.showProcessing("Opening file ...", true);
  CsvLineParser parser;
  histogram = parser.readCsv(input, rows, definition, 0, true);
  app.hideProcessing();
  return parser.error;
}

std::string readFailure(CsvReadError error) {
  if (error == CsvReadError::kRecordTooWide) {
    return "Could not open file: a row has more than " + std::to_string(kMaxRecordFields) + " fields.";
  }
  if (error == CsvReadError::kOutOfMemory) return "Could not open file: there is not enough memory for it.";
  return "Could not open file!";
}

// Reads the whole file for record; false (the user told why, the status
// line as it was) when it could not be read or gave no row or no column.
bool readForWindow(CsvWindow& record, std::istream& input, const CsvDefinition& definition, bool withFormat,
                   CsvRowStore& rows, FieldCountHistogram& histogram) {
  const std::string statusBefore = record.statusText;
  const CsvReadError error = readRows(input, definition, rows, histogram);
  if (!record.isInUse()) return false;
  if (error == CsvReadError::kNone && rows.rowCount() > 0 && rows.columnCount() > 0) return true;
  // The read's progress texts went with the read.
  record.setStatusText(statusBefore);
  if (error != CsvReadError::kNone) {
    showNotice("", readFailure(error), "Okay");
  } else {
    showNotice("",
               withFormat ? "Could not open file with the choosen CSV definition!"
                          : "Could not open file with the guessed CSV definition. Please use 'File > Open with format "
                            "...' to choose an appropriate definition.",
               "Okay");
  }
  return false;
}

// The rows read become the record's table; the header row, flags and undo
// history of its previous content go.
void adoptRows(CsvWindow& record, CsvRowStore& rows, const CsvDefinition& definition) {
  if (record.headerButton) record.headerButton->value(0);
  CsvTable& table = *record.table;
  table.clearRows();
  table.setHasHeaderRow(false);
  table.headerNames.clear();
  table.rowStore() = std::move(rows);
  table.syncHeaderCount();
  table.setDefinition(definition);
}

void applyHeaderTest(CsvWindow& record) {
  CsvTable& table = *record.table;
  if (table.rowCount() < 1 || !isHeaderRow(table.getRowCells(0))) return;
  const bool headerOn = table.toggleHeaderRow();
  if (record.headerButton) record.headerButton->value(headerOn ? 1 : 0);
  table.syncHeaderCount();
}

// The grid is given the table's size once the header test is done, the
// column count first: every count the toolkit table is given makes it add
// up all row heights again.
void sizeGrid(CsvWindow& record) {
  CsvGrid& grid = *record.grid;
  if (grid.cols() != record.table->columnCount()) grid.cols(record.table->columnCount());
  if (grid.rows() != record.table->rowCount()) grid.rows(record.table->rowCount());
}

}  // namespace

bool CsvWindow::openFile(std::string filePath, bool withFormat, bool reopen) {
  if (!reopen && app.isFileOpen(filePath)) {
    showNotice("", "File is already open!", "Okay");
    return false;
  }
  std::ifstream input;
  // The reader reports into the current window and the processing bracket
  // works on it: without a window manager no focus event makes this one current.
  const int self = static_cast<int>(this - windows);
  app.setCurrentWindow(self);
  CsvDefinition definition;
  float confidence = 0;
  const int64_t size = fileSize(filePath);
  if (!openForReading(filePath, input) || !guessFormat(input, size, definition, confidence)) {
    showNotice("", "Could not open file!", "Okay");
    return false;
  }
  if (definition.encoding == kEncodingNone || confidence < kSureGuess || withFormat) {
    // A file that failed the UTF-8 test is single-byte text most likely, and
    // Windows-1252 reads every Latin 1 letter the same: offered UTF-8, a
    // confirmed dialog would turn every accent into U+FFFD, and the next save
    // would write that.
    if (definition.encoding == kEncodingNone) definition.encoding = kEncodingWindows1252;
    definition = csvTypeDialog(definition, &input, "Open");
    if (definition.cancelled) return false;
    app.setCurrentWindow(self);
  }

  const std::time_t started = std::time(nullptr);
  // Read beside the table: a read that fails leaves the window's table whole.
  CsvRowStore rows;
  FieldCountHistogram histogram;
  if (!readForWindow(*this, input, definition, withFormat, rows, histogram)) return false;

  adoptRows(*this, rows, definition);
  applyHeaderTest(*this);
  sizeGrid(*this);
  const long seconds = static_cast<long>(std::time(nullptr) - started);
  path = filePath;
  setTitle(fileNameOf(filePath));
  holdsContent = true;
  setStatusText("File " + title + " opened in " + std::to_string(seconds) + " seconds.");
  showDefinition(definition);
  undoHistory.clear();
  savedUndoId = -1;
  undoDisabled = false;

  grid->redraw();
  window->redraw();
  Fl::flush();
  Fl::check();
  if (histogram.size() != 1) showNotice("Warning", rowLengthWarning(histogram.size()), "OK");
  return true;
}
