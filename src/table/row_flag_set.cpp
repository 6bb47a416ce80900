// The compact row set: blocks of 65536 rows, each a sorted offset list or a
// bitmap. Rows are biased into unsigned numbers (INT_MIN becomes 0), so the
// blocks sort like the rows they hold, negative rows included.
#include "table/row_flag_set.h"

#include <algorithm>
#include <limits>

namespace {

// The low 16 bits of a biased row are its offset, which fits the uint16_t lists; the high 16 bits
// are the key of its block.
constexpr uint32_t kBlockBits = 16;
constexpr int kBlockSize = 1 << kBlockBits;
constexpr int kLastOffset = kBlockSize - 1;
// 1024 words, or 8 KiB for each bitmap.
constexpr size_t kWordsPerBlock = kBlockSize / 64;
// A list of this many offsets takes as much room as the bitmap.
constexpr uint32_t kListLimit = 4096;
constexpr int64_t kBias = int64_t{1} << 31;

// Row -1 becomes 2147483647, the last offset of block 32767, and row 0 the first offset of block
// 32768. The sum is made in 64 bits because it does not fit an int.
uint32_t biased(int row) { return static_cast<uint32_t>(static_cast<int64_t>(row) + kBias); }
// The inverse of keyOf and offsetOf; the subtraction is made in 64 bits so that keys below 32768
// give negative rows.
int rowOf(uint32_t key, int offset) {
  return static_cast<int>(static_cast<int64_t>((key << kBlockBits) | static_cast<uint32_t>(offset)) - kBias);
}
uint32_t keyOf(int row) { return biased(row) >> kBlockBits; }
int offsetOf(int row) { return static_cast<int>(biased(row) & kLastOffset); }

// The builtins here and in highestBit are undefined for 0, so callers must make sure that a bit is
// set.
int lowestBit(uint64_t word) { return __builtin_ctzll(word); }
int highestBit(uint64_t word) { return 63 - __builtin_clzll(word); }

// The bits lo..hi (both within 0..63, lo <= hi) of a word.
uint64_t bitsBetween(int lo, int hi) {
  // Shifting a 64-bit word by 64 is undefined, hence the separate case for hi 63. For 2..4, upTo
  // is 31 and taking away the lowest two bits leaves 28.
  const uint64_t upTo = hi == 63 ? ~uint64_t{0} : (uint64_t{1} << (hi + 1)) - 1;
  return upTo & ~((uint64_t{1} << lo) - 1);
}

// Calls apply(word index, mask) for the words that offsets lo..hi touch.
template <typename Apply>
void forWordsBetween(int lo, int hi, Apply apply) {
  // Only the first and last word get a partial mask: 60..130 gives bits 60..63 of word 0, all of
  // word 1 and bits 0..2 of word 2.
  for (int word = lo / 64; word <= hi / 64; ++word) {
    const int from = word == lo / 64 ? lo % 64 : 0;
    const int to = word == hi / 64 ? hi % 64 : 63;
    apply(static_cast<size_t>(word), bitsBetween(from, to));
  }
}

uint32_t popcount(const std::vector<uint64_t>& words) {
  uint32_t total = 0;
  for (uint64_t word : words) total += static_cast<uint32_t>(__builtin_popcountll(word));
  return total;
}

}  // namespace

// Operations on one block; they keep its count and its form right (a list
// up to kListLimit members, a bitmap above), so that equal sets are equal
// block by block.
struct RowFlagBlocks {
  using Block = RowFlagSet::Block;

  // The form of a block is told by words alone: non-empty means bitmap, and offsets is then
  // unused.
  static bool has(const Block& block, int offset) {
    if (!block.words.empty()) return (block.words[static_cast<size_t>(offset) / 64] >> (offset % 64)) & 1;
    return std::binary_search(block.offsets.begin(), block.offsets.end(), static_cast<uint16_t>(offset));
  }

