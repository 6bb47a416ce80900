#include "table/cell_blocks.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "table/csv_line_encoder.h"
#include "table/row_cell_cursor.h"
#include "table/row_fields.h"

namespace {

// The CSV lines of a range, built one at a time into reused buffers.
class RangeLines {
 public:
  RangeLines(const CsvTable& table, const CellRange& range)
      : reader_(table.rowStore()),
        encoder_(table.getDefinition()),
        range_(range),
        columns_(table.columnCount()),
        width_(static_cast<int>(int64_t{range.right} - range.left + 1)) {}

  // Calls take(line) for every row of the range, top to bottom; the line has
  // no line end and is valid until the next call.
  template <class Take>
  void forEach(Take take) {
    for (int64_t row = range_.top; row <= range_.bottom; ++row) take(line(static_cast<int>(row)));
  }

 private:
  std::string_view line(int row) {
    const std::vector<std::string_view>& cells = reader_.read(row);
    // The range's cells as a row of their own; columns outside the table
    // are missing fields, which the encoder writes as empty cells.
    slice_.clear();
    for (int64_t col = range_.left; col <= range_.right && col < columns_; ++col) {
      slice_.push_back(col < 0 ? std::string_view() : cells[static_cast<size_t>(col)]);
    }
    joinFieldViews(slice_, joined_);
    return encoder_.encodeRow(scratch_, joined_, width_);
  }

  RowCellReader reader_;
  CsvLineEncoder encoder_;
  CellRange range_;
  int columns_;
  int width_;
  std::vector<std::string_view> slice_;
  std::string joined_;
  std::string scratch_;
};

constexpr std::string_view kCopyLineEnd = "\r\n";

// The block's rows can become whole rows of the table as they are: it
// starts in the first column, reaches past the last one, and both stores
// keep their fields in column order.
bool fillsWholeRows(const CsvTable& table, int left, const CsvRowStore& block) {
  return left == 0 && block.columnCount() >= table.columnCount() && table.rowStore().hasIdentityLayout() &&
         block.hasIdentityLayout();
}

// A row of a table of oldColumns columns as a row of the new store: the
// same bytes, unless it holds fields past its old columns (the bytes of a
// column deleted while an undo snapshot shared the rows). The new store
// keeps its fields in plain column order, so a wider table, now or after a
// later widening, would show them as cells again.
SharedRow keptRow(SharedRow row, int oldColumns) {
  if (fieldCountOf(row.view()) <= oldColumns) return row;
  if (oldColumns <= 0) return SharedRow();
  std::vector<size_t> ends(static_cast<size_t>(oldColumns));
  findSeparators(row.view(), ends.data(), ends.size());
  return SharedRow(row.view().substr(0, ends.back()));
}

// writeBlock for a block that fillsWholeRows: the table's rows become its
// rows above the block, the block's rows (sharing their bytes, nothing
// rewritten) and its rows below the block.
void writeWholeRows(CsvTable& table, int top, const CsvRowStore& block) {
  const int oldColumns = table.columnCount();
  const int columns = block.columnCount();
  std::vector<SharedRow> before = table.rowStore().exportRows();
  std::vector<SharedRow> blockRows = block.exportRows();
  const size_t blockEnd = static_cast<size_t>(top) + blockRows.size();
  std::vector<SharedRow> rows;
  rows.reserve(std::max(before.size(), blockEnd));
  for (size_t i = 0; i < static_cast<size_t>(top); ++i) rows.push_back(keptRow(std::move(before[i]), oldColumns));
  for (SharedRow& row : blockRows) rows.push_back(std::move(row));
  for (size_t i = blockEnd; i < before.size(); ++i) rows.push_back(keptRow(std::move(before[i]), oldColumns));
  CsvRowStore result;
  result.resize(0, columns);
  result.appendRows(std::move(rows));
  table.rowStore() = std::move(result);
  table.syncHeaderCount();
}

}  // namespace

std::string copyTextOfRange(const CsvTable& table, const CellRange& range) {
  if (range.top == range.bottom && range.left == range.right) return table.getCell(range.top, range.left);
  if (range.top > range.bottom || range.left > range.right) return "";
  // Measured first, so that the text never holds spare capacity: a copy of
  // a large range then costs the text once here and once in the clipboard.
  size_t size = 0;
  RangeLines(table, range).forEach([&](std::string_view line) { size += line.size() + kCopyLineEnd.size(); });
  std::string text;
  text.reserve(size);
  RangeLines(table, range).forEach([&](std::string_view line) {
    text.append(line);
    text.append(kCopyLineEnd);
  });
  return text;
}

void fillRange(CsvTable& table, const CellRange& range, std::string_view text) {
  CsvRowStore& store = table.rowStore();
  const int first = std::max(range.top, 0);
  const int last = std::min(range.bottom, store.rowCount() - 1);
  const int left = std::max(range.left, 0);
  const int right = std::min(range.right, store.columnCount() - 1);
  if (left > right) return;
  std::vector<std::string_view> cells;
  std::vector<std::string_view> fields;
  for (int row = first; row <= last; ++row) {
    store.readCells(row, cells, fields);
    std::fill(cells.begin() + left, cells.begin() + right + 1, text);
    store.setRowCells(row, cells);
  }
}

bool writeBlock(CsvTable& table, int top, int left, CsvRowStore block) {
  const int blockRows = block.rowCount();
  const int blockColumns = block.columnCount();
  if (blockRows <= 0 || blockColumns <= 0) return false;
  if (top < 0 || left < 0 || top > table.rowCount() || left > table.columnCount()) return false;
  const int64_t rows = int64_t{top} + blockRows;
  const int64_t columns = int64_t{left} + blockColumns;
  if (rows > INT_MAX || columns > INT_MAX) return false;

  if (fillsWholeRows(table, left, block)) {
    if (top == 0 && blockRows >= table.rowCount()) {
      // The block is the whole new table (a paste at A1 that covers it).
      table.rowStore() = std::move(block);
      table.syncHeaderCount();
    } else {
      writeWholeRows(table, top, block);
    }
    return true;
  }
  table.resize(static_cast<int>(rows), static_cast<int>(columns));
  CsvRowStore& store = table.rowStore();
  std::vector<std::string_view> cells;
  std::vector<std::string_view> fields;
  std::vector<std::string_view> blockCells;
  std::vector<std::string_view> blockFields;
  for (int i = 0; i < blockRows; ++i) {
    store.readCells(top + i, cells, fields);
    block.readCells(i, blockCells, blockFields);
    std::copy(blockCells.begin(), blockCells.end(), cells.begin() + left);
    store.setRowCells(top + i, cells);
  }
  return true;
}
