// The row store: chunked, copy-on-write row handles, cell reads and the row
// operations. The column layout and the column operations are in
// column_layout.cpp.
#include "table/store/csv_row_store.h"

#include <algorithm>
#include <tuple>

#include "table/read/utf8_validity.h"
#include "table/store/row_fields.h"
#include "table/threads/background_release.h"
#include "table/threads/worker_threads.h"
#include "text/encoding.h"

namespace {
// Rows per chunk: a copy of a 10-million-row store copies about 2500 pointers.
constexpr size_t kChunkRows = 4096;

// A cell's text as it may be stored: valid UTF-8, so that neither the field
// separator 0xFA (never part of valid UTF-8) nor a malformed sequence gets in
// from any path. Invalid sequences become U+FFFD, as the reader repairs a
// file's text; repaired holds the copy when one is needed.
std::string_view storableText(std::string_view text, std::string& repaired) {
  if (isValidUtf8(text)) return text;
  repaired.assign(text);
  repairUtf8(repaired);
  return repaired;
}

std::vector<std::string_view> storableFields(const std::vector<std::string>& fields,
                                             std::vector<std::string>& repaired) {
  repaired.resize(fields.size());
  std::vector<std::string_view> views;
  views.reserve(fields.size());
  for (size_t i = 0; i < fields.size(); ++i) views.push_back(storableText(fields[i], repaired[i]));
  return views;
}

// Below this many chunks freeing takes well under a millisecond.
constexpr size_t kChunksFreedInBackground = 16;
}  // namespace

CsvRowStore::ChunkList& CsvRowStore::ChunkList::operator=(const ChunkList& other) {
  if (this != &other) {
    ChunkList copy(other);
    release();
    swap(copy);
  }
  return *this;
}

CsvRowStore::ChunkList& CsvRowStore::ChunkList::operator=(ChunkList&& other) noexcept {
  if (this != &other) {
    release();
    swap(other);
  }
  return *this;
}

void CsvRowStore::ChunkList::release() noexcept {
  if (size() >= kChunksFreedInBackground) {
    std::vector<std::shared_ptr<Chunk>> garbage;
    garbage.swap(*this);
    destroyInBackground(std::move(garbage));
  }
  clear();
}

CsvRowStore::CsvRowStore() = default;

namespace {
// The chunk of the last lookup on this thread, for sequential walks. One for
// each thread, as threads that walk a store at once (the writers' workers)
// would fight over a shared one; any value is a valid hint.
struct LookupHint {
  const void* store = nullptr;
  size_t chunk = 0;
};
thread_local LookupHint lookupHint;
}  // namespace

std::pair<size_t, int> CsvRowStore::locate(int row) const {
  size_t index = lookupHint.store == this ? lookupHint.chunk : 0;
  auto holds = [&](size_t chunk) {
    return chunk < chunks_.size() && row >= chunkStarts_[chunk] &&
           row < chunkStarts_[chunk] + static_cast<int>(chunks_[chunk]->size());
  };
  if (!holds(index)) {
    if (holds(index + 1)) {
      ++index;
    } else {
      auto after = std::upper_bound(chunkStarts_.begin(), chunkStarts_.end(), row);
      index = static_cast<size_t>(after - chunkStarts_.begin()) - 1;
    }
  }
  lookupHint = {this, index};
  return {index, row - chunkStarts_[index]};
}

const SharedRow* CsvRowStore::findRow(int row) const {
  if (row < 0 || row >= rowCount_) return nullptr;
  const auto [chunk, offset] = locate(row);
  return &(*chunks_[chunk])[offset];
}

CsvRowStore::Chunk& CsvRowStore::ownChunk(size_t index) {
  if (chunks_[index].use_count() > 1) chunks_[index] = std::make_shared<Chunk>(*chunks_[index]);
  return *chunks_[index];
}

SharedRow& CsvRowStore::mutableRow(int row) {
  const auto [chunk, offset] = locate(row);
  return ownChunk(chunk)[offset];
}

void CsvRowStore::rebuildChunkStarts() {
  chunks_.erase(std::remove_if(chunks_.begin(), chunks_.end(), [](const auto& c) { return c->empty(); }),
                chunks_.end());
  chunkStarts_.resize(chunks_.size());
  int start = 0;
  for (size_t i = 0; i < chunks_.size(); ++i) {
    chunkStarts_[i] = start;
    start += static_cast<int>(chunks_[i]->size());
  }
  rowCount_ = start;
  if (rowCount_ == 0) {
    // Without rows every layout reads the same.
    resetLayout();
    storedWidth_ = 0;
  }
}

