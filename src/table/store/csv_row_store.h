// The cells of one table: each row is one byte string whose fields are joined
// by the byte 0xFA, beside the table's column count.
//
// Copies are cheap: rows are immutable shared strings held in chunks that are
// shared between copies (an undo snapshot costs a few pointer copies), every
// row change copies only the chunk and the row it touches, and column changes
// keep the rows shared (see the column layout). Semantically the store is a
// plain value: changing a copy never changes the original.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "table/store/uninitialized_vector.h"

constexpr char kFieldSeparator = '\xFA';

// An immutable row string with a reference count. Copying shares the bytes.
// A row made on its own is one heap block holding the count, the size and
// the bytes. A row made by a RowBlockWriter lives among many others in one
// large block of rows, which counts the handles into it and goes when the
// last of them goes: millions of rows then cost a few hundred blocks to free,
// and freeing a handle never touches the row's own bytes. The empty row
// allocates nothing. The counts are atomic, so the last handle may go on
// another thread (a store frees large tables on a worker).
class SharedRow {
 public:
  SharedRow() noexcept = default;  // the empty row
  explicit SharedRow(std::string_view bytes);
  SharedRow(const SharedRow& other) noexcept;
  SharedRow(SharedRow&& other) noexcept : word_(other.word_) { other.word_ = 0; }
  SharedRow& operator=(const SharedRow& other) noexcept;
  SharedRow& operator=(SharedRow&& other) noexcept;
  ~SharedRow() {
    if (word_) release();
  }

  // Room a block handed to adopt keeps before its bytes.
  static constexpr size_t kAdoptedHeaderBytes = 16;
  // Takes over a block from std::malloc or std::realloc whose length bytes
  // begin kAdoptedHeaderBytes in, without copying them (a row of hundreds of
  // megabytes is never made twice); the block is shrunk to fit.
  static SharedRow adopt(char* block, size_t length) noexcept;

  std::string_view view() const noexcept;
  size_t size() const noexcept;
  // True when another handle shares these bytes; for a row in a block of
  // rows, when another handle points into the same block.
  bool isShared() const noexcept;
  // The block of rows that holds the bytes (nullptr for a row of its own),
  // and the number of handles into such a block.
  const void* block() const noexcept;
  static size_t handlesInto(const void* block) noexcept;
  // Hints the processor to fetch the row's bytes (bulk readers walk rows
  // that a sort scattered).
  void prefetch() const noexcept {
    if (!word_) return;
    const char* at = reinterpret_cast<const char*>(word_ & ~uintptr_t{1});
    __builtin_prefetch(at);
    __builtin_prefetch(at + 64);
  }

 private:
  friend class RowBlockWriter;
  struct Rep;
  void release() noexcept;
  // A Rep*, or (low bit set) the size field of a row in a block of rows.
  uintptr_t word_ = 0;
};

// Makes rows in large blocks, for code that makes many rows at once (the
// reader, whole-table rewrites). One writer per thread; the rows it made
// stay valid after it is gone.
class RowBlockWriter {
 public:
  RowBlockWriter() = default;
  ~RowBlockWriter();
  RowBlockWriter(const RowBlockWriter&) = delete;
  RowBlockWriter& operator=(const RowBlockWriter&) = delete;

  SharedRow make(std::string_view bytes);

 private:
  void finishBlock() noexcept;
  char* block_ = nullptr;
  size_t used_ = 0;
  uint64_t made_ = 0;  // handles made into the current block
};

// Blocks of rows alive in the process (tests use it to see them freed).
size_t liveRowBlocks();

// Field helpers.
std::vector<std::string> splitRow(std::string_view row);
std::string joinFields(const std::vector<std::string>& fields);
// Field n without splitting the row; "" when absent or n < 0. The view points
// into row.
std::string_view extractFieldView(std::string_view row, int n);
std::string extractField(std::string_view row, int n);
// Number of fields of a row string (separators + 1; "" holds one field).
int fieldCountOf(std::string_view row);

// The column layout. Column operations on a store whose rows a copy shares
// (an undo snapshot) change only the layout, never the row bytes: inserting a
// column maps it to a stored field that no row holds yet, deleting drops the
// mapping (the bytes stay in the rows), moving permutes it, widening appends
// new fields. When nothing shares the rows they rebuild them as they always
// have, which gives the bytes of deleted columns back and brings the layout
// back to the identity (column c is stored field c, the rows as stored are
// the rows). Under a mapped layout every row reads, getRowFields included, as
// exactly columnCount cells; stored fields that no column maps to are not
// part of any row, and fields beyond the column count given to appendRow or
// insertFirstRow are dropped. The layout is part of the store's value: copies
// carry it, and a store without rows has the identity layout.
class CsvRowStore {
 public:
  CsvRowStore();

