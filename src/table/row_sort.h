// Sorting the rows of a store by one column. The keys are taken from the rows
// once, before the sort (and case-folded once for the case-blind kind), so a
// comparison looks at two prepared keys and nothing else.
#pragma once

#include <string_view>

// The value strtod gives in the "C" locale for the longest prefix of text
// that reads as a decimal or hexadecimal number (blanks first, a sign, "inf"
// and "nan" forms included); 0 when no prefix reads or the value is out of
// a double's range.
double numericSortKey(std::string_view text);

// One row's key and the index of the row in the store's order before the sort.
struct SortEntry {
  std::string_view text;  // kinds 1 and 2
  double number = 0;      // kind 0
  int index = 0;
};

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
