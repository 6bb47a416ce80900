#include "table/row_sort.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>
#include <vector>

#include "table/csv_row_store.h"
#include "table/csv_table.h"
#include "table/model_hooks.h"
#include "text/case_folding.h"

namespace {
constexpr int kComparisonsPerEventPass = 50000;

bool isCSpace(char byte) { return byte == ' ' || (byte >= '\t' && byte <= '\r'); }

bool numberBefore(double a, double b) {
  if (std::isnan(a)) return false;
  return std::isnan(b) || a < b;
}

// Keys of every row in the store's order. Folded keys live in one block of
// text, so case-blind sorting costs one copy of the column, not one per row.
struct SortKeys {
  std::vector<SortEntry> entries;
  std::string foldedText;
};

SortKeys takeKeys(const std::vector<SharedRow>& rows, int field, int kind) {
  SortKeys keys;
  keys.entries.resize(rows.size());
  if (kind != kSortTextIgnoreCase) {
    for (size_t i = 0; i < rows.size(); ++i) {
      SortEntry& entry = keys.entries[i];
      entry.index = static_cast<int>(i);
      entry.text = extractFieldView(rows[i].view(), field);
      if (kind == kSortNumeric) entry.number = numericSortKey(entry.text);
    }
    return keys;
  }
  std::vector<size_t> ends(rows.size());
  std::string key;
  for (size_t i = 0; i < rows.size(); ++i) {
    key.assign(extractFieldView(rows[i].view(), field));
    foldCaseUtf8Into(key, keys.foldedText);
    ends[i] = keys.foldedText.size();
  }
  // Views only once the block has stopped growing.
  size_t start = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    keys.entries[i].index = static_cast<int>(i);
    keys.entries[i].text = std::string_view(keys.foldedText).substr(start, ends[i] - start);
    start = ends[i];
  }
  return keys;
}
}  // namespace

double numericSortKey(std::string_view text) {
  size_t p = 0;
  while (p < text.size() && isCSpace(text[p])) ++p;
  bool negative = false;
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
    negative = text[p] == '-';
    ++p;
  }
  const char* first = text.data() + p;
  const char* last = text.data() + text.size();
  // from_chars takes no sign of its own where strtod takes one.
  if (first == last || *first == '-' || *first == '+') return 0;
  double value = 0;
  if (last - first >= 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')) {
    // "0x" followed by no hexadecimal number reads as the "0" before it.
    if (first + 2 == last || first[2] == '-' || first[2] == '+') return 0;
    const auto result = std::from_chars(first + 2, last, value, std::chars_format::hex);
    if (result.ec != std::errc()) return 0;
  } else {
    const auto result = std::from_chars(first, last, value);
    if (result.ec != std::errc()) return 0;
  }
  return negative ? -value : value;
}

bool RowComparator::operator()(const SortEntry& a, const SortEntry& b) const {
  if (counter_ == 0) processPendingEvents();
  // Restarting the count keeps the rhythm however long the sort runs.
  if (++counter_ == kComparisonsPerEventPass) counter_ = 0;
  const SortEntry& first = ascending_ ? a : b;
  const SortEntry& second = ascending_ ? b : a;
  if (kind_ == kSortNumeric) return numberBefore(first.number, second.number);
  return first.text < second.text;
}

void CsvRowStore::sortRows(int col, bool ascending, int kind) {
  if (rowCount() < 2 || col < 0 || col >= columnCount()) return;
  if (kind != kSortNumeric && kind != kSortText && kind != kSortTextIgnoreCase) return;
  // The event passes may run callbacks; the interface keeps them off the table.
  ModelBusyScope busy;
  std::vector<SharedRow> rows = exportRows();
  // The keys are read from the stored rows, so through the layout.
  SortKeys keys = takeKeys(rows, physicalField(col), kind);
  int counter = 0;
  std::sort(keys.entries.begin(), keys.entries.end(), RowComparator(ascending, kind, counter));
  std::vector<SharedRow> sorted;
  sorted.reserve(rows.size());
  for (const SortEntry& entry : keys.entries) sorted.push_back(std::move(rows[static_cast<size_t>(entry.index)]));
  // A permutation keeps the rows' widths.
  const int width = storedWidth_;
  importRows(std::move(sorted));
  storedWidth_ = width;
}

void CsvTable::sortRows(int col, bool ascending, int kind) { cells.sortRows(col, ascending, kind); }
