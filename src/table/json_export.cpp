// The JSON export: one line holding an array with one value per row, laid out
// exactly as nlohmann::json's compact, strict serialisation lays it out. The
// rows are written straight from the row strings instead of being built as
// JSON values first, which keeps the export free of an allocation per cell.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <new>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "table/csv_table.h"
#include "table/model_hooks.h"
#include "table/parallel_row_writing.h"
#include "table/row_cell_cursor.h"
#include "table/safe_output_file.h"
#include "table/write_progress.h"
#include "text/text_helpers.h"
#include "table/utf8_validity.h"

namespace {

bool isCSpace(char byte) { return byte == ' ' || (byte >= '\t' && byte <= '\r'); }
bool isDigit(char byte) { return byte >= '0' && byte <= '9'; }

void appendEscape(std::string& out, unsigned char byte) {
  switch (byte) {
    case '\b': out += "\\b"; return;
    case '\t': out += "\\t"; return;
    case '\n': out += "\\n"; return;
    case '\f': out += "\\f"; return;
    case '\r': out += "\\r"; return;
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    default: {
      char code[8];
      std::snprintf(code, sizeof code, "\\u%04x", byte);
      out += code;
    }
  }
}

// Appends text as a JSON string; false when it is not valid UTF-8.
bool appendJsonString(std::string& out, std::string_view text) {
  out += '"';
  size_t i = 0;
  while (i < text.size()) {
    // A run of bytes that need no escape goes out whole. UTF-8 sequences
    // hold no byte below 0x80, so the runs, cut at ASCII bytes, are valid
    // UTF-8 exactly when the text is.
    size_t plain = i;
    bool ascii = true;
    while (plain < text.size()) {
      const auto byte = static_cast<unsigned char>(text[plain]);
      if (byte < 0x20 || byte == '"' || byte == '\\') break;
      ascii = ascii && byte < 0x80;
      ++plain;
    }
    const std::string_view run = text.substr(i, plain - i);
    if (!ascii && !isValidUtf8(run)) return false;
    out.append(run.data(), run.size());
    i = plain;
    if (i < text.size()) appendEscape(out, static_cast<unsigned char>(text[i++]));
  }
  out += '"';
  return true;
}

// The plain decimal forms ("-12", "3.25") parsed without the C library,
// which gives the same values (both round correctly); false for any other
// text, which parseNumber reads.
bool parsePlainNumber(std::string_view text, ParsedNumber& number) {
  const size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
  size_t point = std::string_view::npos;
  for (size_t i = sign; i < text.size(); ++i) {
    if (text[i] == '.' && point == std::string_view::npos && i > sign && i + 1 < text.size()) {
      point = i;
    } else if (!isDigit(text[i])) {
      return false;
    }
  }
  const size_t digits = text.size() - sign;
  if (digits == 0) return false;
  const char* first = text.data();
  const char* last = first + text.size();
  if (point == std::string_view::npos) {
    if (digits > 18) return false;  // strtoll's range check decides those
    number.kind = 1;
    return std::from_chars(first, last, number.integerValue).ptr == last;
  }
  const auto result = std::from_chars(first, last, number.floatValue);
  if (result.ec != std::errc() || result.ptr != last) return false;
  number.kind = 2;
  return true;
}

// True for a number text that a JSON number would not carry faithfully:
// nan and infinities (any case, any sign), hexadecimal forms, values beyond a
// double, and integers too large for 64 bits.
bool staysText(std::string_view text, const ParsedNumber& number) {
  if (number.kind != 2) return false;
  if (!std::isfinite(number.floatValue)) return true;
  size_t p = 0;
  while (p < text.size() && isCSpace(text[p])) ++p;
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) ++p;
  const std::string_view rest = text.substr(p);
  if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) return true;
  for (char byte : rest) {
    if (!isDigit(byte)) return false;
  }
  return true;
}

// Only texts that start, after blanks and a sign, with a digit or a point can
// become JSON numbers; the others skip the number parsers.
bool mayBeNumber(std::string_view text) {
  size_t p = 0;
  while (p < text.size() && isCSpace(text[p])) ++p;
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) ++p;
  return p < text.size() && (isDigit(text[p]) || text[p] == '.');
}

class JsonRowWriter {
 public:
  JsonRowWriter(const CsvTable& table, bool detectTypes) : detectTypes_(detectTypes) {
    if (!table.hasHeader) return;
    // nlohmann's default object keeps its members sorted by key, and a
    // repeated name keeps the last column's value.
    std::map<std::string, int> lastColumnOfName;
    for (int col = 0; col < table.columnCount(); ++col) {
      const std::string name = col < static_cast<int>(table.headerNames.size()) ? table.headerNames[col] : "";
      lastColumnOfName[name] = col;
    }
    for (const auto& [name, col] : lastColumnOfName) {
      std::string key;
      if (!appendJsonString(key, name)) keysValid_ = false;
      members_.push_back({key + ":", col});
    }
    rowCells_.resize(static_cast<size_t>(table.columnCount()));
  }