  int rowCount() const { return rowCount_; }
  int columnCount() const { return columnCount_; }

  std::string getCell(int row, int col) const;
  // The cell bytes without copying; valid until the store changes.
  std::string_view cellView(int row, int col) const;
  // The row's cells joined by 0xFA (built anew under a mapped layout).
  std::string getRowString(int row) const;
  std::vector<std::string> getRowFields(int row) const;
  std::vector<std::string> getRowCells(int row) const;
  bool cellHasLineBreak(int row, int col) const;
  // Exactly columnCount views of row's cells in column order, pointing into
  // the stored row (empty for missing fields, all empty for a row outside the
  // store); fields is scratch. Valid until the store changes. The way for bulk
  // readers: one scan of the row, no allocation once the vectors have grown.
  void readCells(int row, std::vector<std::string_view>& cells, std::vector<std::string_view>& fields) const;

  // The row's cells in column order joined by 0xFA: under the identity
  // layout the stored bytes themselves (they may hold fewer or more fields
  // than the column count), else the cells joined into joined. Its first
  // columnCount fields are the cells, missing ones empty. ends is scratch.
  // Valid until the store changes or joined changes.
  std::string_view rowInColumnOrder(int row, std::string& joined, std::vector<size_t>& ends) const;

  // True while column c is stored field c of every row: the stored bytes can
  // then be read in order (missing fields as empty cells, fields past the
  // column count ignored). Writers use it for their fast paths.
  bool hasIdentityLayout() const { return identityOrder_; }
  // The stored bytes of a row, fields in stored order; "" outside the store.
  // Not the row's cells unless hasIdentityLayout(); read cells with cellView
  // or readCells. Valid until the store changes; equal pointers of two stores
  // mean shared bytes.
  std::string_view rowView(int row) const;

  // Every text that enters a cell through setCell, appendRow and
  // insertFirstRow is stored as valid UTF-8: malformed sequences (a 0xFA
  // byte among them, which would split the cell) become U+FFFD.
  bool setCell(const std::string& text, int row, int col);
  // Replaces every cell of a row in one rewrite: cells in column order,
  // missing ones empty, those past the column count dropped; each stored as
  // valid UTF-8 as setCell stores it. The views may point into this store's
  // rows. False for a row outside the store.
  bool setRowCells(int row, const std::vector<std::string_view>& cells);
  void appendRow(const std::vector<std::string>& fields);
  // Appends an already joined row (the reader's path, which hands over valid
  // UTF-8 fields only); the column count is not changed. With a writer the
  // row goes into its blocks of rows.
  void appendJoinedRow(std::string_view joined);
  void appendJoinedRow(std::string_view joined, RowBlockWriter& writer);
  // Appends one row made elsewhere (a reader's row of its own).
  void appendStoredRow(SharedRow row);
  // Appends rows made elsewhere, in order.
  void appendRows(std::vector<SharedRow>&& rows);
  // Appends the rows of part (a part of a read made on a worker) in order,
  // taking its chunks over; part is left empty.
  void appendRowsOf(CsvRowStore&& part);
  void insertFirstRow(const std::vector<std::string>& fields);
  void insertRow(int row, bool above);
  void insertColumn(int col, bool left);
  void deleteRows(int first, int last);
  // Removes the rows of every range {first, last} (both included) in one
  // pass; the ranges lie within the store, ascending and apart. Chunks that
  // lose no row stay shared with copies of the store.
  void deleteRowRanges(const std::vector<std::pair<int, int>>& ranges);
  void deleteColumns(int first, int last);
  void moveColumns(int first, int last, bool toRight);
  void resize(int rows, int cols);
  void clear();
  void sortRows(int col, bool ascending, int kind);

  // The column count becomes at least count, rows untouched: their missing
  // cells read as empty (the reader's padding).
  void raiseColumnCount(int count);

  // Every stored row handle in order, sharing the bytes; and replacing all
  // stored rows (column count and layout stay, so the rows handed back must
  // be stored rows of this store, as a sort hands back a permutation of them).
  std::vector<SharedRow> exportRows() const;
  void importRows(std::vector<SharedRow> rows);
  // Bytes of every stored row, separators included (what the rows hold,
  // without handles and block overhead).
  size_t storedBytes() const;
  // Hints the processor to fetch a row's bytes; nothing outside the store.
  void prefetchRow(int row) const {
    if (const SharedRow* stored = findRow(row)) stored->prefetch();
  }

