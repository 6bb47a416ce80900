// libFuzzer target for the reader and the guesser. The first bytes choose a
// format and the size of the pieces that worker threads split; the rest is
// the text. The line-by-line read, the block read on one thread and the
// block read on worker threads must give the same rows and histogram, and
// nothing may crash, hang or read out of bounds.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "table/many_threads.h"
#include "table/read/csv_reader.h"
#include "table/read/format_guess.h"
#include "table/read/memory_stream.h"
#include "table/threads/background_release.h"

namespace {
const char kDelimiters[] = {',', ';', '\t', '|', ':', '*', '"', '\\'};
const int32_t kEncodings[] = {kEncodingUtf8,        kEncodingUtf16Le,     kEncodingUtf16Be, kEncodingLatin1,
                              kEncodingWindows1252, kEncodingPassThrough, kEncodingNone,    kEncodingUtf32Le};

CsvDefinition definitionFrom(uint8_t a, uint8_t b) {
  CsvDefinition definition;
  definition.delimiter = kDelimiters[a & 7];
  definition.escape = (a & 8) ? '\\' : '"';
  definition.encoding = kEncodings[(a >> 4) & 7];
  definition.skipBytes = b & 3;
  return definition;
}

struct Read {
  CsvRowStore rows;
  FieldCountHistogram histogram;
  CsvReadError error = CsvReadError::kNone;
};

void readWith(const std::string& text, const CsvDefinition& definition, int maxRecords, bool padRows, int threads,
              size_t pieceBytes, Read& read) {
  const ManyThreads workers(threads, pieceBytes);
  MemoryStream input(text);
  CsvLineParser parser;
  read.histogram = parser.readCsv(input, read.rows, definition, maxRecords, padRows);
  read.error = parser.error;
}

void requireSame(const Read& a, const CsvRowStore& lines, const FieldCountHistogram& histogram) {
  if (a.histogram != histogram || a.error != CsvReadError::kNone || a.rows.rowCount() != lines.rowCount() ||
      a.rows.columnCount() != lines.columnCount()) {
    std::abort();
  }
  for (int row = 0; row < lines.rowCount(); ++row) {
    if (a.rows.rowView(row) != lines.rowView(row)) std::abort();
  }
}

void requireSameReads(const std::string& text, const CsvDefinition& definition, int maxRecords, bool padRows,
                      size_t pieceBytes) {
  CsvRowStore lines;
  MemoryStream input(text);
  CsvLineParser plain;
  const FieldCountHistogram histogram = plain.readCsvLineByLine(input, lines, definition, maxRecords, padRows);
  Read oneThread, workers;
  readWith(text, definition, maxRecords, padRows, 1, 0, oneThread);
  readWith(text, definition, maxRecords, padRows, 4, pieceBytes, workers);
  requireSame(oneThread, lines, histogram);
  requireSame(workers, lines, histogram);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const CsvDefinition definition = definitionFrom(data[0], data[1]);
  const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
  const size_t pieceBytes = 1 + ((data[1] >> 4) & 15) * 3;
  requireSameReads(text, definition, (data[1] & 4) ? 3 : 0, (data[1] & 8) != 0, pieceBytes);

  MemoryStream input(text);
  const CsvFormatGuess guess = guessCsvDefinition(input);
  if (guess.confidence < 0.25f || guess.confidence > 1.0f) std::abort();
  const EncodingGuess encoding = detectEncoding(input, static_cast<int64_t>(text.size()));
  CsvDefinition opened = guess.definition;
  opened.encoding = encoding.encoding;
  opened.skipBytes = encoding.bomLength;
  requireSameReads(text, opened, 0, true, pieceBytes);
  // Large row lists are freed on a background thread; a run that returned
  // before they are gone would count them as leaked.
  waitForBackgroundRelease();
  return 0;
}