  // Appends the JSON value of one row (its cells in column order, joined by
  // 0xFA); false when it holds text that is not valid UTF-8 (the row is then
  // incomplete).
  bool appendRow(std::string& out, std::string_view row, int columnCount, bool hasHeader) {
    RowCellCursor cursor(row);
    if (!hasHeader) {
      out += '[';
      for (int col = 0; col < columnCount; ++col) {
        if (col > 0) out += ',';
        if (!appendValue(out, cursor.next())) return false;
      }
      out += ']';
      return true;
    }
    if (!keysValid_) return false;
    for (auto& cell : rowCells_) cell = cursor.next();
    out += '{';
    for (size_t i = 0; i < members_.size(); ++i) {
      if (i > 0) out += ',';
      out += members_[i].key;
      if (!appendValue(out, rowCells_[static_cast<size_t>(members_[i].column)])) return false;
    }
    out += '}';
    return true;
  }

 private:
  struct Member {
    std::string key;  // the escaped name and its ":"
    int column;
  };

  bool appendValue(std::string& out, std::string_view cell) {
    if (detectTypes_ && mayBeNumber(cell)) {
      ParsedNumber number;
      if (!parsePlainNumber(cell, number)) {
        scratch_.assign(cell.data(), cell.size());
        number = parseNumber(scratch_);
      }
      if (number.kind == 1) {
        char digits[24];
        const auto result = std::to_chars(digits, digits + sizeof digits, number.integerValue);
        out.append(digits, static_cast<size_t>(result.ptr - digits));
        return true;
      }
      if (number.kind == 2 && !staysText(cell, number)) {
        // The library's own shortest form, as its serialiser writes a double.
        char digits[64];
        const char* end = nlohmann::detail::to_chars(digits, digits + sizeof digits, number.floatValue);
        out.append(digits, static_cast<size_t>(end - digits));
        return true;
      }
    }
    return appendJsonString(out, cell);
  }

  bool detectTypes_;
  bool keysValid_ = true;
  std::vector<Member> members_;
  std::vector<std::string_view> rowCells_;
  std::string scratch_;
};

}  // namespace

int CsvTable::exportJson(const std::string& path, ProgressCallback callback, void* data, bool detectTypes) const {
  // As the CSV writer: events the progress callback lets run stay off the
  // table, and running out of memory fails the export.
  ModelBusyScope busy;
  try {
    return writeJson(path, callback, data, detectTypes) ? 0 : 1;
  } catch (const std::bad_alloc&) {
    return 1;
  } catch (const std::length_error&) {
    return 1;
  }
}

bool CsvTable::writeJson(const std::string& path, ProgressCallback callback, void* data, bool detectTypes) const {
  SafeOutputFile out;
  if (!out.open(path)) return false;
  const int rows = cells.rowCount();
  const int columns = cells.columnCount();
  std::string line = "[";
  if (writeRowsOnWorkers(0, int64_t{rows} - 1)) {
    out.append(line);
    const bool encoded = writeRowsInParallel(
        out, 0, int64_t{rows} - 1,
        [&](int64_t begin, int64_t end, std::string& bytes) {
          JsonRowWriter rangeWriter(*this, detectTypes);
          RowCellReader rangeReader(cells);
          for (int64_t index = begin; index < end; ++index) {
            const int row = static_cast<int>(index);
            cells.prefetchRow(row + kRowsFetchedAhead);
            if (!rangeWriter.appendRow(bytes, rangeReader.rowInColumnOrder(row), columns, hasHeader)) return index;
            if (row + 1 < rows) bytes += ',';
          }
          return int64_t{-1};
        },
        [&](int64_t begin, int64_t end) {
          for (int64_t row = firstReportAtOrAfter(begin); row < end && row + 1 < rows; row += kProgressEveryRows) {
            reportSavedLines(callback, data, static_cast<int>(row));
          }
        });
    if (!encoded) return false;
    out.append("]\n");
    return out.commit();
  }
  JsonRowWriter writer(*this, detectTypes);
  RowCellReader reader(cells);
  for (int row = 0; row < rows && !out.failed(); ++row) {
    // Fetched anew for every row: the progress callback may run events that
    // change the table, and a row past the end reads as empty cells.
    // Rows that a sort scattered would cost a cache miss each.
    cells.prefetchRow(row + kRowsFetchedAhead);
    if (!writer.appendRow(line, reader.rowInColumnOrder(row), columns, hasHeader)) return false;
    if (row + 1 < rows) line += ',';
    out.append(line);
    line.clear();
    if (row + 1 < rows && row % kProgressEveryRows == 0) reportSavedLines(callback, data, row);
  }
  line += "]\n";
  out.append(line);
  return out.commit();
}
