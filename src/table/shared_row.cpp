// SharedRow and the free field helpers of the row store.
#include <cstring>
#include <limits>
#include <new>

#include "table/csv_row_store.h"
#include "table/row_fields.h"

// Header of the one heap block of a row; the bytes follow it. A row of 4 GiB
// or more stores kLongRow as size and its 64-bit length before the bytes.
struct SharedRow::Rep {
  // A plain integer, so handles to one block must not be copied or dropped on two threads at once.
  uint32_t count;
  uint32_t size;
};

namespace {
constexpr uint32_t kLongRow = std::numeric_limits<uint32_t>::max();
constexpr size_t kHeaderBytes = 8;

char* payloadOf(void* rep) { return static_cast<char*>(rep) + kHeaderBytes; }
}  // namespace

SharedRow::SharedRow(std::string_view bytes) {
  static_assert(sizeof(Rep) == kHeaderBytes, "row header layout");
  // An empty row owns no block; view(), isShared() and release() all accept a null rep_.
  if (bytes.empty()) return;
  // The comparison includes equality because a row of exactly 4294967295 bytes would otherwise
  // store the marker as its size, and view() would take its first eight bytes for a length.
  const bool isLong = bytes.size() >= kLongRow;
  const size_t lengthField = isLong ? sizeof(uint64_t) : 0;
  void* block = ::operator new(kHeaderBytes + lengthField + bytes.size());
  rep_ = static_cast<Rep*>(block);
  rep_->count = 1;
  char* out = payloadOf(block);
  if (isLong) {
    rep_->size = kLongRow;
    const uint64_t length = bytes.size();
    std::memcpy(out, &length, sizeof length);
    out += sizeof length;
  } else {
    rep_->size = static_cast<uint32_t>(bytes.size());
  }
  std::memcpy(out, bytes.data(), bytes.size());
}

SharedRow::SharedRow(const SharedRow& other) noexcept : rep_(other.rep_) {
  if (rep_) ++rep_->count;
}

SharedRow::SharedRow(SharedRow&& other) noexcept : rep_(other.rep_) { other.rep_ = nullptr; }

SharedRow& SharedRow::operator=(const SharedRow& other) noexcept {
  Rep* shared = other.rep_;  // other may be *this, which release() empties
  // Counting up before release() matters on self-assignment: a count of 1 goes to 2 and back to 1,
  // where releasing first would free the block still in use.
  if (shared) ++shared->count;
  release();
  rep_ = shared;
  return *this;
}

SharedRow& SharedRow::operator=(SharedRow&& other) noexcept {
  if (this != &other) {
    release();
    rep_ = other.rep_;
    other.rep_ = nullptr;
  }
  return *this;
}

SharedRow::~SharedRow() { release(); }

void SharedRow::release() noexcept {
  if (rep_ && --rep_->count == 0) ::operator delete(rep_);
  rep_ = nullptr;
}

// The view points into the heap block, so it outlives a move of the handle but not the release of
// the last one.
std::string_view SharedRow::view() const noexcept {
  if (!rep_) return {};
  const char* bytes = payloadOf(rep_);
  if (rep_->size != kLongRow) return {bytes, rep_->size};
  uint64_t length;
  std::memcpy(&length, bytes, sizeof length);
  return {bytes + sizeof length, static_cast<size_t>(length)};
}

size_t SharedRow::size() const noexcept { return view().size(); }

bool SharedRow::isShared() const noexcept { return rep_ && rep_->count > 1; }

std::vector<std::string> splitRow(std::string_view row) {
  std::vector<std::string_view> views;
  splitRowViews(row, views);
  return std::vector<std::string>(views.begin(), views.end());
}

// An empty list and a list of one empty field both give an empty row.
std::string joinFields(const std::vector<std::string>& fields) {
  std::string row;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) row.push_back(kFieldSeparator);
    row += fields[i];
  }
  return row;
}

// Fields count from 0. With separators at offsets 1 and 3 of a five-byte row, n = 1 gives start 2
// and end 3, so one byte; n = 3 runs out of separators and gives an empty view.
std::string_view extractFieldView(std::string_view row, int n) {
  if (n < 0) return {};
  size_t start = 0;
  for (int field = 0; field < n; ++field) {
    const size_t end = row.find(kFieldSeparator, start);
    if (end == std::string_view::npos) return {};
    start = end + 1;
  }
  const size_t end = row.find(kFieldSeparator, start);
  // After a trailing separator start equals row.size(), which substr accepts and answers with an
  // empty view.
  return row.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

std::string extractField(std::string_view row, int n) { return std::string(extractFieldView(row, n)); }

int fieldCountOf(std::string_view row) {
  // One more field than separators, so even an empty row counts as one field.
  int count = 1;
  for (char c : row) count += c == kFieldSeparator;
  return count;
}