  // Returns a fresh copy in either form, so the caller may change it without touching the block.
  static std::vector<uint64_t> bitmapOf(const Block& block) {
    if (!block.words.empty()) return block.words;
    std::vector<uint64_t> words(kWordsPerBlock, 0);
    for (uint16_t offset : block.offsets) words[offset / 64] |= uint64_t{1} << (offset % 64);
    return words;
  }

  static void toBitmap(Block& block) {
    block.words = bitmapOf(block);
    // Swapping with a temporary frees the list's memory, which clear() would keep.
    std::vector<uint16_t>().swap(block.offsets);
  }

  static void toList(Block& block) {
    std::vector<uint16_t> offsets;
    offsets.reserve(block.count);
    for (size_t word = 0; word < block.words.size(); ++word) {
      // Words are taken in order and bits from the lowest up, with bits & (bits - 1) dropping the
      // one just stored. The list therefore comes out sorted, as the binary searches need.
      for (uint64_t bits = block.words[word]; bits != 0; bits &= bits - 1) {
        offsets.push_back(static_cast<uint16_t>(word * 64 + static_cast<size_t>(lowestBit(bits))));
      }
    }
    block.offsets.swap(offsets);
    std::vector<uint64_t>().swap(block.words);
  }

  // After a bulk change of a bitmap: count anew and take the right form.
  static void settle(Block& block) {
    // Lists are left alone, so a caller that changes one has to set its count itself.
    if (block.words.empty()) return;
    block.count = popcount(block.words);
    if (block.count <= kListLimit) toList(block);
  }

  // Tells whether the offset was new, so that the set can keep its own total in step.
  static bool add(Block& block, int offset) {
    if (has(block, offset)) return false;
    // A full list turns into a bitmap before the 4097th member goes in.
    if (block.words.empty() && block.count == kListLimit) toBitmap(block);
    if (!block.words.empty()) {
      block.words[static_cast<size_t>(offset) / 64] |= uint64_t{1} << (offset % 64);
    } else {
      // Inserting at the lower bound keeps the list sorted, at the cost of moving the offsets
      // behind it.
      const auto at = std::lower_bound(block.offsets.begin(), block.offsets.end(), static_cast<uint16_t>(offset));
      block.offsets.insert(at, static_cast<uint16_t>(offset));
    }
    ++block.count;
    return true;
  }

  static bool remove(Block& block, int offset) {
    if (!has(block, offset)) return false;
    if (!block.words.empty()) {
      block.words[static_cast<size_t>(offset) / 64] &= ~(uint64_t{1} << (offset % 64));
      // The count is lowered before the test: going from 4097 to 4096 members brings the list
      // back.
      if (--block.count <= kListLimit) toList(block);
    } else {
      block.offsets.erase(std::lower_bound(block.offsets.begin(), block.offsets.end(), static_cast<uint16_t>(offset)));
      --block.count;
    }
    return true;
  }

  static void addRange(Block& block, int lo, int hi) {
    // The union cannot have more members than this sum, so a list that passes the test stays
    // within the limit. The real count is taken after merging, since the range may overlap members
    // already there.
    if (block.words.empty() && block.count + static_cast<uint32_t>(hi - lo + 1) <= kListLimit) {
      std::vector<uint16_t> range;
      for (int offset = lo; offset <= hi; ++offset) range.push_back(static_cast<uint16_t>(offset));
      std::vector<uint16_t> merged;
      std::set_union(block.offsets.begin(), block.offsets.end(), range.begin(), range.end(),
                     std::back_inserter(merged));
      block.offsets.swap(merged);
      block.count = static_cast<uint32_t>(block.offsets.size());
      return;
    }
    toBitmap(block);
    forWordsBetween(lo, hi, [&](size_t word, uint64_t mask) { block.words[word] |= mask; });
    block.count = popcount(block.words);
  }

