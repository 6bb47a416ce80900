// The JSON export: one line holding an array with one value per row, laid out
// exactly as nlohmann::json's compact, strict serialisation lays it out. The
// rows are written straight from the row strings instead of being built as
// JSON values first, which keeps the export free of an allocation per cell.
#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "table/csv_table.h"
#include "table/model_hooks.h"
#include "table/store/row_cell_cursor.h"
#include "table/write/json_values.h"
#include "table/write/parallel_row_writing.h"
#include "table/write/safe_output_file.h"
#include "table/write/write_progress.h"

namespace {

// The JSON values of a table's rows, with buffers of its own (one writer
// for each thread that encodes). rows and columns are the table's as the
// export began.
class JsonRowWriter {
 public:
  JsonRowWriter(const CsvTable& table, bool detectTypes, int rows, int columns)
      : store_(table.rowStore()),
        reader_(store_),
        hasHeader_(table.hasHeader),
        rows_(rows),
        columns_(columns),
        values_(detectTypes) {
    if (!table.hasHeader) return;
    // nlohmann's default object keeps its members sorted by key, and a
    // repeated name keeps the last column's value.
    std::map<std::string, int> lastColumnOfName;
    for (int col = 0; col < table.columnCount(); ++col) {
      const std::string name = col < static_cast<int>(table.headerNames.size()) ? table.headerNames[col] : "";
      lastColumnOfName[name] = col;
    }
    for (const auto& [name, col] : lastColumnOfName) {
      std::string key(jsonValueRoom(name.size()), '\0');
      const char* end = writeJsonString(key.data(), name);
      if (!end) keysValid_ = false;
      key.resize(end ? static_cast<size_t>(end - key.data()) : 0);
      members_.push_back({key + ":", col});
      keyBytes_ += key.size() + 1;
    }
  }

  // Appends the JSON value of row and the comma after every row but the
  // last; false when it holds text that is not valid UTF-8 (the row is then
  // incomplete).
  bool appendRow(std::string& out, int row) {
    // Rows that a sort scattered would cost a cache miss each.
    store_.prefetchRow(row + kRowsFetchedAhead);
    if (!appendValue(out, reader_.rowInColumnOrder(row))) return false;
    if (row + 1 < rows_) out += ',';
    return true;
  }

 private:
  struct Member {
    std::string key;  // the escaped name and its ":"
    int column;
  };

  // The value of a row's cells in column order, joined by 0xFA. The row is
  // written into scratch memory sized for it first: appending cell by cell
  // to out would check out's room at every piece.
  bool appendValue(std::string& out, std::string_view row) {
    if (hasHeader_ && !keysValid_) return false;
    const auto columns = static_cast<size_t>(columns_);
    rowCells_.resize(columns);
    RowCellCursor cursor(row);
    for (auto& cell : rowCells_) cell = cursor.next();
    // The cells are at most the row's bytes.
    const size_t room = 2 + columns * (1 + jsonValueRoom(0)) + 6 * row.size() + (hasHeader_ ? keyBytes_ : 0);
    if (room > scratch_.size()) scratch_.resize(std::max(room, 2 * scratch_.size()));
    char* const begin = scratch_.data();
    char* p = begin;
    *p++ = hasHeader_ ? '{' : '[';
    for (size_t i = 0; i < (hasHeader_ ? members_.size() : columns); ++i) {
      if (i > 0) *p++ = ',';
      std::string_view cell = rowCells_[i];
      if (hasHeader_) {
        const Member& member = members_[i];
        std::memcpy(p, member.key.data(), member.key.size());
        p += member.key.size();
        cell = rowCells_[static_cast<size_t>(member.column)];
      }
      p = values_.write(p, cell);
      if (!p) return false;
    }
    *p++ = hasHeader_ ? '}' : ']';
    out.append(begin, static_cast<size_t>(p - begin));
    return true;
  }

  const CsvRowStore& store_;
  RowCellReader reader_;
  bool hasHeader_;
  int rows_;
  int columns_;
  JsonValueWriter values_;
  bool keysValid_ = true;
  std::vector<Member> members_;
  size_t keyBytes_ = 0;
  std::vector<std::string_view> rowCells_;
  std::vector<char> scratch_;
};

}  // namespace

int CsvTable::exportJson(const std::string& path, ProgressCallback callback, void* data, bool detectTypes,
                         OutputReport* report) const {
  // As the CSV writer: events the progress callback lets run stay off the
  // table, and running out of memory fails the export.
  ModelBusyScope busy;
  try {
    return writeJson(path, callback, data, detectTypes, report) ? 0 : 1;
  } catch (const std::bad_alloc&) {
    return 1;
  } catch (const std::length_error&) {
    return 1;
  }
}

bool CsvTable::writeJson(const std::string& path, ProgressCallback callback, void* data, bool detectTypes,
                         OutputReport* report) const {
  SafeOutputFile out(report);
  if (!out.open(path)) return false;
  const int rows = cells.rowCount();
  const int columns = cells.columnCount();
  std::string line = "[";
  if (writeRowsOnWorkers(0, int64_t{rows} - 1)) {
    out.append(line);
    const bool encoded = writeRowsInParallel(
        out, 0, int64_t{rows} - 1,
        [&](int64_t begin, int64_t end, std::string& bytes) {
          JsonRowWriter rangeWriter(*this, detectTypes, rows, columns);
          for (int64_t index = begin; index < end; ++index) {
            if (!rangeWriter.appendRow(bytes, static_cast<int>(index))) return index;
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
  JsonRowWriter writer(*this, detectTypes, rows, columns);
  for (int row = 0; row < rows && !out.failed(); ++row) {
    // Fetched anew for every row: the progress callback may run events that
    // change the table, and a row past the end reads as empty cells.
    if (!writer.appendRow(line, row)) return false;
    out.append(line);
    line.clear();
    if (row + 1 < rows && row % kProgressEveryRows == 0) reportSavedLines(callback, data, row);
  }
  line += "]\n";
  out.append(line);
  return out.commit();
}
