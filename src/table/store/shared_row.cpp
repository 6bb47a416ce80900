// SharedRow and the free field helpers of the row store.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "table/store/csv_row_store.h"
#include "table/store/row_fields.h"

// Header of the heap block of a row of its own; the bytes follow it. A row
// of 4 GiB or more stores kLongRow as size and its 64-bit length before the
// bytes.
struct SharedRow::Rep {
  std::atomic<uint32_t> count;
  uint32_t size;
};

namespace {
constexpr uint32_t kLongRow = std::numeric_limits<uint32_t>::max();
constexpr size_t kHeaderBytes = 8;

// Blocks of rows: aligned to their size, so a row's block is found from the
// row's address alone. The block's handle count sits in its first bytes; each
// row is its 32-bit size followed by its bytes, padded to 4 bytes. The heap
// maps each block on its own, so that freeing it gives it back to the system
// (configureHeapRelease); large blocks keep a read's mappings few (each
// mapping stalls the page faults of every worker). Pages of a block that no
// row reached are never touched, so a small table costs only address space.
// Under AddressSanitizer blocks are small: its allocator poisons the whole of
// every block it hands out, which made each small table cost milliseconds.
#if defined(__SANITIZE_ADDRESS__)
#define QUILLSET_SMALL_ROW_BLOCKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLSET_SMALL_ROW_BLOCKS 1
#endif
#endif
#ifdef QUILLSET_SMALL_ROW_BLOCKS
constexpr size_t kBlockBytes = size_t(1) << 20;
#else
constexpr size_t kBlockBytes = size_t(32) << 20;
#endif
constexpr size_t kFirstRowOffset = 64;
// Rows above this size are made on their own, so that a block wastes little.
constexpr size_t kLargestBlockRow = size_t(64) << 10;
// Added to a block's count while a writer fills it, so that handles freed
// meanwhile never bring the count to zero; above any number of rows a block holds.
constexpr uint64_t kWriterHold = uint64_t(1) << 40;
constexpr uintptr_t kInBlock = 1;

std::atomic<size_t> blocksAlive{0};

char* payloadOf(void* rep) { return static_cast<char*>(rep) + kHeaderBytes; }

std::atomic<uint64_t>& countOf(const void* block) {
  return *static_cast<std::atomic<uint64_t>*>(const_cast<void*>(block));
}

const void* blockOfWord(uintptr_t word) {
  return reinterpret_cast<const void*>((word & ~kInBlock) & ~(kBlockBytes - 1));
}

void dropBlockHandles(const void* block, uint64_t handles) noexcept {
  if (countOf(block).fetch_sub(handles, std::memory_order_acq_rel) == handles) {
    countOf(block).~atomic();
    std::free(const_cast<void*>(block));
    blocksAlive.fetch_sub(1, std::memory_order_relaxed);
  }
}
}  // namespace

SharedRow::SharedRow(std::string_view bytes) {
  static_assert(sizeof(Rep) == kHeaderBytes, "row header layout");
  if (bytes.empty()) return;
  const bool isLong = bytes.size() >= kLongRow;
  const size_t lengthField = isLong ? sizeof(uint64_t) : 0;
  // From malloc, as adopted blocks are: release frees both alike.
  void* block = std::malloc(kHeaderBytes + lengthField + bytes.size());
  if (!block) throw std::bad_alloc();
  Rep* rep = static_cast<Rep*>(block);
  new (&rep->count) std::atomic<uint32_t>(1);
  char* out = payloadOf(block);
  if (isLong) {
    rep->size = kLongRow;
    const uint64_t length = bytes.size();
    std::memcpy(out, &length, sizeof length);
    out += sizeof length;
  } else {
    rep->size = static_cast<uint32_t>(bytes.size());
  }
  std::memcpy(out, bytes.data(), bytes.size());
  word_ = reinterpret_cast<uintptr_t>(rep);
}

SharedRow SharedRow::adopt(char* block, size_t length) noexcept {
  static_assert(kAdoptedHeaderBytes == kHeaderBytes + sizeof(uint64_t), "adopted rows take the long form");
  SharedRow row;
  if (length == 0) {
    std::free(block);
    return row;
  }
  // Shrinking a block in place gives its spare pages back; when it cannot
  // move the block stays as it is.
  if (void* fitted = std::realloc(block, kAdoptedHeaderBytes + length)) block = static_cast<char*>(fitted);
  Rep* rep = reinterpret_cast<Rep*>(block);
  new (&rep->count) std::atomic<uint32_t>(1);
  rep->size = kLongRow;
  const uint64_t stored = length;
  std::memcpy(payloadOf(block), &stored, sizeof stored);
  row.word_ = reinterpret_cast<uintptr_t>(rep);
  return row;
}

