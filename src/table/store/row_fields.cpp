/*
 * Splits, pads, trims and joins rows of separated fields, working on views so that no field bytes
 * are copied before a join. Splitting and separator search share one scan, which passes offsets to
 * a callback and ends once that callback returns false. The views point into the row's bytes, so
 * the row must stay alive and unchanged while they are in use.
 */
#include "table/store/row_fields.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "table/store/csv_row_store.h"

namespace {
// Calls visit(offset) for the separators of row in order until it returns
// false. Fields are short: finding separators sixteen bytes at a time beats
// a search call per field.
template <typename Visit>
void forEachSeparator(std::string_view row, Visit visit) {
  const char* const bytes = row.data();
  const size_t size = row.size();
  size_t at = 0;
#if defined(__SSE2__)
  // The last block ends at the row's end and overlaps bytes already looked
  // at, which its mask leaves out: no byte-by-byte tail.
  const __m128i separator = _mm_set1_epi8(kFieldSeparator);
  for (; at < size && size >= 16; at += 16) {
    const size_t blockStart = std::min(at, size - 16);
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + blockStart));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, separator)));
    // Clears the bits of bytes before at, then visits the lowest set bit first. For 20 bytes the
    // second block starts at 4 with at = 16, so the shift by 12 keeps only offsets 16 to 19.
    for (mask &= 0xFFFFu << (at - blockStart); mask != 0; mask &= mask - 1) {
      if (!visit(blockStart + static_cast<size_t>(__builtin_ctz(mask)))) return;
    }
  }
#endif
  for (; at < size; ++at) {
    if (bytes[at] == kFieldSeparator && !visit(at)) return;
  }
}
}  // namespace

void splitRowViews(std::string_view row, std::vector<std::string_view>& fields) {
  splitRowViews(row, fields, std::string_view::npos);
}

void splitRowViews(std::string_view row, std::vector<std::string_view>& fields, size_t limit) {
  fields.clear();
  if (limit == 0) return;
  size_t start = 0;
  forEachSeparator(row, [&](size_t end) {
    fields.push_back(row.substr(start, end - start));
    start = end + 1;
    return fields.size() < limit;
  });
  // The text after the last separator is a field too, even when empty; once limit is reached it is
  // left out.
  if (fields.size() < limit) fields.push_back(row.substr(start));
}

size_t findSeparators(std::string_view row, size_t* ends, size_t limit) {
  size_t found = 0;
  // The callback stores before it compares with limit, so a limit of 0 must not reach it.
  if (limit == 0) return 0;
  forEachSeparator(row, [&](size_t end) {
    ends[found++] = end;
    return found < limit;
  });
  return found;
}

void padFieldViews(std::vector<std::string_view>& fields, int count) {
  if (count > 0 && fields.size() < static_cast<size_t>(count)) fields.resize(static_cast<size_t>(count));
}

void dropTrailingEmptyFields(std::string& row, size_t atLeast) {
  if (row.empty() || row.back() != kFieldSeparator) return;
  // With three separators after "a" there are 4 fields; atLeast 2 removes two separators and
  // leaves one.
  size_t fields = 1 + static_cast<size_t>(std::count(row.begin(), row.end(), kFieldSeparator));
  while (fields > atLeast && !row.empty() && row.back() == kFieldSeparator) {
    row.pop_back();
    --fields;
  }
}

void dropTrailingEmptyFields(std::vector<std::string_view>& fields, size_t atLeast) {
  while (fields.size() > std::max<size_t>(atLeast, 1) && fields.back().empty()) fields.pop_back();
}

std::string fieldSeparators(int count) {
  return std::string(count > 0 ? static_cast<size_t>(count) : 0, kFieldSeparator);
}

void joinFieldViews(const std::vector<std::string_view>& fields, std::string& out) {
  size_t length = fields.empty() ? 0 : fields.size() - 1;
  for (std::string_view field : fields) length += field.size();
  // Sized once and filled by plain copies.
  out.resize(length);
  char* next = out.data();
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) *next++ = kFieldSeparator;
    // Fields added by padFieldViews have a null data pointer, which memcpy must not be given even
    // for zero bytes.
    if (fields[i].empty()) continue;
    std::memcpy(next, fields[i].data(), fields[i].size());
    next += fields[i].size();
  }
}
