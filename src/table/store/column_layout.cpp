// The row store's column layout and the column operations: with rows that a
// copy shares they change only the layout; otherwise they rebuild the rows,
// which costs what it always has and leaves the identity layout behind.
#include <algorithm>
#include <numeric>
#include <unordered_map>

#include "table/store/csv_row_store.h"
#include "table/store/row_fields.h"

bool CsvRowStore::sharesRows() const {
  for (const auto& chunk : chunks_) {
    if (chunk.use_count() > 1) return true;
  }
  // A row in a block of rows is shared when the block counts more handles
  // than this store holds into it.
  std::unordered_map<const void*, size_t> handlesInBlock;
  for (const auto& chunk : chunks_) {
    for (const SharedRow& row : *chunk) {
      const void* block = row.block();
      if (!block) {
        if (row.isShared()) return true;
      } else {
        ++handlesInBlock[block];
      }
    }
  }
  for (const auto& [block, handles] : handlesInBlock) {
    if (SharedRow::handlesInto(block) > handles) return true;
  }
  return false;
}

void CsvRowStore::readCells(int row, std::vector<std::string_view>& cells,
                            std::vector<std::string_view>& fields) const {
  cellsOfStored(rowView(row), cells, fields);
}

void CsvRowStore::cellsOfStored(std::string_view stored, std::vector<std::string_view>& cells,
                                std::vector<std::string_view>& fields) const {
  const size_t columns = static_cast<size_t>(columnCount_);
  if (identityOrder_) {
    splitRowViews(stored, cells, columns);
    cells.resize(columns);
    return;
  }
  splitRowViews(stored, fields, static_cast<size_t>(layoutSpan_));
  cells.resize(columns);
  for (size_t col = 0; col < columns; ++col) {
    const size_t field = static_cast<size_t>(layout_[col]);
    cells[col] = field < fields.size() ? fields[field] : std::string_view();
  }
}

std::string_view CsvRowStore::rowInColumnOrder(int row, std::string& joined, std::vector<size_t>& ends) const {
  const std::string_view stored = rowView(row);
  if (identityOrder_) return stored;
  // One scan for the field bounds, then one copy per run of columns that
  // are neighbours in the stored row too; missing fields become separators.
  ends.resize(static_cast<size_t>(layoutSpan_));
  const size_t found = findSeparators(stored, ends.data(), ends.size());
  joined.clear();
  for (size_t r = 0; r < layoutRuns_.size(); ++r) {
    if (r > 0) joined.push_back(kFieldSeparator);
    const size_t first = static_cast<size_t>(layoutRuns_[r].first);
    const size_t last = static_cast<size_t>(layoutRuns_[r].second);
    if (first > found) {
      if (last > first) joined.append(last - first, kFieldSeparator);
      continue;
    }
    const size_t start = first == 0 ? 0 : ends[first - 1] + 1;
    const size_t present = std::min(last, found);
    const size_t end = present < found ? ends[present] : stored.size();
    if (end > start) joined.append(stored.data() + start, end - start);
    if (last > present) joined.append(last - present, kFieldSeparator);
  }
  return joined;
}

std::string CsvRowStore::storedRowOf(const std::vector<std::string_view>& cells) const {
  std::string stored;
  if (!mapped_) {
    joinFieldViews(cells, stored);
    return stored;
  }
  // Only as many fields as the last non-empty cell needs.
  const size_t columns = std::min(cells.size(), static_cast<size_t>(columnCount_));
  size_t span = 1;
  for (size_t col = 0; col < columns; ++col) {
    if (!cells[col].empty()) span = std::max(span, static_cast<size_t>(layout_[col]) + 1);
  }
  std::vector<std::string_view> fields(span);
  for (size_t col = 0; col < columns; ++col) {
    if (!cells[col].empty()) fields[static_cast<size_t>(layout_[col])] = cells[col];
  }
  joinFieldViews(fields, stored);
  return stored;
}

void CsvRowStore::mapLayout() {
  if (mapped_) return;
  mapped_ = true;
  layout_.resize(static_cast<size_t>(columnCount_));
  std::iota(layout_.begin(), layout_.end(), 0);
  layoutChanged();
}

void CsvRowStore::layoutChanged() {
  identityOrder_ = true;
  layoutSpan_ = mapped_ ? 0 : columnCount_;
  layoutRuns_.clear();
  if (!mapped_) return;
  for (size_t col = 0; col < layout_.size(); ++col) {
    const int field = layout_[col];
    identityOrder_ = identityOrder_ && field == static_cast<int>(col);
    layoutSpan_ = std::max(layoutSpan_, field + 1);
    if (!layoutRuns_.empty() && layoutRuns_.back().second + 1 == field) {
      layoutRuns_.back().second = field;
    } else {
      layoutRuns_.emplace_back(field, field);
    }
  }
}

void CsvRowStore::resetLayout() {
  mapped_ = false;
  std::vector<int>().swap(layout_);
  layoutChanged();
}

int CsvRowStore::freshField() {
  if (storedWidth_ == kUnknownWidth) {
    int widest = 0;
    for (const auto& chunk : chunks_) {
      for (const SharedRow& row : *chunk) widest = std::max(widest, fieldCountOf(row.view()));
    }
    storedWidth_ = widest;
  }
  storedWidth_ = std::max(storedWidth_, layoutSpan_);
  return storedWidth_++;
}

void CsvRowStore::noteStoredFields(int fields) {
  if (storedWidth_ != kUnknownWidth) storedWidth_ = std::max(storedWidth_, fields);
}

