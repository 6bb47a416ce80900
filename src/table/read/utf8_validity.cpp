/*
 * Tests text for well-formed UTF-8 in stages: leading ASCII is skipped eight bytes at a time, then
 * the rest goes either through a vector check of 16-byte blocks or through a loop that decodes one
 * sequence after another. Processor and length choose between the two, so both must reach the same
 * verdict on the same bytes. The vector path is compiled only for x86-64 with GCC or Clang and
 * runs only after a run-time test for SSSE3. A separate helper finds where a text read in pieces
 * can be cut.
 */
#include "table/read/utf8_validity.h"

#include <cstdint>
#include <cstring>

#include "text/utf8_decoding.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QUILLSET_UTF8_SIMD 1
#include <immintrin.h>
#endif

namespace {
size_t firstNonAsciiScalar(const unsigned char* bytes, size_t size, size_t i) {
  for (; i + 8 <= size; i += 8) {
    // Copied with memcpy because bytes + i need not be aligned for a 64-bit load.
    uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    // A set top bit in one of the eight bytes ends the word steps. The byte loop below then finds
    // which one, so byte order does not matter, and it also covers the last 7 bytes or fewer.
    if (word & 0x8080808080808080ULL) break;
  }
  while (i < size && bytes[i] < 0x80) ++i;
  return i;
}

bool isValidUtf8Scalar(const unsigned char* bytes, size_t size) {
  size_t i = 0;
  for (;;) {
    i = firstNonAsciiScalar(bytes, size, i);
    if (i == size) return true;
    uint32_t codePoint = 0;
    const size_t length = decodeUtf8(bytes + i, bytes + size, codePoint);
    // A length of 0 counts as malformed; going on with it would leave i in place for ever.
    if (length == 0) return false;
    i += length;
  }
}

#if QUILLSET_UTF8_SIMD
// Byte-pair classification with three nibble lookups (the method of Keiser
// and Lemire): each table marks the errors that a nibble of the pair allows;
// an error remains where all three agree, and third and fourth bytes of a
// sequence are checked against the lead bytes two and three places back.
enum : uint8_t {
  kTooShort = 1 << 0,
  kTooLong = 1 << 1,
  kOverlong3 = 1 << 2,
  kTooLarge = 1 << 3,
  kSurrogate = 1 << 4,
  kOverlong2 = 1 << 5,
  kTooLarge1000 = 1 << 6,
  // Shares its bit with kTooLarge1000 without confusion: firstLow allows this one only for low
  // nibble 0 (lead F0) and the other only from 5 up (leads F5 to FF).
  kOverlong4 = 1 << 6,
  // Has to be 0x80, because blockErrors cancels it by XOR against 0x80 where a continuation is
  // due.
  kTwoConts = 1 << 7,
  // The errors that do not depend on the low nibble of the first byte, so each firstLow entry
  // includes them.
  kCarry = kTooShort | kTooLong | kTwoConts,
};

// The shuffle gives 0 for an index with its top bit set, so nibbles must be masked to 0..15 first.
__attribute__((target("ssse3"))) __m128i lookup(const uint8_t (&table)[16], __m128i nibbles) {
  return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table)), nibbles);
}