void CsvRowStore::insertHandle(int position, SharedRow row) {
  if (chunks_.empty()) {
    chunks_.push_back(std::make_shared<Chunk>());
    chunks_.back()->reserve(kChunkRows);
  }
  size_t index;
  int offset;
  if (position >= rowCount_) {
    index = chunks_.size() - 1;
    offset = static_cast<int>(chunks_[index]->size());
  } else {
    std::tie(index, offset) = locate(position);
  }
  Chunk& chunk = ownChunk(index);
  chunk.insert(chunk.begin() + offset, std::move(row));
  if (chunk.size() > 2 * kChunkRows) {
    auto tail = std::make_shared<Chunk>(std::make_move_iterator(chunk.begin() + kChunkRows),
                                        std::make_move_iterator(chunk.end()));
    chunk.erase(chunk.begin() + kChunkRows, chunk.end());
    chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(index) + 1, std::move(tail));
  }
  rebuildChunkStarts();
}

void CsvRowStore::pushHandle(SharedRow row) {
  if (chunks_.empty() || chunks_.back()->size() >= kChunkRows) {
    chunks_.push_back(std::make_shared<Chunk>());
    chunks_.back()->reserve(kChunkRows);
    chunkStarts_.push_back(rowCount_);
  }
  ownChunk(chunks_.size() - 1).push_back(std::move(row));
  ++rowCount_;
}

std::string CsvRowStore::getCell(int row, int col) const { return std::string(cellView(row, col)); }

std::string_view CsvRowStore::cellView(int row, int col) const {
  if (col < 0 || col >= columnCount_) return {};
  const SharedRow* stored = findRow(row);
  return stored ? extractFieldView(stored->view(), physicalField(col)) : std::string_view();
}

std::string CsvRowStore::getRowString(int row) const {
  if (!mapped_) return std::string(rowView(row));
  std::vector<std::string_view> cells;
  std::vector<std::string_view> fields;
  readCells(row, cells, fields);
  std::string joined;
  joinFieldViews(cells, joined);
  return joined;
}

std::string_view CsvRowStore::rowView(int row) const {
  const SharedRow* stored = findRow(row);
  return stored ? stored->view() : std::string_view();
}

std::vector<std::string> CsvRowStore::getRowFields(int row) const {
  const SharedRow* stored = findRow(row);
  if (!stored) return {};
  return splitRow(mapped_ ? std::string_view(getRowString(row)) : stored->view());
}

std::vector<std::string> CsvRowStore::getRowCells(int row) const {
  std::vector<std::string_view> cells;
  std::vector<std::string_view> fields;
  readCells(row, cells, fields);
  return std::vector<std::string>(cells.begin(), cells.end());
}

bool CsvRowStore::cellHasLineBreak(int row, int col) const {
  return cellView(row, col).find('\n') != std::string_view::npos;
}

bool CsvRowStore::setCell(const std::string& text, int row, int col) {
  if (row < 0 || row >= rowCount_ || col < 0 || col >= columnCount_) return false;
  std::string repaired;
  const std::string_view value = storableText(text, repaired);
  SharedRow& stored = mutableRow(row);
  std::vector<std::string_view> fields;
  splitRowViews(stored.view(), fields);
  const int field = physicalField(col);
  // The row needs only the fields up to this one: the missing cells after
  // it read as empty (a short row stays as short as it can).
  padFieldViews(fields, field + 1);
  fields[static_cast<size_t>(field)] = value;
  std::string joined;
  joinFieldViews(fields, joined);
  noteStoredFields(static_cast<int>(fields.size()));
  stored = SharedRow(joined);
  return true;
}

bool CsvRowStore::setRowCells(int row, const std::vector<std::string_view>& cells) {
  if (row < 0 || row >= rowCount_) return false;
  // Surplus fields would show up as cells once the table is widened.
  const size_t kept = std::min(cells.size(), static_cast<size_t>(columnCount_));
  std::vector<std::string_view> storable(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(kept));
  // Empty cells at the end need no fields while column c is field c: a row
  // keeps the fields it held, and a short row does not grow for them.
  if (!mapped_) dropTrailingEmptyFields(storable, static_cast<size_t>(fieldCountOf(rowView(row))));
  std::vector<std::string> repaired;
  for (std::string_view& cell : storable) {
    if (isValidUtf8(cell)) continue;
    repaired.reserve(kept);  // the views into it must not move
    cell = storableText(cell, repaired.emplace_back());
  }
  // Built before the row is replaced: the views may point into it.
  const std::string stored = storedRowOf(storable);
  noteStoredRow(stored);
  mutableRow(row) = SharedRow(stored);
  return true;
}

