// The CSV writer: a table, a row range or the flagged rows in the table's own
// format, and the single-line form that the clipboard uses.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <string_view>

#include "table/csv_table.h"
#include "table/model_hooks.h"
#include "table/store/row_cell_cursor.h"
#include "table/write/csv_line_encoder.h"
#include "table/write/parallel_row_writing.h"
#include "table/write/safe_output_file.h"
#include "table/write/write_progress.h"
#include "text/encoding.h"

namespace {

bool isWrittenAsUtf8(int32_t encoding) {
  return encoding != kEncodingUtf16Le && encoding != kEncodingUtf16Be && encoding != kEncodingLatin1 &&
         encoding != kEncodingWindows1252;
}

// Lines are converted in pieces of about this size, so that a huge cell
// never needs a converted copy of its whole line.
constexpr size_t kConversionPieceBytes = size_t(1) << 20;

void appendConverted(std::string_view text, int32_t encoding, std::string& out) {
  if (encoding == kEncodingUtf16Le || encoding == kEncodingUtf16Be) {
    appendUtf8AsUtf16(text, encoding == kEncodingUtf16Be, out);
  } else {
    appendUtf8AsSingleByte(text, encoding == kEncodingWindows1252, out);
  }
}

// Appends line in the encoding to out: a SafeOutputFile, or the bytes of a
// range of rows that a worker encodes.
template <class Output>
void appendEncoded(Output& out, std::string_view line, int32_t encoding, std::string& converted) {
  if (isWrittenAsUtf8(encoding)) {
    out.append(line);
    return;
  }
  while (!line.empty()) {
    const size_t cut = utf8PieceEnd(line, kConversionPieceBytes);
    converted.clear();
    appendConverted(line.substr(0, cut), encoding, converted);
    out.append(converted);
    line.remove_prefix(cut);
  }
}

// The lines of stored rows in the table's format and encoding, with buffers
// of its own (one writer for each thread that encodes).
class RowLineWriter {
 public:
  RowLineWriter(const CsvRowStore& cells, const CsvLineEncoder& encoder, int32_t encoding, const std::string& lineBreak)
      : cells_(cells), encoder_(encoder), encoding_(encoding), lineBreak_(lineBreak), reader_(cells) {}

  // Appends row's line and line break to out.
  template <class Output>
  void append(Output& out, int row) {
    // Rows that a sort scattered would cost a cache miss each.
    cells_.prefetchRow(row + kRowsFetchedAhead);
    const std::string_view stored = reader_.rowInColumnOrder(row);
    appendEncoded(out, encoder_.encodeRow(scratch_, stored, cells_.columnCount()), encoding_, converted_);
    out.append(lineBreak_);
  }

 private:
  const CsvRowStore& cells_;
  const CsvLineEncoder& encoder_;
  int32_t encoding_;
  const std::string& lineBreak_;
  RowCellReader reader_;
  std::string scratch_;
  std::string converted_;
};

std::string_view byteOrderMark(int32_t encoding) {
  if (encoding == kEncodingUtf16Le) return "\xFF\xFE";
  if (encoding == kEncodingUtf16Be) return "\xFE\xFF";
  return {};
}

}  // namespace

int CsvTable::saveCsv(const std::string& path, ProgressCallback callback, void* data, bool onlyFlagged, int firstRow,
                      int lastRow, OutputReport* report) const {
  // The progress callback may let events run: the interface keeps them off
  // the table while it is written, whatever its size.
  ModelBusyScope busy;
  // Running out of memory is a failed write like any other: the output
  // file's destructor removes what was written, and the old file stays.
  try {
    return writeCsv(path, callback, data, onlyFlagged, firstRow, lastRow, report) ? 0 : 1;
  } catch (const std::bad_alloc&) {
    return 1;
  } catch (const std::length_error&) {
    return 1;
  }
}

bool CsvTable::writeCsv(const std::string& path, ProgressCallback callback, void* data, bool onlyFlagged, int firstRow,
                        int lastRow, OutputReport* report) const {
  SafeOutputFile out(report);
  if (!out.open(path)) return false;
  const int32_t encoding = definition.encoding;
  const CsvLineEncoder encoder(definition);
  const std::string lineBreak = encodeForOutput(definition.lineBreak, encoding);
  std::string converted;
  out.append(byteOrderMark(encoding));
  if (hasHeader) {
    appendEncoded(out, encoder.encodeCells(headerNames), encoding, converted);
    out.append(lineBreak);
  }
  const int rows = cells.rowCount();
  const int64_t first = firstRow < 0 ? 0 : firstRow;
  // Only rows that exist are written, also when the range reaches past them.
  const int64_t last = std::min<int64_t>(firstRow < 0 || lastRow < 0 ? int64_t{rows} - 1 : lastRow, rows - 1);
  if (writeRowsOnWorkers(first, last)) {
    const bool encoded = writeRowsInParallel(
        out, first, last,
        [&](int64_t begin, int64_t end, std::string& bytes) {
          RowLineWriter rangeLines(cells, encoder, encoding, lineBreak);
          for (int64_t index = begin; index < end; ++index) {
            const int row = static_cast<int>(index);
            if (!onlyFlagged || isRowFlagged(row)) rangeLines.append(bytes, row);
          }
          return int64_t{-1};
        },
        [&](int64_t begin, int64_t end) {
          for (int64_t row = firstReportAtOrAfter(begin); row < end; row += kProgressEveryRows) {
            if (!onlyFlagged || isRowFlagged(static_cast<int>(row)))
              reportSavedLines(callback, data, static_cast<int>(row));
          }
        });
    return encoded && out.commit();
  }
  RowLineWriter lines(cells, encoder, encoding, lineBreak);
  for (int64_t index = first; index <= last && !out.failed(); ++index) {
    const int row = static_cast<int>(index);
    if (onlyFlagged && !isRowFlagged(row)) continue;
    // Fetched anew for every row: the progress callback may run events that
    // change the table, and a row past the end reads as empty cells.
    lines.append(out, row);
    if (row % kProgressEveryRows == 0) reportSavedLines(callback, data, row);
  }
  return out.commit();
}

std::string CsvTable::joinCsvLine(const std::vector<std::string>& fields, CsvDefinition definition) {
  return CsvLineEncoder(definition).encodeCells(fields);
}

std::string CsvTable::cellsToCsvLine(const std::vector<std::string>& fields, CsvDefinition definition) {
  return joinCsvLine(fields, definition) + "\r\n";
}

bool CsvTable::needsQuoting(const std::string& cell, const CsvDefinition& definition) {
  return CsvLineEncoder(definition).needsQuoting(cell);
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