  static void removeRange(Block& block, int lo, int hi) {
    // In a sorted list the range is one contiguous slice, found by two binary searches. The block
    // may end up empty; removing it from the set is left to the caller.
    if (block.words.empty()) {
      const auto from = std::lower_bound(block.offsets.begin(), block.offsets.end(), static_cast<uint16_t>(lo));
      const auto to = std::upper_bound(from, block.offsets.end(), static_cast<uint16_t>(hi));
      block.offsets.erase(from, to);
      block.count = static_cast<uint32_t>(block.offsets.size());
      return;
    }
    forWordsBetween(lo, hi, [&](size_t word, uint64_t mask) { block.words[word] &= ~mask; });
    // The cleared bits were not counted on the way, so the count is taken anew here.
    settle(block);
  }

  static uint32_t countBetween(const Block& block, int lo, int hi) {
    if (block.words.empty()) {
      const auto from = std::lower_bound(block.offsets.begin(), block.offsets.end(), static_cast<uint16_t>(lo));
      const auto to = std::upper_bound(from, block.offsets.end(), static_cast<uint16_t>(hi));
      return static_cast<uint32_t>(to - from);
    }
    uint32_t total = 0;
    forWordsBetween(lo, hi, [&](size_t word, uint64_t mask) {
      total += static_cast<uint32_t>(__builtin_popcountll(block.words[word] & mask));
    });
    return total;
  }

  // The smallest member at or above offset, -1 when none.
  static int atLeast(const Block& block, int offset) {
    // Cast to uint16_t, an offset of 65536 would become 0 and find the first member instead of
    // none.
    if (offset > kLastOffset) return -1;
    if (block.words.empty()) {
      const auto at = std::lower_bound(block.offsets.begin(), block.offsets.end(), static_cast<uint16_t>(offset));
      return at == block.offsets.end() ? -1 : *at;
    }
    size_t word = static_cast<size_t>(offset) / 64;
    // Clears the bits below offset in its own word; the words after it are searched whole.
    uint64_t bits = block.words[word] & ~((uint64_t{1} << (offset % 64)) - 1);
    while (bits == 0) {
      if (++word == kWordsPerBlock) return -1;
      bits = block.words[word];
    }
    return static_cast<int>(word * 64) + lowestBit(bits);
  }

  // The greatest member at or below offset, -1 when none.
  static int atMost(const Block& block, int offset) {
    // The iterator asks for offset_ - 1, which is -1 after offset 0. As a uint16_t that would be
    // 65535 and would find the greatest member again.
    if (offset < 0) return -1;
    if (block.words.empty()) {
      const auto after = std::upper_bound(block.offsets.begin(), block.offsets.end(), static_cast<uint16_t>(offset));
      return after == block.offsets.begin() ? -1 : *std::prev(after);
    }
    size_t word = static_cast<size_t>(offset) / 64;
    // For offset 70 this keeps bits 0..6 of word 1; the loop then walks down towards word 0.
    uint64_t bits = block.words[word] & bitsBetween(0, offset % 64);
    while (bits == 0) {
      if (word == 0) return -1;
      bits = block.words[--word];
    }
    return static_cast<int>(word * 64) + highestBit(bits);
  }

  // The block of every member of a or b (same key).
  static Block merged(const Block& a, const Block& b) {
    Block out;
    out.key = a.key;
    // The sum counts shared members twice, so it may fail although the union is small. Two lists
    // of 3000 that share 2500 go through bitmaps, count 3500, and settle turns the result back
    // into a list.
    if (a.words.empty() && b.words.empty() && a.count + b.count <= kListLimit) {
      std::set_union(a.offsets.begin(), a.offsets.end(), b.offsets.begin(), b.offsets.end(),
                     std::back_inserter(out.offsets));
      out.count = static_cast<uint32_t>(out.offsets.size());
      return out;
    }
    out.words = bitmapOf(a);
    const std::vector<uint64_t> other = bitmapOf(b);
    for (size_t word = 0; word < kWordsPerBlock; ++word) out.words[word] |= other[word];
    settle(out);
    return out;
  }