void CsvRowStore::appendRow(const std::vector<std::string>& fields) {
  std::vector<std::string> repaired;
  const std::string stored = storedRowOf(storableFields(fields, repaired));
  noteStoredRow(stored);
  pushHandle(SharedRow(stored));
}

void CsvRowStore::appendJoinedRow(std::string_view joined) { appendJoined(joined, nullptr); }

void CsvRowStore::appendJoinedRow(std::string_view joined, RowBlockWriter& writer) { appendJoined(joined, &writer); }

void CsvRowStore::appendJoined(std::string_view joined, RowBlockWriter* writer) {
  if (mapped_) {
    std::vector<std::string_view> cells;
    splitRowViews(joined, cells);
    const std::string stored = storedRowOf(cells);
    noteStoredRow(stored);
    pushHandle(SharedRow(stored));
    return;
  }
  // Counting every row's fields would slow the reader; a fresh field counts them once.
  storedWidth_ = kUnknownWidth;
  pushHandle(writer ? writer->make(joined) : SharedRow(joined));
}

void CsvRowStore::appendStoredRow(SharedRow row) {
  if (mapped_) return appendJoinedRow(row.view());
  storedWidth_ = kUnknownWidth;
  pushHandle(std::move(row));
}

void CsvRowStore::appendRows(std::vector<SharedRow>&& rows) {
  if (mapped_) {
    for (const SharedRow& row : rows) appendJoinedRow(row.view());
    return;
  }
  storedWidth_ = kUnknownWidth;
  for (SharedRow& row : rows) pushHandle(std::move(row));
}

void CsvRowStore::appendRowsOf(CsvRowStore&& part) {
  if (mapped_ || part.mapped_) {
    for (int row = 0; row < part.rowCount(); ++row) appendJoinedRow(part.getRowString(row));
  } else {
    storedWidth_ = kUnknownWidth;
    for (std::shared_ptr<Chunk>& chunk : part.chunks_) {
      if (chunk->empty()) continue;
      chunkStarts_.push_back(rowCount_);
      rowCount_ += static_cast<int>(chunk->size());
      chunks_.push_back(std::move(chunk));
    }
    part.chunks_.clear();
  }
  part.clear();
}

void CsvRowStore::insertFirstRow(const std::vector<std::string>& fields) {
  std::vector<std::string> repaired;
  const std::string stored = storedRowOf(storableFields(fields, repaired));
  noteStoredRow(stored);
  insertHandle(0, SharedRow(stored));
}

void CsvRowStore::insertRow(int row, bool above) {
  if (row < 0 || row >= rowCount_) return;
  // Under a mapped layout the empty string already reads as empty cells.
  if (mapped_) {
    insertHandle(above ? row : row + 1, SharedRow());
    return;
  }
  noteStoredFields(columnCount_);
  insertHandle(above ? row : row + 1, SharedRow(fieldSeparators(columnCount_ - 1)));
}

void CsvRowStore::deleteRows(int first, int last) {
  if (first < 0 || first > last || last >= rowCount_) return;
  ChunkList removed;
  for (size_t i = 0; i < chunks_.size(); ++i) {
    const int start = chunkStarts_[i];
    const int end = start + static_cast<int>(chunks_[i]->size());  // one past the chunk's last row
    if (end <= first || start > last) continue;
    if (first <= start && last >= end - 1) {
      // Wholly removed: no need to clone it, and many such go in the background.
      removed.push_back(std::make_shared<Chunk>());
      removed.back().swap(chunks_[i]);
      continue;
    }
    Chunk& chunk = ownChunk(i);
    const int from = std::max(first, start) - start;
    const int to = std::min(last, end - 1) - start + 1;
    chunk.erase(chunk.begin() + from, chunk.begin() + to);
  }
  rebuildChunkStarts();
}

void CsvRowStore::deleteRowRanges(const std::vector<std::pair<int, int>>& ranges) {
  size_t next = 0;  // the first range that does not end before the chunk
  for (size_t i = 0; i < chunks_.size() && next < ranges.size(); ++i) {
    const int start = chunkStarts_[i];
    const int end = start + static_cast<int>(chunks_[i]->size());
    while (next < ranges.size() && ranges[next].second < start) ++next;
    if (next == ranges.size() || ranges[next].first >= end) continue;
    Chunk& old = *chunks_[i];
    // Handles of a chunk that nothing shares move instead of being counted up and down.
    const bool sole = chunks_[i].use_count() == 1;
    auto kept = std::make_shared<Chunk>();
    kept->reserve(old.size());
    auto keep = [&](int from, int to) {
      const auto first = old.begin() + (from - start);
      const auto last = old.begin() + (to - start);
      if (sole) {
        kept->insert(kept->end(), std::make_move_iterator(first), std::make_move_iterator(last));
      } else {
        kept->insert(kept->end(), first, last);
      }
    };
    int row = start;
    for (size_t r = next; r < ranges.size() && ranges[r].first < end; ++r) {
      keep(row, std::max(ranges[r].first, start));
      row = std::min(ranges[r].second + 1, end);
    }
    keep(row, end);
    chunks_[i] = std::move(kept);
  }
  rebuildChunkStarts();
}

