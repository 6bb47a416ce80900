// Walks the cells of one stored row in column order without copying them.
#pragma once

#include <cstddef>
#include <string_view>

#include "table/csv_row_store.h"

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
