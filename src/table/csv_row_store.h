// The cells of one table: each row is one byte string whose fields are joined
// by the byte 0xFA, beside the table's column count.
//
// Copies are cheap: rows are immutable shared strings held in chunks that are
// shared between copies (an undo snapshot costs a few pointer copies), and
// every change copies only the chunk and the row it touches. Semantically the
// store is a plain value: changing a copy never changes the original.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

constexpr char kFieldSeparator = '\xFA';

// An immutable row string with a reference count. Copying shares the bytes.
// One heap block holds the count, the size and the bytes; the empty row
// allocates nothing. Not thread-safe: the model lives on one thread.
class SharedRow {
 public:
  SharedRow() noexcept = default;  // the empty row
  explicit SharedRow(std::string_view bytes);
  SharedRow(const SharedRow& other) noexcept;
  SharedRow(SharedRow&& other) noexcept;
  SharedRow& operator=(const SharedRow& other) noexcept;
  SharedRow& operator=(SharedRow&& other) noexcept;
  ~SharedRow();

  std::string_view view() const noexcept;
  size_t size() const noexcept;
  // True when another handle shares these bytes (tests use it).
  bool isShared() const noexcept;

 private:
  struct Rep;
  void release() noexcept;
  Rep* rep_ = nullptr;
};

// Field helpers.
std::vector<std::string> splitRow(std::string_view row);
std::string joinFields(const std::vector<std::string>& fields);
// Field n without splitting the row; "" when absent or n < 0. The view points
// into row.
std::string_view extractFieldView(std::string_view row, int n);
std::string extractField(std::string_view row, int n);
// Number of fields of a row string (separators + 1; "" holds one field).
int fieldCountOf(std::string_view row);

class CsvRowStore {
 public:
  CsvRowStore();

  int rowCount() const { return rowCount_; }
  int columnCount() const { return columnCount_; }

  std::string getCell(int row, int col) const;
  // The cell bytes without copying; valid until the store changes.
  std::string_view cellView(int row, int col) const;
  std::string getRowString(int row) const;
  // The stored row bytes without copying; valid until the store changes.
  std::string_view rowView(int row) const;
  std::vector<std::string> getRowFields(int row) const;
  std::vector<std::string> getRowCells(int row) const;
  bool cellHasLineBreak(int row, int col) const;

  bool setCell(const std::string& value, int row, int col);
  void appendRow(const std::vector<std::string>& fields);
  // Appends an already joined row (the reader's path); the column count is not changed.
  void appendJoinedRow(std::string_view joined);
  void insertFirstRow(const std::vector<std::string>& fields);
  void insertRow(int row, bool above);
  void insertColumn(int col, bool left);
  void deleteRows(int first, int last);
  void deleteColumns(int first, int last);
  void moveColumns(int first, int last, bool toRight);
  void resize(int rows, int cols);
  void clear();
  void sortRows(int col, bool ascending, int kind);

  // The reader's deferred padding: rows firstRow..endRow-1 get count empty
  // fields appended; and the column count becomes at least count, rows untouched.
  void appendEmptyFields(int firstRow, int endRow, int count);
  void raiseColumnCount(int count);

  // Every row handle in order, sharing the bytes; and replacing all rows
  // (the column count stays). Sorting permutes handles, never bytes.
  std::vector<SharedRow> exportRows() const;
  void importRows(std::vector<SharedRow> rows);

 private:
  using Chunk = std::vector<SharedRow>;
  // Chunk index and offset in it of a row in 0..rowCount-1.
  std::pair<size_t, int> locate(int row) const;
  const SharedRow* findRow(int row) const;
  SharedRow& mutableRow(int row);
  // The chunk, cloned first when a copy of the store shares it.
  Chunk& ownChunk(size_t index);
  void insertHandle(int position, SharedRow row);
  void rebuildChunkStarts();
  // Replaces every row by rewrite(old bytes, new bytes).
  void rewriteEveryRow(const std::function<void(std::string_view, std::string&)>& rewrite);

  std::vector<std::shared_ptr<Chunk>> chunks_;
  std::vector<int> chunkStarts_;  // index of the first row of each chunk
  int rowCount_ = 0;
  int columnCount_ = 0;
  mutable size_t lookupHint_ = 0;  // chunk of the last lookup, for sequential walks
};