  // A block holding offsets lo..hi of key except the members of block (may be null).
  static Block complement(const Block* block, uint32_t key, int lo, int hi) {
    Block out;
    out.key = key;
    // Without a block nothing is excluded, so the flip below sets every bit.
    out.words = block ? bitmapOf(*block) : std::vector<uint64_t>(kWordsPerBlock, 0);
    for (uint64_t& word : out.words) word = ~word;
    // The flip also set bits outside lo..hi, which are cleared here. The tests on lo and hi keep
    // empty ranges such as 0..-1 away from forWordsBetween.
    if (lo > 0) forWordsBetween(0, lo - 1, [&](size_t word, uint64_t mask) { out.words[word] &= ~mask; });
    if (hi < kLastOffset) {
      forWordsBetween(hi + 1, kLastOffset, [&](size_t word, uint64_t mask) { out.words[word] &= ~mask; });
    }
    // Gives the new block its count; when nothing is left it becomes an empty list with count 0.
    settle(out);
    return out;
  }

  // Visits in ascending order, in both forms. visit must not change the block, as iterators or
  // bits of it are in use.
  template <typename Visit>
  static void forEachBetween(const Block& block, int lo, int hi, Visit visit) {
    if (block.words.empty()) {
      const auto from = std::lower_bound(block.offsets.begin(), block.offsets.end(), static_cast<uint16_t>(lo));
      for (auto at = from; at != block.offsets.end() && *at <= hi; ++at) visit(*at);
      return;
    }
    forWordsBetween(lo, hi, [&](size_t word, uint64_t mask) {
      for (uint64_t bits = block.words[word] & mask; bits != 0; bits &= bits - 1) {
        visit(static_cast<int>(word * 64) + lowestBit(bits));
      }
    });
  }
};

// Relies on blocks_ being sorted by key without duplicates; gives blocks_.size() when every key is
// smaller.
size_t RowFlagSet::lowerBlock(uint32_t key) const {
  const auto at = std::lower_bound(blocks_.begin(), blocks_.end(), key,
                                   [](const Block& block, uint32_t k) { return block.key < k; });
  return static_cast<size_t>(at - blocks_.begin());
}

// The pointer leads into blocks_, so adding or removing a block makes it invalid.
const RowFlagSet::Block* RowFlagSet::findBlock(uint32_t key) const {
  const size_t at = lowerBlock(key);
  return at < blocks_.size() && blocks_[at].key == key ? &blocks_[at] : nullptr;
}

RowFlagSet::Block* RowFlagSet::findBlock(uint32_t key) {
  return const_cast<Block*>(static_cast<const RowFlagSet*>(this)->findBlock(key));
}

// May insert an empty block, which the caller has to fill at once: firstAbove, lastBelow and the
// iterator take for granted that every block has a member. The reference holds only until blocks_
// changes again.
RowFlagSet::Block& RowFlagSet::blockFor(uint32_t key) {
  const size_t at = lowerBlock(key);
  if (at < blocks_.size() && blocks_[at].key == key) return blocks_[at];
  Block fresh;
  fresh.key = key;
  return *blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(at), std::move(fresh));
}

void RowFlagSet::dropEmptyBlocks() {
  blocks_.erase(std::remove_if(blocks_.begin(), blocks_.end(), [](const Block& block) { return block.count == 0; }),
                blocks_.end());
}

bool RowFlagSet::contains(int row) const {
  const Block* block = findBlock(keyOf(row));
  return block != nullptr && RowFlagBlocks::has(*block, offsetOf(row));
}

void RowFlagSet::insert(int row) {
  // A row already present leaves the total alone, and a newly made block receives its row here, so
  // none stays empty.
  if (RowFlagBlocks::add(blockFor(keyOf(row)), offsetOf(row))) ++count_;
}

