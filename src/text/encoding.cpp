#include "text/encoding.h"

#include <utf8.h>

#include "text/utf8_decoding.h"

namespace {

constexpr uint32_t kReplacementCharacter = 0xFFFD;
constexpr uint32_t kMaxCodePoint = 0x10FFFF;

// Windows-1252 characters of the bytes 0x80..0x9F; 0 marks the five unassigned bytes.
constexpr uint16_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88..8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98..9F
};

// A surrogate written as three bytes (ED A0..BF xx), which strict decoding
// refuses: the high half of a pair that arrives as two such sequences.
uint32_t threeByteSurrogate(const unsigned char* p, const unsigned char* end) {
  if (end - p < 3 || p[0] != 0xED || p[1] < 0xA0 || p[1] > 0xBF || !isUtf8Continuation(p[2])) return 0;
  return 0xD000 | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
}

// Decodes the character at text[pos] and moves pos past it. Malformed
// sequences (overlong forms, cut sequences, stray continuation bytes, lone
// surrogates, values above U+10FFFF) give U+FFFD and are passed over as the
// reader's repair passes over them, so broken text never turns into another
// real character. Surrogates written as three-byte sequences are taken as one
// pair when a high one is followed by a low one.
uint32_t decodeForOutput(std::string_view text, size_t& pos) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + pos;
  const auto* end = reinterpret_cast<const unsigned char*>(text.data()) + text.size();
  uint32_t codePoint = 0;
  if (const size_t length = decodeUtf8(p, end, codePoint)) {
    pos += length;
    return codePoint;
  }
  const uint32_t high = threeByteSurrogate(p, end);
  if (isHighSurrogate(high)) {
    const uint32_t low = threeByteSurrogate(p + 3, end);
    if (isLowSurrogate(low)) {
      pos += 6;
      return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
    }
  }
  pos += malformedUtf8Length(p, end);
  return kReplacementCharacter;
}

void appendUnit(std::string& out, uint32_t unit, bool bigEndian) {
  const auto low = static_cast<char>(unit & 0xFF);
  const auto high = static_cast<char>((unit >> 8) & 0xFF);
  if (bigEndian) {
    out += high;
    out += low;
  } else {
    out += low;
    out += high;
  }
}

std::string singleByteToUtf8(const std::string& bytes, bool windows1252) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else if (byte < 0xA0) {
      if (windows1252 && kWindows1252High[byte - 0x80] != 0) {
        appendCodePointUtf8(out, kWindows1252High[byte - 0x80]);
      }
    } else {
      appendCodePointUtf8(out, byte);
    }
  }
  return out;
}

}  // namespace

std::map<int32_t, unsigned char> initWindows1252Map() {
  std::map<int32_t, unsigned char> map;
  for (int offset = 0; offset < 32; ++offset) {
    if (kWindows1252High[offset] != 0) {
      map.emplace(kWindows1252High[offset], static_cast<unsigned char>(0x80 + offset));
    }
  }
  return map;
}

const std::map<int32_t, unsigned char>& windows1252Map() {
  static const std::map<int32_t, unsigned char> map = initWindows1252Map();
  return map;
}

std::string latin1ToUtf8(const std::string& bytes) { return singleByteToUtf8(bytes, false); }

std::string windows1252ToUtf8(const std::string& bytes) { return singleByteToUtf8(bytes, true); }

void repairUtf8(std::string& text) {
  // Nearly every line is valid already; checking first spares the copy.
  if (utf8::is_valid(text.begin(), text.end())) return;
  std::string repaired;
  repaired.reserve(text.size() + 8);
  utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(repaired), kReplacementCharacter);
  text.swap(repaired);
}

std::string utf16UnitsToUtf8(uint16_t unit, uint16_t next) {
  if (isHighSurrogate(unit) && isLowSurrogate(next)) {
    const uint32_t codePoint =
        0x10000 + ((static_cast<uint32_t>(unit) - 0xD800) << 10) + (static_cast<uint32_t>(next) - 0xDC00);
    return codePointToUtf8(codePoint);
  }
  if (isHighSurrogate(unit) || isLowSurrogate(unit)) return codePointToUtf8(kReplacementCharacter);
  return codePointToUtf8(unit);
}

void appendCodePointUtf8(std::string& out, uint32_t codePoint) {
  if (codePoint <= 0x7F) {
    out += static_cast<char>(codePoint);
  } else if (codePoint > kMaxCodePoint) {
    appendCodePointUtf8(out, kReplacementCharacter);
  } else if (codePoint <= 0x7FF) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint <= 0xFFFF) {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

std::string codePointToUtf8(uint32_t codePoint) {
  std::string out;
  appendCodePointUtf8(out, codePoint);
  return out;
}

void appendUtf8AsUtf16(std::string_view text, bool bigEndian, std::string& out) {
  out.reserve(out.size() + text.size() * 2);
  size_t pos = 0;
  while (pos < text.size()) {
    const uint32_t codePoint = decodeForOutput(text, pos);
    if (codePoint < 0x10000) {
      appendUnit(out, codePoint, bigEndian);
    } else {
      appendUnit(out, 0xD7C0 + (codePoint >> 10), bigEndian);
      appendUnit(out, 0xDC00 | (codePoint & 0x3FF), bigEndian);
    }
  }
}

namespace {
// The byte of a code point in Latin 1 or Windows-1252; -1 for none (written as 0x7F).
int singleByteOf(uint32_t codePoint, bool windows1252) {
  if (codePoint <= 0xFF) return static_cast<int>(codePoint);
  // Every Windows-1252 extra lies above U+00FF, so only such code points need the map.
  if (windows1252) {
    const auto found = windows1252Map().find(static_cast<int32_t>(codePoint));
    if (found != windows1252Map().end()) return found->second;
  }
  return -1;
}
}  // namespace

void appendUtf8AsSingleByte(std::string_view text, bool windows1252, std::string& out) {
  out.reserve(out.size() + text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    const int byte = singleByteOf(decodeForOutput(text, pos), windows1252);
    out += byte < 0 ? '\x7F' : static_cast<char>(byte);
  }
}

size_t countWithoutSingleByte(std::string_view text, bool windows1252, size_t& firstAt) {
  size_t count = 0;
  firstAt = text.size();
  size_t pos = 0;
  while (pos < text.size()) {
    // Bytes below 0x80 stand for themselves; most text is all of them.
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
      continue;
    }
    const size_t start = pos;
    if (singleByteOf(decodeForOutput(text, pos), windows1252) >= 0) continue;
    if (count++ == 0) firstAt = start;
  }
  return count;
}

std::string utf8ToUtf16(const std::string& text, bool bigEndian) {
  std::string out;
  appendUtf8AsUtf16(text, bigEndian, out);
  return out;
}

std::string utf8ToSingleByte(const std::string& text, bool windows1252) {
  std::string out;
  appendUtf8AsSingleByte(text, windows1252, out);
  return out;
}

size_t utf8PieceEnd(std::string_view text, size_t atMost) {
  if (atMost >= text.size()) return text.size();
  // Before a byte below 0x80, or a lead byte: no sequence, valid or broken,
  // reaches past it. 0xED could begin the low half of a surrogate pair.
  const auto splitsBefore = [&](size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    return byte < 0x80 || (byte >= 0xC0 && byte != 0xED);
  };
  for (size_t at = atMost; at > 0; --at) {
    if (splitsBefore(at)) return at;
  }
  for (size_t at = atMost + 1; at < text.size(); ++at) {
    if (splitsBefore(at)) return at;
  }
  return text.size();
}