void CsvRowStore::noteStoredRow(std::string_view stored) {
  if (storedWidth_ != kUnknownWidth) noteStoredFields(fieldCountOf(stored));
}

void CsvRowStore::rewriteEveryRow(const std::function<void(std::string_view, std::string&)>& rewrite) {
  std::string rebuilt;
  for (size_t i = 0; i < chunks_.size(); ++i) {
    // Rebuilding row by row keeps one copy of the data alive at a time when
    // the chunk is not shared.
    Chunk& chunk = ownChunk(i);
    for (SharedRow& row : chunk) {
      rebuilt.clear();
      rewrite(row.view(), rebuilt);
      row = SharedRow(rebuilt);
    }
  }
  resetLayout();
}

void CsvRowStore::rewriteEveryRowCells(int from, int reach,
                                       const std::function<void(std::vector<std::string_view>&)>& edit) {
  const size_t count = static_cast<size_t>(columnCount_);
  const bool wasMapped = mapped_;
  std::vector<std::string_view> cells;
  std::vector<std::string_view> fields;
  size_t widest = 1;
  rewriteEveryRow([&](std::string_view row, std::string& out) {
    // A short row stays short: its missing cells are empty, so it is filled
    // up only as far as the edit reaches, an edit past its end leaves it as
    // it is, and the empty cells at its end are not stored.
    // (Under a mapped layout every row reads as all its cells.)
    bool isShort = false;
    if (wasMapped) {
      cellsOfStored(row, cells, fields);
    } else {
      splitRowViews(row, cells);
      isShort = cells.size() < count;
      if (isShort && cells.size() <= static_cast<size_t>(from)) {
        widest = std::max(widest, cells.size());
        out.assign(row);
        return;
      }
      padFieldViews(cells, isShort ? reach : columnCount_);
    }
    edit(cells);
    if (isShort) dropTrailingEmptyFields(cells, 1);
    widest = std::max(widest, cells.size());
    joinFieldViews(cells, out);
  });
  // The cells came from splitting, so the rows hold at most these fields.
  storedWidth_ = static_cast<int>(widest);
}

void CsvRowStore::insertColumn(int col, bool left) {
  if (col < 0 || col >= columnCount_) return;
  const size_t position = static_cast<size_t>(left ? col : col + 1);
  if (sharesRows()) {
    mapLayout();
    layout_.insert(layout_.begin() + static_cast<std::ptrdiff_t>(position), freshField());
  } else {
    const int at = static_cast<int>(position);
    rewriteEveryRowCells(at, at, [&](std::vector<std::string_view>& cells) {
      cells.insert(cells.begin() + static_cast<std::ptrdiff_t>(position), std::string_view());
    });
  }
  ++columnCount_;
  layoutChanged();
}

void CsvRowStore::deleteColumns(int first, int last) {
  if (first < 0 || first > last || last >= columnCount_) return;
  if (sharesRows()) {
    mapLayout();
    layout_.erase(layout_.begin() + first, layout_.begin() + last + 1);
  } else {
    rewriteEveryRowCells(first, last + 1, [&](std::vector<std::string_view>& cells) {
      cells.erase(cells.begin() + first, cells.begin() + last + 1);
    });
  }
  columnCount_ -= last - first + 1;
  layoutChanged();
}

void CsvRowStore::moveColumns(int first, int last, bool toRight) {
  const bool canMove = toRight ? first >= 0 && last < columnCount_ - 1 : first > 0 && last < columnCount_;
  if (!canMove || rowCount_ == 0 || first > last) return;
  const auto move = [&](auto begin) {
    if (toRight) {
      std::rotate(begin + first, begin + last + 1, begin + last + 2);
    } else {
      std::rotate(begin + first - 1, begin + first, begin + last + 1);
    }
  };
  if (sharesRows()) {
    mapLayout();
    move(layout_.begin());
  } else {
    // The block and the cell it swaps places with.
    const int from = toRight ? first : first - 1;
    const int reach = toRight ? last + 2 : last + 1;
    rewriteEveryRowCells(from, reach, [&](std::vector<std::string_view>& cells) { move(cells.begin()); });
  }
  layoutChanged();
}

void CsvRowStore::widenRows(int cols) {
  const int extra = cols - columnCount_;
  if (sharesRows()) {
    mapLayout();
    while (static_cast<int>(layout_.size()) < cols) layout_.push_back(freshField());
  } else if (mapped_) {
    rewriteEveryRowCells(columnCount_, columnCount_,
                         [&](std::vector<std::string_view>& cells) { cells.resize(cells.size() + extra); });
  } else {
    const std::string tail = fieldSeparators(extra);
    rewriteEveryRow([&](std::string_view row, std::string& out) {
      out.assign(row);
      out += tail;
    });
    if (storedWidth_ != kUnknownWidth) storedWidth_ += extra;
  }
  columnCount_ = cols;
  layoutChanged();
}

void CsvRowStore::resize(int rows, int cols) {
  if (cols > columnCount_ && rowCount_ > 0) widenRows(cols);
  if (rows > rowCount_) appendNewRows(rows, cols);
  if (cols > columnCount_) raiseColumnCount(cols);
}

void CsvRowStore::raiseColumnCount(int count) {
  if (count <= columnCount_) return;
  if (mapped_) {
    while (static_cast<int>(layout_.size()) < count) layout_.push_back(freshField());
  }
  columnCount_ = count;
  layoutChanged();
}