void RowFlagSet::erase(int row) {
  const size_t at = lowerBlock(keyOf(row));
  if (at == blocks_.size() || blocks_[at].key != keyOf(row)) return;
  if (!RowFlagBlocks::remove(blocks_[at], offsetOf(row))) return;
  --count_;
  // An emptied block goes at once, to keep the rule that every stored block has a member.
  if (blocks_[at].count == 0) blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(at));
}

void RowFlagSet::insertRange(int first, int last) {
  if (last < first) return;
  // Creates the blocks that are missing along the way. Rows 65530..65540 fill offsets 65530..65535
  // of one block and 0..4 of the next.
  for (uint32_t key = keyOf(first);; ++key) {
    const int lo = key == keyOf(first) ? offsetOf(first) : 0;
    const int hi = key == keyOf(last) ? offsetOf(last) : kLastOffset;
    Block& block = blockFor(key);
    // The old count leaves the total and the new one enters, so rows that were already present are
    // not counted twice.
    count_ -= block.count;
    RowFlagBlocks::addRange(block, lo, hi);
    count_ += block.count;
    if (key == keyOf(last)) break;
  }
}

// Set is deduced as const or not, so reading and changing callers share one walk. Only blocks that
// exist are visited, in ascending order; visit may empty a block but must not add or remove one,
// since the walk goes by index.
template <typename Set, typename Visit>
void RowFlagSet::forBlocksWithin(Set& set, int first, int last, Visit visit) {
  if (last < first) return;
  for (size_t at = set.lowerBlock(keyOf(first)); at < set.blocks_.size() && set.blocks_[at].key <= keyOf(last); ++at) {
    auto& block = set.blocks_[at];
    const int lo = block.key == keyOf(first) ? offsetOf(first) : 0;
    const int hi = block.key == keyOf(last) ? offsetOf(last) : kLastOffset;
    visit(block, lo, hi);
  }
}

void RowFlagSet::eraseRange(int first, int last) {
  forBlocksWithin(*this, first, last, [&](Block& block, int lo, int hi) {
    count_ -= block.count;
    RowFlagBlocks::removeRange(block, lo, hi);
    count_ += block.count;
  });
  // Done after the walk, because removing blocks during it would shift those not yet visited.
  dropEmptyBlocks();
}

void RowFlagSet::clear() {
  // Swapping with an empty vector gives the memory back as well.
  std::vector<Block>().swap(blocks_);
  count_ = 0;
}

size_t RowFlagSet::countWithin(int first, int last) const {
  size_t total = 0;
  forBlocksWithin(*this, first, last,
                  [&](const Block& block, int lo, int hi) { total += RowFlagBlocks::countBetween(block, lo, hi); });
  return total;
}

bool RowFlagSet::firstAbove(int row, int& found) const {
  // Nothing lies above the largest int, and row + 1 would overflow.
  if (row == std::numeric_limits<int>::max()) return false;
  const int from = row + 1;
  size_t at = lowerBlock(keyOf(from));
  if (at < blocks_.size() && blocks_[at].key == keyOf(from)) {
    const int offset = RowFlagBlocks::atLeast(blocks_[at], offsetOf(from));
    if (offset >= 0) {
      found = rowOf(blocks_[at].key, offset);
      return true;
    }
    // This block has no member from that offset on, so the next block holds the answer.
    ++at;
  }
  if (at == blocks_.size()) return false;
  // Stored blocks are never empty, so atLeast cannot return -1 here. When the key of from has no
  // block, at is already the next higher one.
  found = rowOf(blocks_[at].key, RowFlagBlocks::atLeast(blocks_[at], 0));
  return true;
}

