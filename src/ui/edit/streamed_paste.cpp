/*
 * Moves a large paste to a reading thread once its start has settled the format. takesOver decides
 * once and starts the thread, more feeds it the later bytes, and finish closes the stream, joins
 * and hands over the rows. rows_ and parser_ belong to the reading thread until that join.
 */
#include "ui/edit/streamed_paste.h"

#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "table/model_hooks.h"
#include "table/read/memory_stream.h"

bool pasteGuessNeedsConfirming(const CsvFormatGuess& guess, char tableDelimiter) {
  const char delimiter = guess.definition.delimiter;
  // A sure guess of '|' is confirmed for a comma table, but not for a table that uses '|' itself.
  const bool usual = delimiter == '\t' || delimiter == ',' || delimiter == ';';
  return guess.confidence < 1.0f || (!usual && delimiter != tableDelimiter);
}

StreamedPaste::~StreamedPaste() {
  if (!reader_.joinable()) return;
  // Wakes a reader waiting for bytes, which the join would otherwise wait for forever.
  stream_.buffer().close(false);
  reader_.join();
}

CsvDefinition pastedTextDefinition(CsvDefinition guessed, std::string_view start) {
  guessed.encoding = kEncodingUtf8;
  const EncodingGuess mark = byteOrderMarkOf(start);
  guessed.skipBytes = mark.encoding == kEncodingUtf8 ? mark.bomLength : 0;
  return guessed;
}

bool StreamedPaste::takesOver(GrowingBuffer& text) {
  // The guess reads this much of any text: from here on its start gives
  // the guess of the whole.
  if (decided_ || text.view().size() < kGuessPrefixBytes) return false;
  // Set before the tests, so a refusal is final and later calls return at once.
  decided_ = true;
  const std::string_view start = text.view();
  // Without the delimiter the whole text may be one cell.
  if (start.find(tableDelimiter_) == std::string_view::npos) return false;
  MemoryStream startStream(start);
  const CsvFormatGuess guess = guessCsvDefinition(startStream);
  if (pasteGuessNeedsConfirming(guess, tableDelimiter_)) return false;
  definition_ = pastedTextDefinition(guess.definition, start);
  stream_.buffer().feed(std::string(start));
  try {
    reader_ = std::thread([this] { read(); });
  } catch (const std::system_error&) {
    stream_.buffer().close(false);
    return false;
  }
  // Emptied only once the thread runs: on each refusal above, the receipt keeps its text whole.
  text = GrowingBuffer();
  return true;
}

void StreamedPaste::more(const char* data, size_t size) { stream_.buffer().feed(std::string(data, size)); }

CsvReadError StreamedPaste::finish(CsvRowStore& rows) {
  // Without the close, the reader would wait for another piece and the join would never return.
  stream_.buffer().close(true);
  reader_.join();
  rows = std::move(rows_);
  return parser_.error;
}

void StreamedPaste::read() {
  // The status text and the event pass belong to the interface's thread.
  HooksOffThisThread quiet;
  // An exception leaving a thread's function would end the program, so it becomes an error for
  // finish to return.
  try {
    parser_.readCsv(stream_, rows_, definition_, 0, true);
  } catch (const std::bad_alloc&) {
    parser_.error = CsvReadError::kOutOfMemory;
  } catch (const std::exception&) {
    parser_.error = CsvReadError::kReadFailed;
  }
}
