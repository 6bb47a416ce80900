// The CSV writer: a table, a row range or the flagged rows in the table's own
// format, and the single-line form that the clipboard uses.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "table/csv_table.h"
#include "table/safe_output_file.h"
#include "text/encoding.h"

namespace {
constexpr int kProgressEveryRows = 20000;

// Quotes and doubles the bytes of cells for one definition. Each byte is
// classified by one table look-up while the row is scanned for its field
// ends and copied, and the line is written through a pointer into a buffer
// large enough for the worst case, so a row costs one pass and no allocation.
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

  bool needsQuoting(std::string_view cell) const { return needsQuoting(cell.empty(), classesOf(cell)); }

  // The line of exactly columnCount cells of a stored row, as
  // CsvRowStore::getRowCells gives them; valid until scratch changes.
  std::string_view encodeRow(std::string& scratch, std::string_view row, int columnCount) const {
    char* out = reserve(scratch, row.size(), static_cast<size_t>(columnCount));
    const char* const begin = out;
    const char* p = row.data();
    const char* const end = p + row.size();
    for (int col = 0; col < columnCount; ++col) {
      if (col > 0) *out++ = delimiter_;
      // Copied while it is scanned; the rare cell that needs quotes or
      // doubled bytes is written again over the copy.
      char* const field = out;
      const char* const cell = p;
      unsigned char seen = 0;
      while (p < end && *p != kFieldSeparator) {
        seen |= classOf(*p);
        *out++ = *p++;
      }
      if ((seen & kDoubled) || needsQuoting(cell == p, seen)) out = writeField(field, cell, p, seen);
      if (p < end) ++p;  // past the separator; a short row yields empty cells
    }
    return {begin, static_cast<size_t>(out - begin)};
  }

  std::string encodeCells(const std::vector<std::string>& cells) const {
    size_t bytes = 0;
    for (const auto& cell : cells) bytes += cell.size();
    std::string line;
    char* out = reserve(line, bytes, cells.size());
    const char* const begin = out;
    for (size_t i = 0; i < cells.size(); ++i) {
      if (i > 0) *out++ = delimiter_;
      const std::string& cell = cells[i];
      out = writeField(out, cell.data(), cell.data() + cell.size(), classesOf(cell));
    }
    line.resize(static_cast<size_t>(out - begin));
    return line;
  }

 private:
  enum : unsigned char { kForcesQuotes = 1, kDoubled = 2, kNotDigit = 4 };

  void mark(char byte, unsigned char classes) { classes_[static_cast<unsigned char>(byte)] |= classes; }
  unsigned char classOf(char byte) const { return classes_[static_cast<unsigned char>(byte)]; }

  unsigned char classesOf(std::string_view cell) const {
    unsigned char seen = 0;
    for (char byte : cell) seen |= classOf(byte);
    return seen;
  }

  bool needsQuoting(bool empty, unsigned char seen) const {
    if (quoting_ == kQuoteAllFields) return true;
    if (quoting_ == kQuoteAllStrings && !empty && (seen & kNotDigit)) return true;
    return (seen & kForcesQuotes) != 0;
  }

  // Room for the worst case: every byte doubled, two quotes and a delimiter
  // per cell. The buffer only grows, so it is filled with zeros rarely.
  static char* reserve(std::string& buffer, size_t bytes, size_t cells) {
    const size_t worst = 2 * bytes + 3 * cells;
    if (buffer.size() < worst) buffer.resize(worst);
    return buffer.data();
  }

  char* writeField(char* out, const char* begin, const char* end, unsigned char seen) const {
    const bool quoted = needsQuoting(begin == end, seen);
    if (quoted) *out++ = quote_;
    if (seen & kDoubled) {
      for (const char* p = begin; p < end; ++p) {
        if (classOf(*p) & kDoubled) *out++ = *p;
        *out++ = *p;
      }
    } else {
      std::memcpy(out, begin, static_cast<size_t>(end - begin));
      out += end - begin;
    }
    if (quoted) *out++ = quote_;
    return out;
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

void appendEncoded(SafeOutputFile& out, std::string_view line, int32_t encoding) {
  if (isWrittenAsUtf8(encoding)) {
    out.append(line);
  } else {
    out.append(CsvTable::encodeForOutput(std::string(line), encoding));
  }
}

std::string_view byteOrderMark(int32_t encoding) {
  if (encoding == kEncodingUtf16Le) return "\xFF\xFE";
  if (encoding == kEncodingUtf16Be) return "\xFE\xFF";
  return {};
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
  if (hasHeader) {
    appendEncoded(out, encoder.encodeCells(headerNames), encoding);
    out.append(lineBreak);
  }
  std::string scratch;
  const int rows = cells.rowCount();
  const int64_t first = firstRow < 0 ? 0 : firstRow;
  const int64_t last = firstRow < 0 || lastRow < 0 ? int64_t{rows} - 1 : lastRow;
  for (int64_t index = first; index <= last && !out.failed(); ++index) {
    const int row = static_cast<int>(index);
    if (onlyFlagged && !isRowFlagged(row)) continue;
    // Fetched anew for every row: the progress callback may run events that
    // shrink the table, and a row past the end reads as empty cells.
    const std::string_view stored = row < cells.rowCount() ? cells.rowView(row) : std::string_view();
    appendEncoded(out, encoder.encodeRow(scratch, stored, cells.columnCount()), encoding);
    out.append(lineBreak);
    if (row % kProgressEveryRows == 0) reportSaved(callback, data, row);
  }
  return out.commit() ? 0 : 1;
}

std::string CsvTable::joinCsvLine(const std::vector<std::string>& fields, CsvDefinition definition) {
  return CsvFieldEncoder(definition).encodeCells(fields);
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