bool RowFlagSet::lastBelow(int row, int& found) const {
  if (row == std::numeric_limits<int>::min()) return false;
  const int from = row - 1;
  size_t at = lowerBlock(keyOf(from));
  if (at < blocks_.size() && blocks_[at].key == keyOf(from)) {
    const int offset = RowFlagBlocks::atMost(blocks_[at], offsetOf(from));
    if (offset >= 0) {
      found = rowOf(blocks_[at].key, offset);
      return true;
    }
  }
  // Whether the block of from is missing or holds nothing low enough, the answer is the greatest
  // member of the block before at, if there is one.
  if (at == 0) return false;
  --at;
  found = rowOf(blocks_[at].key, RowFlagBlocks::atMost(blocks_[at], kLastOffset));
  return true;
}

// The set must not be empty, here and in largest: front() and back() of an empty vector are
// undefined.
int RowFlagSet::smallest() const { return rowOf(blocks_.front().key, RowFlagBlocks::atLeast(blocks_.front(), 0)); }

int RowFlagSet::largest() const {
  return rowOf(blocks_.back().key, RowFlagBlocks::atMost(blocks_.back(), kLastOffset));
}

// Gives the rows 0..rowCount - 1 that are not in this set; members outside that range play no
// part. The work grows with rowCount, not with the number of members, as a bitmap is built for
// each 65536 rows.
RowFlagSet RowFlagSet::complementWithin(int rowCount) const {
  RowFlagSet result;
  if (rowCount <= 0) return result;
  const int last = rowCount - 1;
  for (uint32_t key = keyOf(0);; ++key) {
    const int lo = key == keyOf(0) ? offsetOf(0) : 0;
    const int hi = key == keyOf(last) ? offsetOf(last) : kLastOffset;
    Block block = RowFlagBlocks::complement(findBlock(key), key, lo, hi);
    // A block whose rows are all in this set yields nothing and is left out. The others arrive in
    // key order, so push_back keeps blocks_ sorted.
    if (block.count > 0) {
      result.count_ += block.count;
      result.blocks_.push_back(std::move(block));
    }
    if (key == keyOf(last)) break;
  }
  return result;
}

// Visits rows in ascending order; visit must not change this set.
template <typename Visit>
void RowFlagSet::forEachWithin(int first, int last, Visit visit) const {
  forBlocksWithin(*this, first, last, [&](const Block& block, int lo, int hi) {
    RowFlagBlocks::forEachBetween(block, lo, hi, [&](int offset) { visit(rowOf(block.key, offset)); });
  });
}

// row must be greater than every row in the set. Nothing checks it: a smaller row would break the
// order, and a repeated one would be counted twice.
void RowFlagSet::appendAscending(int row) {
  if (blocks_.empty() || blocks_.back().key != keyOf(row)) {
    Block fresh;
    fresh.key = keyOf(row);
    blocks_.push_back(std::move(fresh));
  }
  Block& block = blocks_.back();
  // Appending needs no search while the list has room. The 4097th row goes through add, which
  // makes the block a bitmap.
  if (block.words.empty() && block.count < kListLimit) {
    block.offsets.push_back(static_cast<uint16_t>(offsetOf(row)));
    ++block.count;
  } else {
    RowFlagBlocks::add(block, offsetOf(row));
  }
  ++count_;
}

void RowFlagSet::unite(const RowFlagSet& other) {
  std::vector<Block> merged;
  merged.reserve(blocks_.size() + other.blocks_.size());
  size_t mine = 0;
  size_t theirs = 0;
  while (mine < blocks_.size() || theirs < other.blocks_.size()) {
    // An ordinary merge of two lists sorted by key: blocks found only here are moved, those found
    // only in other are copied, and equal keys are combined.
    if (theirs == other.blocks_.size() || (mine < blocks_.size() && blocks_[mine].key < other.blocks_[theirs].key)) {
      merged.push_back(std::move(blocks_[mine++]));
    } else if (mine == blocks_.size() || other.blocks_[theirs].key < blocks_[mine].key) {
      merged.push_back(other.blocks_[theirs++]);
    } else {
      merged.push_back(RowFlagBlocks::merged(blocks_[mine++], other.blocks_[theirs++]));
    }
  }
  blocks_.swap(merged);
  // Summed anew, because rows present in both sets count once.
  count_ = 0;
  for (const Block& block : blocks_) count_ += block.count;
}

