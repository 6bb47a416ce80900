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
// sort, in 24 bytes. The key word decides most comparisons without reaching
// the key's bytes: for numbers it is the number itself, mapped so that the
// words order as the numbers do (NaN above every number); for text it holds
// the first eight bytes, big-endian, zeros after a shorter text.
// Trivial, so that millions of them start uninitialized (the factories set
// every field).
struct SortEntry {
  uint64_t key;
  const char* bytes;  // text kinds: the whole key
  uint32_t length;
  int32_t index;

  static SortEntry ofText(std::string_view text, int32_t index) {
    return {textPrefix(text), text.data(), static_cast<uint32_t>(text.size()), index};
  }
  static SortEntry ofNumber(double number, int32_t index) { return {numberWord(number), nullptr, 0, index}; }
  std::string_view text() const { return {bytes, length}; }

  static uint64_t textPrefix(std::string_view text) {
    uint64_t prefix = 0;
    for (size_t i = 0; i < 8; ++i) {
      prefix = (prefix << 8) | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
    }
    return prefix;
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

// True when a's key goes before b's in an ascending sort of this kind.
inline bool keyBefore(const SortEntry& a, const SortEntry& b, int kind) {
  if (a.key != b.key || kind == 0) return a.key < b.key;
  // Equal prefixes: keys of up to eight bytes differ only in length (zeros pad them).
  if (a.length <= 8 && b.length <= 8) return a.length < b.length;
  return a.text() < b.text();
}

// The ordering of one sort. The settings and the counter live in the caller,
// so every copy that the sort algorithm makes shares them. Numeric keys that
// are NaN rank above every number, which keeps the ordering strict and weak.
// Every 50000th comparison, the first included, lets pending events run
// through the model's event hook.
class RowComparator {
 public:
  RowComparator(const bool& ascending, const int& kind, int& counter)
      : ascending_(ascending), kind_(kind), counter_(counter) {}

  bool operator()(const SortEntry& a, const SortEntry& b) const;

 private:
  const bool& ascending_;
  const int& kind_;
  int& counter_;
};