__attribute__((target("ssse3"))) __m128i blockErrors(__m128i input, __m128i previous) {
  // Indexed by the high nibble of the pair's first byte; firstLow takes its low nibble and
  // secondHigh the high nibble of the second byte. For ED A0 the three entries share only
  // kSurrogate, for C0 80 only kOverlong2.
  static const uint8_t firstHigh[16] = {kTooLong,
                                        kTooLong,
                                        kTooLong,
                                        kTooLong,
                                        kTooLong,
                                        kTooLong,
                                        kTooLong,
                                        kTooLong,
                                        kTwoConts,
                                        kTwoConts,
                                        kTwoConts,
                                        kTwoConts,
                                        kTooShort | kOverlong2,
                                        kTooShort,
                                        kTooShort | kOverlong3 | kSurrogate,
                                        kTooShort | kTooLarge | kTooLarge1000 | kOverlong4};
  static const uint8_t firstLow[16] = {kCarry | kOverlong3 | kOverlong2 | kOverlong4,
                                       kCarry | kOverlong2,
                                       kCarry,
                                       kCarry,
                                       kCarry | kTooLarge,
                                       kCarry | kTooLarge | kTooLarge1000,
                                       kCarry | kTooLarge | kTooLarge1000,
                                       kCarry | kTooLarge | kTooLarge1000,
                                       kCarry | kTooLarge | kTooLarge1000,
                                       kCarry | kTooLarge | kTooLarge1000,
                                       kCarry | kTooLarge | kTooLarge1000,
                                       kCarry | kTooLarge | kTooLarge1000,
                                       kCarry | kTooLarge | kTooLarge1000,
                                       kCarry | kTooLarge | kTooLarge1000 | kSurrogate,
                                       kCarry | kTooLarge | kTooLarge1000,
                                       kCarry | kTooLarge | kTooLarge1000};
  static const uint8_t secondHigh[16] = {kTooShort,
                                         kTooShort,
                                         kTooShort,
                                         kTooShort,
                                         kTooShort,
                                         kTooShort,
                                         kTooShort,
                                         kTooShort,
                                         kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge1000 | kOverlong4,
                                         kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge,
                                         kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,
                                         kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,
                                         kTooShort,
                                         kTooShort,
                                         kTooShort,
                                         kTooShort};
  const __m128i lowNibble = _mm_set1_epi8(0x0F);
  // The byte before each input byte, with the last byte of the previous block moved in front, so
  // pairs across a block edge are checked too.
  const __m128i previous1 = _mm_alignr_epi8(input, previous, 15);
  // The shift works on 16-bit lanes and drags in bits of the neighbouring byte; the mask removes
  // them.
  const __m128i pairs =
      _mm_and_si128(_mm_and_si128(lookup(firstHigh, _mm_and_si128(_mm_srli_epi16(previous1, 4), lowNibble)),
                                  lookup(firstLow, _mm_and_si128(previous1, lowNibble))),
                    lookup(secondHigh, _mm_and_si128(_mm_srli_epi16(input, 4), lowNibble)));
  // Saturating subtraction leaves a non-zero value only where the byte two places back is E0 or
  // above, that is, where a third byte is due. The next step does the same for F0 and three
  // places.
  const __m128i third = _mm_subs_epu8(_mm_alignr_epi8(input, previous, 14), _mm_set1_epi8(static_cast<char>(0xE0 - 1)));
  const __m128i fourth =
      _mm_subs_epu8(_mm_alignr_epi8(input, previous, 13), _mm_set1_epi8(static_cast<char>(0xF0 - 1)));
  const __m128i notContinuation = _mm_cmpeq_epi8(_mm_or_si128(third, fourth), _mm_setzero_si128());
  const __m128i mustContinue = _mm_andnot_si128(notContinuation, _mm_set1_epi8(static_cast<char>(0x80)));
  // A third or fourth byte follows another continuation, so pairs holds kTwoConts there and the
  // XOR clears it. In E2 82 AC, the pair 82 AC gives 0x80 and E2 demands 0x80, leaving 0. If just
  // one side has the bit, as in E2 82 41 or C3 A9 A9, the error stays.
  return _mm_xor_si128(mustContinue, pairs);
}

__attribute__((target("ssse3"))) bool isValidUtf8Ssse3(const unsigned char* bytes, size_t size) {
  // Zero stands for ASCII before the text, so a continuation byte at the very start is reported as
  // kTooLong.
  __m128i previous = _mm_setzero_si128();
  __m128i errors = _mm_setzero_si128();
  size_t i = 0;
  for (; i + 16 <= size; i += 16) {
    const __m128i input = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    // Errors are gathered without an early exit, so a bad first byte still costs the whole pass.
    errors = _mm_or_si128(errors, blockErrors(input, previous));
    previous = input;
  }
  // The rest, padded with ASCII: a sequence cut by the end of the text then
  // meets a byte that cannot continue it.
  unsigned char tail[16] = {0};
  std::memcpy(tail, bytes + i, size - i);
  // This block is checked even when size is a multiple of 16, since a sequence cut at the end of
  // the last full block shows up only in the bytes after it.
  errors = _mm_or_si128(errors, blockErrors(_mm_loadu_si128(reinterpret_cast<const __m128i*>(tail)), previous));
  return _mm_movemask_epi8(_mm_cmpeq_epi8(errors, _mm_setzero_si128())) == 0xFFFF;
}

bool hasSsse3() {
  // The processor is asked once, on the first call; later calls read the stored answer.
  static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3"));
  return has;
}
#endif
}  // namespace

size_t firstNonAsciiByte(std::string_view text) {
  return firstNonAsciiScalar(reinterpret_cast<const unsigned char*>(text.data()), text.size(), 0);
}

bool isValidUtf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const size_t ascii = firstNonAsciiScalar(bytes, text.size(), 0);
  if (ascii == text.size()) return true;
#if QUILLSET_UTF8_SIMD
  // Short rests are quicker one sequence at a time.
  if (hasSsse3() && text.size() - ascii >= 32) return isValidUtf8Ssse3(bytes + ascii, text.size() - ascii);
#endif
  return isValidUtf8Scalar(bytes + ascii, text.size() - ascii);
}

size_t utf8SequenceBoundary(std::string_view text) {
  size_t cut = text.size();
  size_t back = 0;
  // Three steps are enough, as a sequence has at most three continuation bytes.
  while (cut > 0 && back < 3 && isUtf8Continuation(static_cast<unsigned char>(text[cut - 1]))) {
    --cut;
    ++back;
  }
  // The length of the last sequence is not looked at, so a complete one is left for the next piece
  // as well: for "a" followed by E2 82 AC the result is 1. A text that is one single sequence
  // gives 0.
  if (cut > 0 && static_cast<unsigned char>(text[cut - 1]) >= 0xC0) --cut;
  return cut;
}
