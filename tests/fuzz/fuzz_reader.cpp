// libFuzzer target for the reader and the guesser. The first bytes choose a
// format; the rest is the text. Both read paths must give the same rows and
// histogram, and nothing may crash, hang or read out of bounds.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "table/csv_reader.h"
#include "table/format_guess.h"
#include "table/memory_stream.h"

namespace {
const char kDelimiters[] = {',', ';', '\t', '|', ':', '*', '"', '\\'};
const int32_t kEncodings[] = {kEncodingUtf8, kEncodingUtf16Le, kEncodingUtf16Be, kEncodingLatin1,
                              kEncodingWindows1252, kEncodingPassThrough, kEncodingNone, kEncodingUtf32Le};

CsvDefinition definitionFrom(uint8_t a, uint8_t b) {
  CsvDefinition definition;
  definition.delimiter = kDelimiters[a & 7];
  definition.escape = (a & 8) ? '\\' : '"';
  definition.encoding = kEncodings[(a >> 4) & 7];
  definition.skipBytes = b & 3;
  return definition;
}

void requireSameReads(const std::string& text, const CsvDefinition& definition, int maxRecords, bool padRows) {
  CsvRowStore blocks, lines;
  MemoryStream first(text), second(text);
  CsvLineParser fast, plain;
  const FieldCountHistogram a = fast.readCsv(first, blocks, definition, maxRecords, padRows);
  const FieldCountHistogram b = plain.readCsvLineByLine(second, lines, definition, maxRecords, padRows);
  if (a != b || blocks.rowCount() != lines.rowCount() || blocks.columnCount() != lines.columnCount()) std::abort();
  for (int row = 0; row < blocks.rowCount(); ++row) {
    if (blocks.rowView(row) != lines.rowView(row)) std::abort();
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const CsvDefinition definition = definitionFrom(data[0], data[1]);
  const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
  requireSameReads(text, definition, (data[1] & 4) ? 3 : 0, (data[1] & 8) != 0);

  MemoryStream input(text);
  const CsvFormatGuess guess = guessCsvDefinition(input);
  if (guess.confidence < 0.25f || guess.confidence > 1.0f) std::abort();
  const EncodingGuess encoding = detectEncoding(input, static_cast<int64_t>(text.size()));
  CsvDefinition opened = guess.definition;
  opened.encoding = encoding.encoding;
  opened.skipBytes = encoding.bomLength;
  requireSameReads(text, opened, 0, true);
  return 0;
}
