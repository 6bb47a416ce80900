#include "table/read/csv_record_builder.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "table/read/read_memory.h"
#include "table/store/csv_row_store.h"

namespace {
// Records of at least this size become rows of their own without a copy.
constexpr size_t kRowOfItsOwnBytes = size_t(1) << 20;
// Growing the record buffer past this asks whether the memory is there.
constexpr size_t kCheckedGrowthBytes = size_t(64) << 20;

// Set bits of a 16-bit mask (no popcount instruction in the baseline x86-64).
[[maybe_unused]] int bitCount(unsigned mask) {
  mask = mask - ((mask >> 1) & 0x5555u);
  mask = (mask & 0x3333u) + ((mask >> 2) & 0x3333u);
  mask = (mask + (mask >> 4)) & 0x0F0Fu;
  return static_cast<int>((mask + (mask >> 8)) & 0x1Fu);
}
}  // namespace

RecordBuilder::RecordBuilder(const CsvDefinition& definition)
    : delimiter_(definition.delimiter),
      quote_(definition.quote),
      escape_(definition.escape),
      hasEscape_(definition.escape != definition.quote) {
  reserve(4096);
  // Segments assume the delimiter differs from the quote and the escape;
  // otherwise every character takes the full rules.
  bulk_ = delimiter_ != quote_ && !(hasEscape_ && delimiter_ == escape_);
#if defined(__SSE2__)
  delimiterBytes_ = _mm_set1_epi8(delimiter_);
  quoteBytes_ = _mm_set1_epi8(quote_);
  escapeBytes_ = _mm_set1_epi8(hasEscape_ ? escape_ : quote_);
#endif
}

void RecordBuilder::reserve(size_t extra) {
  // The slack lets copySegment store whole 16-byte blocks.
  const size_t needed = length_ + extra + kBlockSlack;
  if (needed <= capacity_) return;  // 0 while there is no block
  const size_t capacity = std::max(capacity_ * 2, needed);
  if (capacity > kCheckedGrowthBytes && !memoryFits(capacity - capacity_)) throw std::bad_alloc();
  void* grown = std::realloc(block_.get(), SharedRow::kAdoptedHeaderBytes + capacity);
  if (!grown) throw std::bad_alloc();
  block_.release();
  block_.reset(static_cast<char*>(grown));
  capacity_ = capacity;
}

void RecordBuilder::resumeOpenField(std::string_view text) {
  length_ = 0;
  fields_ = 0;
  reserve(text.size());
  std::memcpy(data(), text.data(), text.size());
  length_ = text.size();
  inQuotes_ = true;
  midLine_ = false;
}

void RecordBuilder::addLine(std::string_view line) { addText(line, true); }

void RecordBuilder::addLinePart(std::string_view part) { addText(part, false); }

void RecordBuilder::addText(std::string_view line, bool endsLine) {
  // One output byte at most per input byte, plus the joining line feed.
  const bool goesOn = midLine_;
  if (goesOn) {
    reserve(line.size());
  } else if (inQuotes_) {
    reserve(line.size() + 1);
    data()[length_++] = '\n';
  } else {
    length_ = 0;
    fields_ = 0;
    reserve(line.size() + 1);
  }
  Cursor at{reinterpret_cast<const unsigned char*>(line.data()), data() + length_, inQuotes_,
            goesOn ? fieldStart_ : true, fields_};
  const unsigned char* end = at.in + line.size();
  while (at.in < end) {
    if (bulk_) copySegment(at, end);
    if (at.in == end) break;
    takeCharacter(at, end);
  }
  length_ = static_cast<size_t>(at.out - data());
  inQuotes_ = at.inQuotes;
  midLine_ = !endsLine;
  fieldStart_ = at.fieldStart;
  // The last field of a line ends with it, unless a quoted field is open.
  fields_ = endsLine && !at.inQuotes ? at.fields + 1 : at.fields;
}

SharedRow RecordBuilder::takeRow(RowBlockWriter& writer) {
  if (length_ < kRowOfItsOwnBytes) return writer.make(row());
  SharedRow taken = SharedRow::adopt(block_.release(), length_);
  capacity_ = 0;
  length_ = 0;
  return taken;
}

// The splitting rules for the character at the cursor.
void RecordBuilder::takeCharacter(Cursor& at, const unsigned char* end) const {
  const char c = static_cast<char>(*at.in);
  const bool last = at.in + 1 == end;
  if (hasEscape_ && c == escape_ && !last) {
    *at.out++ = static_cast<char>(at.in[1]);
    at.in += 2;
    return;
  }
  ++at.in;
  if (c == quote_) {
    if (!last && static_cast<char>(*at.in) == quote_) {
      if (at.inQuotes) {
        *at.out++ = quote_;
        ++at.in;
      } else {
        at.inQuotes = true;
      }
    } else if (at.inQuotes) {
      at.inQuotes = false;
    } else if (at.fieldStart) {
      at.inQuotes = true;
    } else {
      *at.out++ = quote_;
    }
    return;
  }
  at.fieldStart = false;
  if (c == delimiter_ && !at.inQuotes) {
    *at.out++ = kFieldSeparator;
    ++at.fields;
    at.fieldStart = true;
  } else {
    *at.out++ = c;
  }
}

// The run up to the next quote or escape, where the rules reduce to: outside
// quotes a delimiter ends a field and anything else is copied; inside quotes
// everything is copied.
void RecordBuilder::copySegment(Cursor& at, const unsigned char* end) const {
  // Plain locals, so that the byte stores through out cannot alias them.
  const unsigned char* in = at.in;
  char* out = at.out;
  bool fieldStart = at.fieldStart;
  int64_t fields = at.fields;
#if defined(__SSE2__)
  // Whole blocks may be read past the end: lines come with slack bytes, and
  // the output has room for a whole block after its last byte.
  const __m128i separators = _mm_set1_epi8(kFieldSeparator);
  while (in < end) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const unsigned stops = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, quoteBytes_), _mm_cmpeq_epi8(block, escapeBytes_))));
    const unsigned left = end - in < 16 ? static_cast<unsigned>(end - in) : 16;
    const unsigned first = stops ? static_cast<unsigned>(__builtin_ctz(stops)) : 16;
    const unsigned taken = first < left ? first : left;
    if (at.inQuotes) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), block);
      if (taken) fieldStart = false;
    } else {
      const __m128i delimiters = _mm_cmpeq_epi8(block, delimiterBytes_);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                       _mm_or_si128(_mm_and_si128(delimiters, separators), _mm_andnot_si128(delimiters, block)));
      fields += bitCount(static_cast<unsigned>(_mm_movemask_epi8(delimiters)) & ((1u << taken) - 1));
      if (taken) fieldStart = static_cast<char>(in[taken - 1]) == delimiter_;
    }
    in += taken;
    out += taken;
    if (first < left) break;
  }
#else
  const char stopA = quote_, stopB = hasEscape_ ? escape_ : quote_;
  for (; in < end; ++in) {
    const char c = static_cast<char>(*in);
    if (c == stopA || c == stopB) break;
    const bool ends = c == delimiter_ && !at.inQuotes;
    *out++ = ends ? kFieldSeparator : c;
    fields += ends;
    fieldStart = ends;
  }
#endif
  at.in = in;
  at.out = out;
  at.fieldStart = fieldStart;
  at.fields = fields;
}

void RecordBuilder::closeOpenField() {
  if (!isOpen()) return;
  inQuotes_ = false;
  midLine_ = false;
  ++fields_;
}
