// foldCaseUtf8: the same result as trying every pair of the lead byte's group
// in utf8CaseFolding, but with a direct index by code point, so that a
// character costs a decode and two array reads instead of a scan of up to 380
// pairs, and runs of ASCII go at memory speed.
#include <algorithm>
#include <cstring>

#include "text/case_folding.h"
#include "text/utf8_decoding.h"

namespace {

constexpr uint32_t kPageBits = 8;
constexpr uint32_t kPageSize = 1u << kPageBits;

struct Folded {
  char bytes[6];
  unsigned char length;
};

// Two-level index: page of the code point -> block of slots; a slot holds the
// number of its folding plus one, or 0. Block 0 is empty and shared by every
// page without a source.
class FoldIndex {
 public:
  FoldIndex() : slots_(kPageSize, 0) {
    for (const auto& [lead, pairs] : utf8CaseFolding()) {
      for (const auto& [source, folded] : pairs) add(source, folded);
    }
  }

  // Whether a character that starts with these two bytes may have a folding.
  bool mayFold(unsigned char lead, unsigned char second) const { return (foldSeconds_[lead] >> (second & 0x3F)) & 1; }

  // Whether a character that starts with these two bytes may fold to a text
  // that holds an ASCII byte (K, the sharp s, the ligatures, ...).
  bool mayFoldToAscii(unsigned char lead, unsigned char second) const {
    return (asciiFoldSeconds_[lead] >> (second & 0x3F)) & 1;
  }

  const Folded* find(uint32_t codePoint) const {
    const uint32_t page = codePoint >> kPageBits;
    if (page >= pageBlocks_.size()) return nullptr;
    const uint16_t slot = slots_[pageBlocks_[page] * kPageSize + (codePoint & (kPageSize - 1))];
    return slot == 0 ? nullptr : &folds_[slot - 1];
  }

 private:
  void add(const std::string& source, const std::string& folded) {
    const uint32_t codePoint = decodeSource(source);
    const uint32_t page = codePoint >> kPageBits;
    if (page >= pageBlocks_.size()) pageBlocks_.resize(page + 1, 0);
    if (pageBlocks_[page] == 0) {
      pageBlocks_[page] = static_cast<uint16_t>(slots_.size() / kPageSize);
      slots_.resize(slots_.size() + kPageSize, 0);
    }
    uint16_t& slot = slots_[pageBlocks_[page] * kPageSize + (codePoint & (kPageSize - 1))];
    if (slot != 0) return;  // the first pair for a character wins, as in a scan
    foldSeconds_[static_cast<unsigned char>(source[0])] |= uint64_t{1} << (source[1] & 0x3F);
    if (std::any_of(folded.begin(), folded.end(), [](char byte) { return static_cast<unsigned char>(byte) < 0x80; })) {
      asciiFoldSeconds_[static_cast<unsigned char>(source[0])] |= uint64_t{1} << (source[1] & 0x3F);
    }
    Folded entry{};
    std::memcpy(entry.bytes, folded.data(), folded.size());
    entry.length = static_cast<unsigned char>(folded.size());
    folds_.push_back(entry);
    slot = static_cast<uint16_t>(folds_.size());
  }

  // Sources are whole, valid characters of two to four bytes.
  static uint32_t decodeSource(const std::string& source) {
    const auto lead = static_cast<unsigned char>(source[0]);
    uint32_t value = lead & (source.size() == 2 ? 0x1F : source.size() == 3 ? 0x0F : 0x07);
    for (size_t i = 1; i < source.size(); ++i) {
      value = (value << 6) | (static_cast<unsigned char>(source[i]) & 0x3F);
    }
    return value;
  }

