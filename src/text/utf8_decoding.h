// The one UTF-8 decoder of the program: the conversions, the validity test,
// case folding and the JSON export all decide with it what a well-formed
// character is, so that no two of them can disagree about a byte.
#pragma once

#include <cstddef>
#include <cstdint>

inline bool isUtf8Continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The well-formed character that starts at p (end is one past the text): its
// length, 1 to 4, with its code point in codePoint. Well-formed means the
// shortest form of a code point up to U+10FFFF that is no surrogate. 0 when
// the bytes at p are no such character (codePoint is then unspecified).
inline size_t decodeUtf8(const unsigned char* p, const unsigned char* end, uint32_t& codePoint) {
  const unsigned char lead = p[0];
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  if (lead < 0xC2 || lead > 0xF4) return 0;  // a continuation byte, an overlong lead, or past U+10FFFF
  const size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (static_cast<size_t>(end - p) < length) return 0;
  // The second byte's range rules out the overlong three- and four-byte
  // forms, the surrogates and the code points above U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;
  if (lead == 0xE0) low = 0xA0;
  if (lead == 0xED) high = 0x9F;
  if (lead == 0xF0) low = 0x90;
  if (lead == 0xF4) high = 0x8F;
  if (p[1] < low || p[1] > high) return 0;
  uint32_t value = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
  for (size_t i = 1; i < length; ++i) {
    if (i > 1 && !isUtf8Continuation(p[i])) return 0;
    value = (value << 6) | (p[i] & 0x3F);
  }
  codePoint = value;
  return length;
}

// How many bytes a malformed sequence at p stands for, as utfcpp's repair
// counts them: a lead byte together with the continuation bytes after it,
// a stray continuation byte or an impossible byte alone. Never passes over a
// byte below 0x80, so broken text never swallows a delimiter or a line end.
inline size_t malformedUtf8Length(const unsigned char* p, const unsigned char* end) {
  const unsigned char lead = p[0];
  if (lead < 0xC0 || lead > 0xF7) return 1;
  size_t length = 1;
  while (p + length < end && isUtf8Continuation(p[length])) ++length;
  return length;
}
