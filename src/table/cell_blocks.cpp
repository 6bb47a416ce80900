#include "table/cell_blocks.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "table/store/row_cell_cursor.h"
#include "table/store/row_fields.h"
#include "table/write/csv_line_encoder.h"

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

// The bytes of a stored row's first count fields (1 or more, fewer than it holds).
std::string_view firstFields(std::string_view row, int count) {
  std::vector<size_t> ends(static_cast<size_t>(count));
  findSeparators(row, ends.data(), ends.size());
  return row.substr(0, ends.back());
}

// A row of a store of oldColumns columns as a row of the new store: the
// same bytes, unless it holds fields past those columns (the bytes of a
// column deleted while an undo snapshot shared the rows). The new store
// keeps its fields in plain column order, so a wider table, now or after a
// later widening, would show them as cells again.
SharedRow keptRow(SharedRow row, int oldColumns) {
  if (fieldCountOf(row.view()) <= oldColumns) return row;
  if (oldColumns <= 0) return SharedRow();
  return SharedRow(firstFields(row.view(), oldColumns));
}

// Appends the first count fields of a stored row, the missing ones empty.
void appendFields(std::string& out, std::string_view row, int count) {
  const int fields = fieldCountOf(row);
  out.append(fields > count ? firstFields(row, count) : row);
  if (fields < count) out.append(static_cast<size_t>(count - fields), kFieldSeparator);
}

// The stored form of a row through the block: the table's cells left of it,
// the block's row of blockColumns cells (stored in column order), the
// table's cells right of it.
void joinAround(const std::vector<std::string_view>& cells, int left, std::string_view blockRow, int blockColumns,
                std::string& out) {
  out.clear();
  const size_t blockStart = static_cast<size_t>(left);
  for (size_t col = 0; col < blockStart; ++col) {
    out.append(cells[col]);
    out += kFieldSeparator;
  }
  appendFields(out, blockRow, blockColumns);
  for (size_t col = blockStart + static_cast<size_t>(blockColumns); col < cells.size(); ++col) {
    out += kFieldSeparator;
    out.append(cells[col]);
  }
}

// The fields a row of store holds: those stored, or all its cells when
// they are stored in another order; 0 past its rows.
int heldFields(const CsvRowStore& store, int row) {
  if (row < 0 || row >= store.rowCount()) return 0;
  return store.hasIdentityLayout() ? fieldCountOf(store.rowView(row)) : store.columnCount();
}

// writeBlock in one pass over the rows of the grown table, into a new store
// that keeps its fields in column order. Rows outside the block keep their
// bytes when the table stores its fields in column order; a block that spans
// whole rows gives its rows as they are; every other row is built once.
void writeRows(CsvTable& table, int top, int left, const CsvRowStore& block) {
  const CsvRowStore& old = table.rowStore();
  const int oldColumns = old.columnCount();
  const int columns = std::max(oldColumns, left + block.columnCount());
  const bool keepOld = old.hasIdentityLayout();
  const bool keepBlock = left == 0 && block.columnCount() >= oldColumns && block.hasIdentityLayout();
  std::vector<SharedRow> oldRows = keepOld ? old.exportRows() : std::vector<SharedRow>();
  std::vector<SharedRow> blockRows = keepBlock ? block.exportRows() : std::vector<SharedRow>();
  RowCellReader oldCells(old);
  // The block's rows in column order, whatever its layout.
  RowCellReader blockCells(block);
  const int blockEnd = top + block.rowCount();
  const int rows = std::max(old.rowCount(), blockEnd);
  std::vector<SharedRow> result;
  result.reserve(static_cast<size_t>(rows));
  RowBlockWriter writer;
  std::string joined;
  for (int row = 0; row < rows; ++row) {
    const bool inBlock = row >= top && row < blockEnd;
    if (inBlock && keepBlock) {
      result.push_back(keptRow(std::move(blockRows[static_cast<size_t>(row - top)]), block.columnCount()));
    } else if (!inBlock && keepOld) {
      result.push_back(keptRow(std::move(oldRows[static_cast<size_t>(row)]), oldColumns));
    } else {
      if (inBlock) {
        joinAround(oldCells.read(row), left, blockCells.rowInColumnOrder(row - top), block.columnCount(), joined);
      } else {
        joinFieldViews(oldCells.read(row), joined);
      }
      // Short rows stay short (the new store keeps its fields in column
      // order); a row keeps the fields it held and those the block gave it.
      const int fromBlock = inBlock ? left + heldFields(block, row - top) : 0;
      dropTrailingEmptyFields(joined, static_cast<size_t>(std::max({heldFields(old, row), fromBlock, 1})));
      result.push_back(writer.make(joined));
    }
  }
  CsvRowStore written;
  written.resize(0, columns);
  written.appendRows(std::move(result));
  table.rowStore() = std::move(written);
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

  if (left == 0 && top == 0 && blockRows >= table.rowCount() && blockColumns >= table.columnCount() &&
      block.hasIdentityLayout()) {
    // The block is the whole new table (a paste at A1 that covers it).
    table.rowStore() = std::move(block);
    table.syncHeaderCount();
  } else {
    writeRows(table, top, left, block);
  }
  return true;
}