SharedRow::SharedRow(const SharedRow& other) noexcept : word_(other.word_) {
  if (!word_) return;
  if (word_ & kInBlock) {
    countOf(blockOfWord(word_)).fetch_add(1, std::memory_order_relaxed);
  } else {
    reinterpret_cast<Rep*>(word_)->count.fetch_add(1, std::memory_order_relaxed);
  }
}

SharedRow& SharedRow::operator=(const SharedRow& other) noexcept {
  SharedRow copy(other);  // other may be *this, which release() empties
  release();
  word_ = copy.word_;
  copy.word_ = 0;
  return *this;
}

SharedRow& SharedRow::operator=(SharedRow&& other) noexcept {
  if (this != &other) {
    release();
    word_ = other.word_;
    other.word_ = 0;
  }
  return *this;
}

void SharedRow::release() noexcept {
  if (!word_) return;
  if (word_ & kInBlock) {
    dropBlockHandles(blockOfWord(word_), 1);
  } else {
    Rep* rep = reinterpret_cast<Rep*>(word_);
    if (rep->count.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      rep->count.~atomic();
      std::free(rep);
    }
  }
  word_ = 0;
}

std::string_view SharedRow::view() const noexcept {
  if (!word_) return {};
  if (word_ & kInBlock) {
    const char* record = reinterpret_cast<const char*>(word_ & ~kInBlock);
    uint32_t size;
    std::memcpy(&size, record, sizeof size);
    return {record + sizeof size, size};
  }
  const Rep* rep = reinterpret_cast<const Rep*>(word_);
  const char* bytes = payloadOf(const_cast<Rep*>(rep));
  if (rep->size != kLongRow) return {bytes, rep->size};
  uint64_t length;
  std::memcpy(&length, bytes, sizeof length);
  return {bytes + sizeof length, static_cast<size_t>(length)};
}

size_t SharedRow::size() const noexcept { return view().size(); }

bool SharedRow::isShared() const noexcept {
  if (!word_) return false;
  if (word_ & kInBlock) return countOf(blockOfWord(word_)).load(std::memory_order_relaxed) > 1;
  return reinterpret_cast<const Rep*>(word_)->count.load(std::memory_order_relaxed) > 1;
}

const void* SharedRow::block() const noexcept { return (word_ & kInBlock) ? blockOfWord(word_) : nullptr; }

size_t SharedRow::handlesInto(const void* block) noexcept {
  return static_cast<size_t>(countOf(block).load(std::memory_order_relaxed));
}

RowBlockWriter::~RowBlockWriter() { finishBlock(); }

void RowBlockWriter::finishBlock() noexcept {
  if (!block_) return;
  dropBlockHandles(block_, kWriterHold - made_);
  block_ = nullptr;
}

SharedRow RowBlockWriter::make(std::string_view bytes) {
  if (bytes.empty()) return SharedRow();
  if (bytes.size() > kLargestBlockRow) return SharedRow(bytes);
  const size_t record = (sizeof(uint32_t) + bytes.size() + 3) & ~size_t{3};
  if (!block_ || used_ + record > kBlockBytes) {
    finishBlock();
    void* fresh = std::aligned_alloc(kBlockBytes, kBlockBytes);
    if (!fresh) throw std::bad_alloc();
    block_ = static_cast<char*>(fresh);
    new (block_) std::atomic<uint64_t>(kWriterHold);
    blocksAlive.fetch_add(1, std::memory_order_relaxed);
    used_ = kFirstRowOffset;
    made_ = 0;
  }
  char* at = block_ + used_;
  const uint32_t size = static_cast<uint32_t>(bytes.size());
  std::memcpy(at, &size, sizeof size);
  std::memcpy(at + sizeof size, bytes.data(), bytes.size());
  used_ += record;
  ++made_;
  SharedRow row;
  row.word_ = reinterpret_cast<uintptr_t>(at) | kInBlock;
  return row;
}

size_t liveRowBlocks() { return blocksAlive.load(std::memory_order_relaxed); }

std::vector<std::string> splitRow(std::string_view row) {
  std::vector<std::string_view> views;
  splitRowViews(row, views);
  return std::vector<std::string>(views.begin(), views.end());
}

std::string joinFields(const std::vector<std::string>& fields) {
  std::string row;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) row.push_back(kFieldSeparator);
    row += fields[i];
  }
  return row;
}

std::string_view extractFieldView(std::string_view row, int n) {
  if (n < 0) return {};
  size_t start = 0;
  for (int field = 0; field < n; ++field) {
    const size_t end = row.find(kFieldSeparator, start);
    if (end == std::string_view::npos) return {};
    start = end + 1;
  }
  const size_t end = row.find(kFieldSeparator, start);
  return row.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

std::string extractField(std::string_view row, int n) { return std::string(extractFieldView(row, n)); }

int fieldCountOf(std::string_view row) {
  int count = 1;
  for (char c : row) count += c == kFieldSeparator;
  return count;
}