  std::vector<uint16_t> pageBlocks_;
  std::vector<uint16_t> slots_;
  std::vector<Folded> folds_;
  // By lead byte: bits of the second byte's low six bits, for every source
  // and for those whose folding holds ASCII.
  uint64_t foldSeconds_[256] = {};
  uint64_t asciiFoldSeconds_[256] = {};
};

const FoldIndex& foldIndex() {
  static const FoldIndex index;
  return index;
}

const unsigned char* asciiRunEnd(const unsigned char* p, const unsigned char* end) {
  constexpr uint64_t kHighBits = 0x8080808080808080ULL;
  while (end - p >= 8) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if (word & kHighBits) break;
    p += 8;
  }
  while (p < end && *p < 0x80) ++p;
  return p;
}

void copyLoweredAscii(const unsigned char* begin, const unsigned char* end, char* out) {
  for (; begin != end; ++begin, ++out) {
    // Branch-free so the loop vectorises.
    *out = static_cast<char>(*begin + ((static_cast<unsigned char>(*begin - 'A') < 26) << 5));
  }
}

// Writes straight into the string's buffer, which is sized for output as long
// as the input up front; it grows only when foldings are longer than their sources.
class OutputCursor {
 public:
  OutputCursor(std::string& out, size_t expected) : out_(out), start_(out.size()), used_(out.size()) {
    out_.resize(used_ + expected);
  }
  ~OutputCursor() { out_.resize(used_); }

  // Room for count more bytes; pass the same count to advance after writing.
  // It grows with this text's output, not with the whole buffer: growing
  // zero-fills the new bytes, and a sort appends millions of short keys to
  // one buffer.
  char* room(size_t count) {
    if (out_.size() - used_ < count) out_.resize(used_ + count + (used_ - start_));
    return &out_[used_];
  }
  void advance(size_t count) { used_ += count; }

 private:
  std::string& out_;
  size_t start_;
  size_t used_;
};

// Piece by piece, appending to out.
void foldPieceByPiece(const unsigned char* p, const unsigned char* end, std::string& out, const FoldIndex& index) {
  OutputCursor cursor(out, static_cast<size_t>(end - p));
  while (p < end) {
    const unsigned char* runEnd = asciiRunEnd(p, end);
    if (runEnd != p) {
      const auto count = static_cast<size_t>(runEnd - p);
      copyLoweredAscii(p, runEnd, cursor.room(count));
      cursor.advance(count);
      p = runEnd;
      continue;
    }
    // Malformed bytes decode to nothing and cannot equal any source.
    uint32_t codePoint = 0;
    const size_t length = decodeUtf8(p, end, codePoint);
    const Folded* folded = length != 0 ? index.find(codePoint) : nullptr;
    if (folded) {
      std::memcpy(cursor.room(sizeof folded->bytes), folded->bytes, folded->length);
      cursor.advance(folded->length);
      p += length;
      continue;
    }
    // No pair matches: the byte and the continuation bytes after it are no
    // lead bytes of any source, so they are copied as they are.
    const unsigned char* copyEnd = p + 1;
    while (copyEnd < end && isUtf8Continuation(*copyEnd)) ++copyEnd;
    const auto count = static_cast<size_t>(copyEnd - p);
    std::memcpy(cursor.room(count), p, count);
    cursor.advance(count);
    p = copyEnd;
  }
}

// Lowers the ASCII capitals of [begin, end) into out (as long), then folds
// in place every character whose folding is as long as itself. Returns where
// a character with a longer or shorter folding stopped it (out is right up
// to there), or end. Words of ASCII are passed over whole.
const unsigned char* foldKeepingLength(const unsigned char* begin, const unsigned char* end, char* out,
                                       const FoldIndex& index) {
  constexpr uint64_t kHighBits = 0x8080808080808080ULL;
  copyLoweredAscii(begin, end, out);
  const unsigned char* p = begin;
  while (p < end) {
    if (end - p >= 8) {
      uint64_t word;
      std::memcpy(&word, p, sizeof word);
      const uint64_t high = word & kHighBits;
      if (high == 0) {
        p += 8;
        continue;
      }
      while (*p < 0x80) ++p;  // the word holds one
    }
    if (*p < 0x80 || p + 1 >= end || !index.mayFold(p[0], p[1])) {
      ++p;
      continue;
    }
    uint32_t codePoint = 0;
    const size_t length = decodeUtf8(p, end, codePoint);
    const Folded* folded = length != 0 ? index.find(codePoint) : nullptr;
    if (!folded) {
      ++p;
      continue;
    }
    if (folded->length != length) return p;
    std::memcpy(out + (p - begin), folded->bytes, length);
    p += length;
  }
  return end;
}
}  // namespace

