#include "table/write/csv_line_encoder.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "table/store/csv_row_store.h"

namespace {
// A plain run is copied sixteen bytes at a time, and the last store may
// reach this far past the bytes it copies.
constexpr size_t kVectorSlack = 16;

}  // namespace

// The output of one line in a buffer that keeps room for what the line can
// still need: first the line's bytes and a delimiter for each cell a short
// row lacks; every quoted cell then widens it by its two quotes and the
// characters it doubles. A line of gigabytes thus costs about its own size.
class CsvLineEncoder::LineRoom {
 public:
  LineRoom(std::string& buffer, size_t bytes, size_t cells) : buffer_(buffer), budget_(bytes + cells + 2) { fit(); }
  char* begin() { return buffer_.data(); }
  // Room for extra more bytes; out, a position in the buffer, comes back
  // valid after the buffer moved.
  char* widen(char* out, size_t extra) {
    const auto used = static_cast<size_t>(out - buffer_.data());
    budget_ += extra;
    fit();
    return buffer_.data() + used;
  }

 private:
  void fit() {
    const size_t needed = budget_ + kVectorSlack;
    if (buffer_.size() >= needed) return;
    // An eighth more than needed leaves room for the cells that widen it
    // later, and keeps the copies of a line that grows often linear.
    const size_t size = needed + needed / 8;
    // An exact capacity: std::string's own growth would double it.
    std::string grown;
    grown.reserve(size);
    grown.assign(buffer_);
    grown.resize(size);
    buffer_.swap(grown);
  }

  std::string& buffer_;
  size_t budget_;
};

namespace {
#if defined(__SSE2__)
// Bits set in a 16-bit mask, without relying on a popcount instruction.
int bitCount16(unsigned mask) {
  mask = mask - ((mask >> 1) & 0x5555u);
  mask = (mask & 0x3333u) + ((mask >> 2) & 0x3333u);
  mask = (mask + (mask >> 4)) & 0x0F0Fu;
  return static_cast<int>((mask + (mask >> 8)) & 0x1Fu);
}
#endif

const char* findSeparator(const char* p, const char* end) {
  // The row of an empty view has no bytes, and memchr must not see its null pointer.
  if (p == end) return end;
  const void* found = std::memchr(p, kFieldSeparator, static_cast<size_t>(end - p));
  return found ? static_cast<const char*>(found) : end;
}
}  // namespace

CsvLineEncoder::CsvLineEncoder(const CsvDefinition& definition)
    : quote_(definition.quote),
      delimiter_(definition.delimiter),
      escape_(definition.escape),
      quoting_(definition.quoting) {
  for (int byte = 0; byte < 256; ++byte) {
    if (byte < '0' || byte > '9') classes_[byte] = kNotDigit;
  }
  // The reader ends a line at a lone CR too, so a CR must stand in quotes.
  mark('\n', kForcesQuotes);
  mark('\r', kForcesQuotes);
  mark(definition.delimiter, kForcesQuotes);
  mark(definition.quote, kForcesQuotes | kDoubled);
  // The reader takes an escape character and the byte after it literally,
  // so an escape character of the cell must be written twice.
  if (definition.escape != definition.quote) mark(definition.escape, kDoubled);
}

void CsvLineEncoder::mark(char byte, unsigned char classes) { classes_[static_cast<unsigned char>(byte)] |= classes; }

unsigned char CsvLineEncoder::classesOf(const char* begin, const char* end) const {
  unsigned char seen = 0;
  for (const char* p = begin; p < end; ++p) seen |= classOf(*p);
  return seen;
}

bool CsvLineEncoder::needsQuoting(std::string_view cell) const {
  return needsQuoting(cell.empty(), classesOf(cell.data(), cell.data() + cell.size()));
}

bool CsvLineEncoder::needsQuoting(bool empty, unsigned char seen) const {
  if (quoting_ == kQuoteAllFields) return true;
  if (quoting_ == kQuoteAllStrings && !empty && (seen & kNotDigit)) return true;
  return (seen & kForcesQuotes) != 0;
}

size_t CsvLineEncoder::doubledIn(const char* begin, const char* end) const {
  size_t count = 0;
  for (const char* p = begin; p < end; ++p) count += (classOf(*p) & kDoubled) != 0;
  return count;
}

char* CsvLineEncoder::writeField(LineRoom& room, char* out, const char* begin, const char* end) const {
  const unsigned char seen = classesOf(begin, end);
  const bool quoted = needsQuoting(begin == end, seen);
  const size_t extra = (quoted ? 2 : 0) + ((seen & kDoubled) ? doubledIn(begin, end) : 0);
  if (extra > 0) out = room.widen(out, extra);
  if (quoted) *out++ = quote_;
  if (seen & kDoubled) {
    for (const char* p = begin; p < end; ++p) {
      if (classOf(*p) & kDoubled) *out++ = *p;
      *out++ = *p;
    }
  } else if (begin != end) {  // an empty cell may have no bytes at all
    std::memcpy(out, begin, static_cast<size_t>(end - begin));
    out += end - begin;
  }
  if (quoted) *out++ = quote_;
  return out;
}

