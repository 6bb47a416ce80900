// Sorting the rows of a store by one column. The keys are taken from the rows
// once, before the sort (and case-folded once for the case-blind kind), so a
// comparison looks at two prepared keys and nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// The value strtod gives in the "C" locale for the longest prefix of text
// that reads as a decimal or hexadecimal number (blanks first, a sign, "inf"
// and "nan" forms included); 0 when no prefix reads or the value is out of
// a double's range.
double numericSortKey(std::string_view text);

// One row's key and the index of the row in the store's order before the
// sort, in 24 bytes. The two key words decide nearly every comparison
// without reaching the key's bytes: for numbers the first is the number
// itself, mapped so that the words order as the numbers do (NaN above every
// number), and the second is 0; for text they hold the first sixteen bytes,
// big-endian, zeros after a shorter text. Longer texts that tie on them
// compare the rest, which the sort finds through the index.
// Trivial, so that millions of them start uninitialized (the factories set
// every field).
struct SortEntry {
  static constexpr uint32_t kPrefixBytes = 16;

  uint64_t key;
  uint64_t next;
  uint32_t length;  // text kinds: of the whole key
  int32_t index;

  static SortEntry ofText(std::string_view text, int32_t index) {
    return {textWord(text, 0), textWord(text, 8), static_cast<uint32_t>(text.size()), index};
  }
  static SortEntry ofNumber(double number, int32_t index) { return {numberWord(number), 0, 0, index}; }

  // Bytes from..from+7 of text as one big-endian word, zeros past its end.
  static uint64_t textWord(std::string_view text, size_t from) {
    uint64_t word = 0;
    if (text.size() >= from + 8) {
      std::memcpy(&word, text.data() + from, 8);
      return __builtin_bswap64(word);
    }
    for (size_t i = from; i < from + 8; ++i) {
      word = (word << 8) | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
    }
    return word;
  }
  static uint64_t numberWord(double number) {
    if (number != number) return ~uint64_t{0};  // every NaN alike, above all
    if (number == 0) number = 0;                // -0 reads as 0
    uint64_t bits;
    std::memcpy(&bits, &number, sizeof bits);
    // Negative numbers order backwards as bits: flip them all; lift the others above them.
    return (bits >> 63) ? ~bits : bits | (uint64_t{1} << 63);
  }
};

// True when a's key goes before b's in an ascending sort. texts[i] is where
// the key of the row with index i starts; it is read only for text keys
// longer than the prefix (numbers never reach it).
inline bool keyBefore(const SortEntry& a, const SortEntry& b, const char* const* texts) {
  if (a.key != b.key) return a.key < b.key;
  if (a.next != b.next) return a.next < b.next;
  constexpr uint32_t prefix = SortEntry::kPrefixBytes;
  // Equal prefixes: keys of up to sixteen bytes differ only in length (zeros pad them).
  if (a.length <= prefix && b.length <= prefix) return a.length < b.length;
  auto rest = [&](const SortEntry& e) {
    return e.length <= prefix ? std::string_view() : std::string_view(texts[e.index] + prefix, e.length - prefix);
  };
  return rest(a) < rest(b);
}

// The ordering of one sort. The settings and the counter live in the caller,
// so every copy that the sort algorithm makes shares them. Numeric keys that
// are NaN rank above every number, which keeps the ordering strict and weak.
// Every 50000th comparison, the first included, lets pending events run
// through the model's event hook.
class RowComparator {
 public:
  // texts as for keyBefore.
  RowComparator(const bool& ascending, const char* const* texts, int& counter)
      : ascending_(ascending), texts_(texts), counter_(counter) {}

  bool operator()(const SortEntry& a, const SortEntry& b) const;

 private:
  const bool& ascending_;
  const char* const* texts_;
  int& counter_;
};
