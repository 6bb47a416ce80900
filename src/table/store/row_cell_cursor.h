// Walking the cells of stored rows in column order without copying them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "table/store/csv_row_store.h"

// The cells of one stored row read in stored order: the cells of a store
// with the identity layout (CsvRowStore::hasIdentityLayout).
class RowCellCursor {
 public:
  // row must outlive the cursor and the views it hands out.
  explicit RowCellCursor(std::string_view row) : row_(row) {}

  // The next cell; the empty text once the row's fields are used up, so a
  // short row reads as if filled up with empty cells.
  std::string_view next() {
    if (start_ > row_.size()) return {};
    size_t end = row_.find(kFieldSeparator, start_);
    if (end == std::string_view::npos) end = row_.size();
    const std::string_view cell = row_.substr(start_, end - start_);
    start_ = end + 1;
    return cell;
  }

 private:
  std::string_view row_;
  size_t start_ = 0;
};

// The cells of a store's rows under any layout, one row at a time; the
// buffers are kept from row to row. The store must outlive the reader.
class RowCellReader {
 public:
  explicit RowCellReader(const CsvRowStore& store) : store_(store) {}

  // Exactly columnCount cells of row (all empty for a row outside the
  // store), valid until the store changes or the next read.
  const std::vector<std::string_view>& read(int row) {
    store_.readCells(row, cells_, fields_);
    return cells_;
  }

  // CsvRowStore::rowInColumnOrder, valid as read() is.
  std::string_view rowInColumnOrder(int row) { return store_.rowInColumnOrder(row, joined_, ends_); }

 private:
  const CsvRowStore& store_;
  std::vector<std::string_view> cells_;
  std::vector<std::string_view> fields_;
  std::string joined_;
  std::vector<size_t> ends_;
};