void foldCaseUtf8Into(std::string_view text, std::string& out) {
  const FoldIndex& index = foldIndex();
  const auto begin = reinterpret_cast<const unsigned char*>(text.data());
  const auto end = begin + text.size();
  // Most foldings keep the length: lower and patch in place, which
  // vectorises; from a folding of another length on, piece by piece.
  const size_t start = out.size();
  out.resize(start + text.size());
  const unsigned char* stop = foldKeepingLength(begin, end, &out[start], index);
  if (stop == end) return;
  out.resize(start + static_cast<size_t>(stop - begin));
  foldPieceByPiece(stop, end, out, index);
}

std::string foldCaseUtf8(const std::string& text) {
  std::string out;
  foldCaseUtf8Into(text, out);
  return out;
}

void foldCaseUtf8Mapped(std::string_view text, std::string& out, std::vector<FoldBoundary>& boundaries) {
  // Replacing in short texts needs no speed, so one piece at a time.
  const FoldIndex& index = foldIndex();
  const auto begin = reinterpret_cast<const unsigned char*>(text.data());
  const auto end = begin + text.size();
  out.clear();
  boundaries.clear();
  for (const unsigned char* p = begin; p < end;) {
    boundaries.push_back({static_cast<size_t>(p - begin), out.size()});
    if (*p < 0x80) {
      out += static_cast<char>(*p >= 'A' && *p <= 'Z' ? *p + 32 : *p);
      ++p;
      continue;
    }
    uint32_t codePoint = 0;
    const size_t length = decodeUtf8(p, end, codePoint);
    const Folded* folded = length != 0 ? index.find(codePoint) : nullptr;
    if (folded) {
      out.append(folded->bytes, folded->length);
      p += length;
      continue;
    }
    const unsigned char* copyEnd = p + 1;
    while (copyEnd < end && isUtf8Continuation(*copyEnd)) ++copyEnd;
    out.append(reinterpret_cast<const char*>(p), static_cast<size_t>(copyEnd - p));
    p = copyEnd;
  }
  boundaries.push_back({text.size(), out.size()});
}

namespace {
// Word by word: a word without high bits holds no such character, and in
// the others every byte is looked up, without stepping back to realign.
bool holdsCharacterFoldingToAscii(const unsigned char* p, const unsigned char* end, const FoldIndex& index) {
  constexpr uint64_t kHighBits = 0x8080808080808080ULL;
  auto mayFold = [&index, end](const unsigned char* at) { return at + 1 < end && index.mayFoldToAscii(at[0], at[1]); };
  for (; end - p >= 8; p += 8) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if ((word & kHighBits) == 0) continue;
    for (int i = 0; i < 8; ++i) {
      if (mayFold(p + i)) return true;
    }
  }
  for (; p < end; ++p) {
    if (mayFold(p)) return true;
  }
  return false;
}
}  // namespace

void foldCaseUtf8ForAsciiInto(std::string_view text, std::string& out) {
  const FoldIndex& index = foldIndex();
  auto p = reinterpret_cast<const unsigned char*>(text.data());
  const auto end = p + text.size();
  // Nearly every text holds none of those few characters: then lowering the
  // ASCII capitals is all, in one pass that vectorises.
  if (!holdsCharacterFoldingToAscii(p, end, index)) {
    const size_t start = out.size();
    out.resize(start + text.size());
    copyLoweredAscii(p, end, &out[start]);
    return;
  }
  // The rare text that holds one is folded whole.
  foldCaseUtf8Into(text, out);
}