 private:
  using Chunk = std::vector<SharedRow>;
  // The chunks of a store. Destroying or replacing a list of many chunks
  // hands them to the background releaser: freeing millions of rows must not
  // hold up the interface.
  struct ChunkList : std::vector<std::shared_ptr<Chunk>> {
    ChunkList() = default;
    ChunkList(const ChunkList&) = default;
    ChunkList(ChunkList&&) noexcept = default;
    ChunkList& operator=(const ChunkList& other);
    ChunkList& operator=(ChunkList&& other) noexcept;
    ~ChunkList() { release(); }
    // Empties the list, in the background when it is large.
    void release() noexcept;
  };
  static constexpr int kUnknownWidth = -1;
  // Chunk index and offset in it of a row in 0..rowCount-1.
  std::pair<size_t, int> locate(int row) const;
  const SharedRow* findRow(int row) const;
  SharedRow& mutableRow(int row);
  // The chunk, cloned first when a copy of the store shares it.
  Chunk& ownChunk(size_t index);
  void insertHandle(int position, SharedRow row);
  void pushHandle(SharedRow row);
  void appendJoined(std::string_view joined, RowBlockWriter* writer);
  // Appends empty rows up to rows, for a column count of cols.
  void appendNewRows(int rows, int cols);
  // Gives every row cols - columnCount more empty cells (cols is larger).
  void widenRows(int cols);
  void rebuildChunkStarts();
  // Replaces every row by rewrite(old bytes, new bytes); the new rows are
  // the rows as stored, so the layout becomes the identity.
  void rewriteEveryRow(const std::function<void(std::string_view, std::string&)>& rewrite);
  // Rewrites every row as edit leaves the vector of its cells: a full row's
  // cells padded to the column count; a short row's (fewer fields than the
  // column count) padded to reach only, and kept as it is when it ends at or
  // before from. The edit changes no cell before from nor at reach or after.
  void rewriteEveryRowCells(int from, int reach, const std::function<void(std::vector<std::string_view>&)>& edit);
  // Every stored row handle in order, and whether any chunk is shared;
  // on worker threads when parallel.
  // (Their vector's allocator leaves the pointers uninitialized until set.)
  UninitializedVector<SharedRow*> rowHandles(bool& anyShared, bool parallel = false);
  // Replaces the rows by as many new ones (a permutation of them, as a sort
  // makes): fill(begin, end, chunk) appends rows begin..end-1 to chunk, on
  // worker threads when parallel. Column count, layout and widths stay.
  void replaceRowsInChunks(const std::function<void(size_t, size_t, std::vector<SharedRow>&)>& fill, bool parallel);
  // readCells of a stored row.
  void cellsOfStored(std::string_view stored, std::vector<std::string_view>& cells,
                     std::vector<std::string_view>& fields) const;

  // True when a copy of the store, or another row, shares any row bytes.
  bool sharesRows() const;
  // Column col's field in the stored row; col in 0..columnCount-1.
  int physicalField(int col) const { return mapped_ ? layout_[static_cast<size_t>(col)] : col; }
  // The stored bytes of a new row with these cells.
  std::string storedRowOf(const std::vector<std::string_view>& cells) const;
  void mapLayout();
  void layoutChanged();
  void resetLayout();
  // A stored field that no row holds and no column maps to.
  int freshField();
  // Keeps storedWidth_ at least the field count of a row just stored.
  void noteStoredFields(int fields);
  void noteStoredRow(std::string_view stored);

  ChunkList chunks_;
  std::vector<int> chunkStarts_;  // index of the first row of each chunk
  int rowCount_ = 0;
  int columnCount_ = 0;
  bool mapped_ = false;        // cells come through layout_
  bool identityOrder_ = true;  // column c is stored field c
  std::vector<int> layout_;    // stored field of each column, while mapped_
  int layoutSpan_ = 0;         // one past the largest field in layout_
  // Runs of columns whose stored fields follow each other: first, last field.
  std::vector<std::pair<int, int>> layoutRuns_;
  // At least the field count of every stored row; kUnknownWidth after rows
  // were appended as bytes (counted when a fresh field is needed).
  int storedWidth_ = 0;
};
