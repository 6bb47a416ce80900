// The CSV writer: a table, a row range or the flagged rows in the table's own
// format, and the single-line form that the clipboard uses.
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "table/csv_table.h"
#include "table/row_cell_cursor.h"
#include "table/safe_output_file.h"
#include "text/encoding.h"

namespace {
constexpr int kProgressEveryRows = 20000;

// Quotes and doubles the bytes of cells for one definition, classifying each
// byte by one table look-up so that a plain cell is scanned once and copied.
class CsvFieldEncoder {
 public:
  explicit CsvFieldEncoder(const CsvDefinition& definition)
      : quote_(definition.quote), delimiter_(definition.delimiter), quoting_(definition.quoting) {
    for (int byte = 0; byte < 256; ++byte) {
      if (byte < '0' || byte > '9') classes_[byte] = kNotDigit;
    }
    // The reader ends a line at a lone CR too, so a CR must stand in quotes.
    mark('\n', kForcesQuotes);
    mark('\r', kForcesQuotes);
    mark(definition.delimiter, kForcesQuotes);
    mark(definition.quote, kForcesQuotes | kDoubled);
    // The reader takes an escape character and the byte after it literally,
    // so an escape character of the cell must be written twice.
    if (definition.escape != definition.quote) mark(definition.escape, kDoubled);
  }

  bool needsQuoting(std::string_view cell) const { return needsQuoting(cell, classesOf(cell)); }

  void appendField(std::string& line, std::string_view cell) const {
    const unsigned char seen = classesOf(cell);
    const bool quoted = needsQuoting(cell, seen);
    if (quoted) line += quote_;
    if (seen & kDoubled) {
      for (char byte : cell) {
        if (classes_[static_cast<unsigned char>(byte)] & kDoubled) line += byte;
        line += byte;
      }
    } else {
      line.append(cell.data(), cell.size());
    }
    if (quoted) line += quote_;
  }

  char delimiter() const { return delimiter_; }

 private:
  enum : unsigned char { kForcesQuotes = 1, kDoubled = 2, kNotDigit = 4 };

  void mark(char byte, unsigned char classes) { classes_[static_cast<unsigned char>(byte)] |= classes; }

  unsigned char classesOf(std::string_view cell) const {
    unsigned char seen = 0;
    for (char byte : cell) seen |= classes_[static_cast<unsigned char>(byte)];
    return seen;
  }

  bool needsQuoting(std::string_view cell, unsigned char seen) const {
    if (quoting_ == kQuoteAllFields) return true;
    if (quoting_ == kQuoteAllStrings && !cell.empty() && (seen & kNotDigit)) return true;
    return (seen & kForcesQuotes) != 0;
  }

  unsigned char classes_[256] = {};
  char quote_;
  char delimiter_;
  int32_t quoting_;
};

bool isWrittenAsUtf8(int32_t encoding) {
  return encoding != kEncodingUtf16Le && encoding != kEncodingUtf16Be && encoding != kEncodingLatin1 &&
         encoding != kEncodingWindows1252;
}

void appendEncoded(SafeOutputFile& out, const std::string& text, int32_t encoding) {
  if (isWrittenAsUtf8(encoding)) {
    out.append(text);
  } else {
    out.append(CsvTable::encodeForOutput(text, encoding));
  }
}

std::string_view byteOrderMark(int32_t encoding) {
  if (encoding == kEncodingUtf16Le) return "\xFF\xFE";
  if (encoding == kEncodingUtf16Be) return "\xFE\xFF";
  return {};
}

// Exactly columnCount cells, as CsvRowStore::getRowCells gives them.
void appendRowLine(std::string& line, std::string_view row, int columnCount, const CsvFieldEncoder& encoder) {
  RowCellCursor cursor(row);
  for (int col = 0; col < columnCount; ++col) {
    if (col > 0) line += encoder.delimiter();
    encoder.appendField(line, cursor.next());
  }
}

void reportSaved(ProgressCallback callback, void* data, int row) {
  if (callback == nullptr) return;
  char text[500];
  std::snprintf(text, sizeof text, "Saved %d lines to file.", row);
  callback(text, data);
}
}  // namespace

int CsvTable::saveCsv(const std::string& path, ProgressCallback callback, void* data, bool onlyFlagged, int firstRow,
                      int lastRow) const {
  SafeOutputFile out;
  if (!out.open(path)) return 1;
  const int32_t encoding = definition.encoding;
  const CsvFieldEncoder encoder(definition);
  const std::string lineBreak = encodeForOutput(definition.lineBreak, encoding);
  out.append(byteOrderMark(encoding));
  std::string line;
  if (hasHeader) {
    line = joinCsvLine(headerNames, definition);
    appendEncoded(out, line, encoding);
    out.append(lineBreak);
  }
  const int rows = cells.rowCount();
  const int64_t first = firstRow < 0 ? 0 : firstRow;
  const int64_t last = firstRow < 0 || lastRow < 0 ? int64_t{rows} - 1 : lastRow;
  for (int64_t index = first; index <= last && !out.failed(); ++index) {
    const int row = static_cast<int>(index);
    if (onlyFlagged && !isRowFlagged(row)) continue;
    // Fetched anew for every row: the progress callback may run events that
    // shrink the table, and a row past the end reads as empty cells.
    const std::string_view stored = row < cells.rowCount() ? cells.rowView(row) : std::string_view();
    line.clear();
    appendRowLine(line, stored, cells.columnCount(), encoder);
    appendEncoded(out, line, encoding);
    out.append(lineBreak);
    if (row % kProgressEveryRows == 0) reportSaved(callback, data, row);
  }
  return out.commit() ? 0 : 1;
}

std::string CsvTable::joinCsvLine(const std::vector<std::string>& fields, CsvDefinition definition) {
  const CsvFieldEncoder encoder(definition);
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += encoder.delimiter();
    encoder.appendField(line, fields[i]);
  }
  return line;
}

std::string CsvTable::cellsToCsvLine(const std::vector<std::string>& fields, CsvDefinition definition) {
  return joinCsvLine(fields, definition) + "\r\n";
}

bool CsvTable::needsQuoting(const std::string& cell, const CsvDefinition& definition) {
  return CsvFieldEncoder(definition).needsQuoting(cell);
}

std::string CsvTable::encodeForOutput(const std::string& text, int32_t encoding) {
  switch (encoding) {
    case kEncodingUtf16Le:
      return utf8ToUtf16(text, false);
    case kEncodingUtf16Be:
      return utf8ToUtf16(text, true);
    case kEncodingLatin1:
      return utf8ToSingleByte(text, false);
    case kEncodingWindows1252:
      return utf8ToSingleByte(text, true);
    default:
      return text;
  }
}