void CsvRowStore::appendNewRows(int rows, int cols) {
  // All new rows have the same bytes, so they share one string; under a
  // mapped layout the empty string reads as empty cells.
  const SharedRow blank(mapped_ ? std::string() : fieldSeparators(cols - 1));
  if (!mapped_) noteStoredFields(std::max(cols, 1));
  while (rowCount_ < rows) pushHandle(blank);
}

void CsvRowStore::clear() {
  chunks_.release();
  chunks_.shrink_to_fit();
  std::vector<int>().swap(chunkStarts_);
  rowCount_ = 0;
  columnCount_ = 0;
  resetLayout();
  storedWidth_ = 0;
}

std::vector<SharedRow> CsvRowStore::exportRows() const {
  std::vector<SharedRow> rows;
  rows.reserve(static_cast<size_t>(rowCount_));
  for (const auto& chunk : chunks_) rows.insert(rows.end(), chunk->begin(), chunk->end());
  return rows;
}

size_t CsvRowStore::storedBytes() const {
  size_t bytes = 0;
  for (const auto& chunk : chunks_) {
    for (const SharedRow& row : *chunk) bytes += row.size();
  }
  return bytes;
}

namespace {
// Chunks per task of the walks over every chunk on workers.
constexpr size_t kChunksPerTask = 16;

void forChunkGroups(size_t chunks, bool parallel, const std::function<void(size_t)>& eachChunk) {
  if (!parallel) {
    for (size_t chunk = 0; chunk < chunks; ++chunk) eachChunk(chunk);
    return;
  }
  // No event pass meanwhile: a sort has moved rows out, which would draw as empty cells.
  runTasks((chunks + kChunksPerTask - 1) / kChunksPerTask,
           [&](size_t task) {
             for (size_t chunk = task * kChunksPerTask; chunk < std::min(chunks, (task + 1) * kChunksPerTask);
                  ++chunk) {
               eachChunk(chunk);
             }
           },
           [] {});
}
}  // namespace

UninitializedVector<SharedRow*> CsvRowStore::rowHandles(bool& anyShared, bool parallel) {
  UninitializedVector<SharedRow*> handles(static_cast<size_t>(rowCount_));
  anyShared = false;
  for (const auto& chunk : chunks_) anyShared = anyShared || chunk.use_count() > 1;
  forChunkGroups(chunks_.size(), parallel, [&](size_t chunk) {
    SharedRow** out = handles.data() + chunkStarts_[chunk];
    for (SharedRow& row : *chunks_[chunk]) *out++ = &row;
  });
  return handles;
}

void CsvRowStore::replaceRowsInChunks(const std::function<void(size_t, size_t, std::vector<SharedRow>&)>& fill,
                                      bool parallel) {
  const auto count = static_cast<size_t>(rowCount_);
  ChunkList fresh;
  fresh.resize((count + kChunkRows - 1) / kChunkRows);
  forChunkGroups(fresh.size(), parallel, [&](size_t chunk) {
    auto rows = std::make_shared<Chunk>();
    const size_t begin = chunk * kChunkRows;
    const size_t end = std::min(count, begin + kChunkRows);
    rows->reserve(end - begin);
    fill(begin, end, *rows);
    fresh[chunk] = std::move(rows);
  });
  chunks_ = std::move(fresh);
  rebuildChunkStarts();
}

void CsvRowStore::importRows(std::vector<SharedRow> rows) {
  chunks_.release();
  for (size_t start = 0; start < rows.size(); start += kChunkRows) {
    const size_t end = std::min(rows.size(), start + kChunkRows);
    auto chunk = std::make_shared<Chunk>();
    chunk->reserve(kChunkRows);
    chunk->insert(chunk->end(), std::make_move_iterator(rows.begin() + static_cast<std::ptrdiff_t>(start)),
                  std::make_move_iterator(rows.begin() + static_cast<std::ptrdiff_t>(end)));
    chunks_.push_back(std::move(chunk));
  }
  storedWidth_ = kUnknownWidth;
  rebuildChunkStarts();
}
