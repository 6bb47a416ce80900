// A set of row numbers that stays compact however the rows lie: the flagged
// rows of a table. Any int may be a member, rows outside the table included.
//
// Rows are grouped in blocks of 65536 consecutive numbers. A block keeps its
// rows as a sorted list of 16-bit offsets while it holds at most 4096 of
// them, and as a bitmap of 8 KB beyond that, so a member costs at most two
// bytes (an eighth of a byte in a block of many) plus a small header per
// block in use. The bulk operations (ranges, complement, count) work on whole
// words of 64 rows. Iteration runs from the highest row down.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

class RowFlagSet {
 public:
  class const_iterator;

  bool contains(int row) const;
  void insert(int row);
  void erase(int row);
  // Puts every row of first..last (both included) in or out; nothing when
  // last < first.
  void insertRange(int first, int last);
  void eraseRange(int first, int last);
  void clear();
  bool empty() const { return count_ == 0; }
  size_t size() const { return count_; }
  // The number of members in first..last.
  size_t countWithin(int first, int last) const;

  // The smallest member greater than row, or the greatest member smaller
  // than row, into found; false (found untouched) when there is none.
  bool firstAbove(int row, int& found) const;
  bool lastBelow(int row, int& found) const;
  // The smallest and the greatest member; the set must not be empty.
  int smallest() const;
  int largest() const;

  // The rows of 0..rowCount-1 that are not members; members outside that
  // range have no part in the result.
  RowFlagSet complementWithin(int rowCount) const;
  // Members below fromRow keep their numbers; every other member gets delta
  // added. Members that meet become one; a member pushed past the int range
  // is dropped, as no row can carry it.
  void shift(int fromRow, int delta);
  // The members of first..last as runs of consecutive rows {first, last},
  // lowest run first.
  std::vector<std::pair<int, int>> runsWithin(int first, int last) const;

  // Highest row first.
  const_iterator begin() const;
  const_iterator end() const;

  bool operator==(const RowFlagSet& other) const;
  bool operator!=(const RowFlagSet& other) const { return !(*this == other); }

  // Bytes of heap memory that the set holds (for benchmarks).
  size_t memoryBytes() const;

 private:
  struct Block {
    uint32_t key = 0;  // the block's rows share the upper 16 bits of their biased number
    uint32_t count = 0;
    std::vector<uint16_t> offsets;  // sorted, while count <= kListLimit
    std::vector<uint64_t> words;    // the bitmap, while count > kListLimit
    bool operator==(const Block& other) const {
      return key == other.key && count == other.count && offsets == other.offsets && words == other.words;
    }
  };
  friend struct RowFlagBlocks;

  size_t lowerBlock(uint32_t key) const;
  Block* findBlock(uint32_t key);
  const Block* findBlock(uint32_t key) const;
  Block& blockFor(uint32_t key);
  // Adds a row greater than every member.
  void appendAscending(int row);
  void dropEmptyBlocks();
  // Every member of this and other (this keeps its own).
  void unite(const RowFlagSet& other);
  // Calls visit(block, lo, hi) for every block holding rows of first..last,
  // lo..hi being the offsets of those rows in it; lowest block first.
  template <typename Set, typename Visit>
  static void forBlocksWithin(Set& set, int first, int last, Visit visit);
  // Calls visit(row) for every member in first..last, lowest first.
  template <typename Visit>
  void forEachWithin(int first, int last, Visit visit) const;

  std::vector<Block> blocks_;  // by key, none empty
  size_t count_ = 0;
};

class RowFlagSet::const_iterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = int;
  using difference_type = std::ptrdiff_t;
  using pointer = const int*;
  using reference = int;

  const_iterator() = default;
  int operator*() const;
  const_iterator& operator++();
  const_iterator operator++(int) {
    const_iterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const const_iterator& other) const { return block_ == other.block_ && offset_ == other.offset_; }
  bool operator!=(const const_iterator& other) const { return !(*this == other); }

 private:
  friend class RowFlagSet;
  static constexpr size_t kEnd = static_cast<size_t>(-1);
  const_iterator(const RowFlagSet* set, size_t block, int offset) : set_(set), block_(block), offset_(offset) {}
  const RowFlagSet* set_ = nullptr;
  size_t block_ = kEnd;
  int offset_ = -1;
};