std::string CsvLineEncoder::encodeCells(const std::vector<std::string>& cells) const {
  size_t bytes = 0;
  for (const auto& cell : cells) bytes += cell.size();
  std::string line;
  LineRoom room(line, bytes, cells.size());
  char* out = room.begin();
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) *out++ = delimiter_;
    out = writeField(room, out, cells[i].data(), cells[i].data() + cells[i].size());
  }
  line.resize(static_cast<size_t>(out - room.begin()));
  return line;
}

std::string_view CsvLineEncoder::encodeCellByCell(std::string& scratch, std::string_view row, int columnCount) const {
  LineRoom room(scratch, row.size(), static_cast<size_t>(columnCount));
  char* out = room.begin();
  const char* p = row.data();
  const char* const end = p + row.size();
  for (int col = 0; col < columnCount; ++col) {
    if (col > 0) *out++ = delimiter_;
    const char* const cellEnd = findSeparator(p, end);
    out = writeField(room, out, p, cellEnd);
    p = cellEnd < end ? cellEnd + 1 : end;  // a short row yields empty cells
  }
  return {room.begin(), static_cast<size_t>(out - room.begin())};
}

// Copies bytes from p with every separator turned into the delimiter, up to
// the first byte that needs quotes or doubling (or end), and counts the
// separators passed. The copy maps byte for byte.
const char* CsvLineEncoder::copyPlainRun(const char* p, const char* end, char*& out, int& separators) const {
#if defined(__SSE2__)
  if (end - p >= 16) {
    const __m128i separator = _mm_set1_epi8(kFieldSeparator);
    const __m128i delimiter = _mm_set1_epi8(delimiter_);
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    const __m128i quote = _mm_set1_epi8(quote_);
    const __m128i escape = _mm_set1_epi8(escape_);
    for (;;) {
      // The last block ends at end and overlaps bytes already copied; those
      // are masked out (skip) and copied again unchanged.
      const bool last = end - p <= 16;
      const int skip = last ? static_cast<int>(16 - (end - p)) : 0;
      const char* const blockStart = p - skip;
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(blockStart));
      const __m128i isSeparator = _mm_cmpeq_epi8(block, separator);
      const __m128i isSpecial =
          _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, lineFeed), _mm_cmpeq_epi8(block, carriageReturn)),
                       _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, quote), _mm_cmpeq_epi8(block, delimiter)),
                                    _mm_cmpeq_epi8(block, escape)));
      const __m128i translated =
          _mm_or_si128(_mm_andnot_si128(isSeparator, block), _mm_and_si128(isSeparator, delimiter));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out - skip), translated);
      const unsigned fresh = 0xFFFFu << skip;
      const unsigned specialMask = static_cast<unsigned>(_mm_movemask_epi8(isSpecial)) & fresh;
      const int stop = specialMask == 0 ? 16 : __builtin_ctz(specialMask);
      const unsigned counted = fresh & ((1u << stop) - 1);
      separators += bitCount16(static_cast<unsigned>(_mm_movemask_epi8(isSeparator)) & counted);
      out += stop - skip;
      p = blockStart + stop;
      if (stop < 16 || last) return p;
    }
  }
#endif
  for (; p < end; ++p) {
    if (classOf(*p) & (kForcesQuotes | kDoubled)) return p;
    const bool isSeparator = *p == kFieldSeparator;
    separators += isSeparator;
    *out++ = isSeparator ? delimiter_ : *p;
  }
  return p;
}

std::string_view CsvLineEncoder::encodeRow(std::string& scratch, std::string_view row, int columnCount) const {
  // Mode 2 looks at every cell's digits, mode 1 quotes every cell.
  if (quoting_ == kQuoteAllFields || quoting_ == kQuoteAllStrings) return encodeCellByCell(scratch, row, columnCount);
  LineRoom room(scratch, row.size(), static_cast<size_t>(columnCount));
  char* out = room.begin();
  const char* const rowStart = row.data();
  const char* const end = rowStart + row.size();
  const char* p = rowStart;
  int separators = 0;
  // Most cells need nothing: copy plain runs, and write a cell that needs
  // quotes or doubling again over its copy, from its start.
  while ((p = copyPlainRun(p, end, out, separators)) < end) {
    const char* cellStart = p;
    while (cellStart > rowStart && cellStart[-1] != kFieldSeparator) --cellStart;
    const char* const cellEnd = findSeparator(p, end);
    out = writeField(room, out - (p - cellStart), cellStart, cellEnd);
    p = cellEnd;
  }
  // Rows of another length than the table's are the rare case.
  if (separators + 1 != columnCount) return encodeCellByCell(scratch, row, columnCount);
  return {room.begin(), static_cast<size_t>(out - room.begin())};
}