// Moves the rows from fromRow up by delta and leaves the lower ones. With a negative delta a moved
// row may land on one that stayed: {3, 5, 8} with fromRow 5 and delta -2 becomes {3, 6}.
void RowFlagSet::shift(int fromRow, int delta) {
  if (delta == 0 || empty()) return;
  constexpr int64_t kLowest = std::numeric_limits<int>::min();
  constexpr int64_t kHighest = std::numeric_limits<int>::max();
  // The moved rows are gathered in a set of their own, as the walk must not see its own results.
  // One delta for all keeps them ascending, which appendAscending needs.
  RowFlagSet moved;
  forEachWithin(fromRow, std::numeric_limits<int>::max(), [&](int row) {
    const int64_t target = static_cast<int64_t>(row) + delta;
    // Rows pushed beyond the range of int are dropped.
    if (target >= kLowest && target <= kHighest) moved.appendAscending(static_cast<int>(target));
  });
  if (fromRow != std::numeric_limits<int>::min()) {
    eraseRange(fromRow, std::numeric_limits<int>::max());
  } else {
    clear();
  }
  // Follows the erasing, so that rows moved into the old range are kept.
  unite(moved);
}

std::vector<std::pair<int, int>> RowFlagSet::runsWithin(int first, int last) const {
  std::vector<std::pair<int, int>> runs;
  forEachWithin(first, last, [&](int row) {
    // Rows arrive in ascending order, so only the last run can grow. {1, 2, 3, 7} gives (1, 3) and
    // (7, 7), both ends included.
    if (!runs.empty() && static_cast<int64_t>(runs.back().second) + 1 == row) {
      runs.back().second = row;
    } else {
      runs.emplace_back(row, row);
    }
  });
  return runs;
}

// Iteration goes from the largest row down to the smallest, so it begins at the last block's
// greatest member.
RowFlagSet::const_iterator RowFlagSet::begin() const {
  if (blocks_.empty()) return end();
  return const_iterator(this, blocks_.size() - 1, RowFlagBlocks::atMost(blocks_.back(), kLastOffset));
}

RowFlagSet::const_iterator RowFlagSet::end() const { return const_iterator(this, const_iterator::kEnd, -1); }

int RowFlagSet::const_iterator::operator*() const { return rowOf(set_->blocks_[block_].key, offset_); }

// Must not be called on end(), whose block_ is no index. An iterator keeps a block index and an
// offset, so adding or removing blocks during a loop can make it point elsewhere.
RowFlagSet::const_iterator& RowFlagSet::const_iterator::operator++() {
  const int below = RowFlagBlocks::atMost(set_->blocks_[block_], offset_ - 1);
  if (below >= 0) {
    offset_ = below;
  } else if (block_ == 0) {
    block_ = kEnd;
    offset_ = -1;
  } else {
    --block_;
    // Always finds a member, since no stored block is empty.
    offset_ = RowFlagBlocks::atMost(set_->blocks_[block_], kLastOffset);
  }
  return *this;
}

bool RowFlagSet::operator==(const RowFlagSet& other) const {
  return count_ == other.count_ && blocks_ == other.blocks_;
}

size_t RowFlagSet::memoryBytes() const {
  // Capacities rather than sizes, so room held in reserve counts too; the set object itself is not
  // included.
  size_t bytes = blocks_.capacity() * sizeof(Block);
  for (const Block& block : blocks_) {
    bytes += block.offsets.capacity() * sizeof(uint16_t) + block.words.capacity() * sizeof(uint64_t);
  }
  return bytes;
}
