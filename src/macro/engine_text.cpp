/*
 * Converts text both ways between UTF-8 and the engine's surrogate-pair form. Towards the engine,
 * each well-formed four-byte character is split into two three-byte halves; on the way back,
 * halves are joined, lone ones replaced, and the rest repaired. The view-returning functions first
 * test whether a change is needed and fill the caller's buffer only then.
 */
#include "macro/engine_text.h"

#include "table/read/utf8_validity.h"
#include "text/encoding.h"
#include "text/utf8_decoding.h"

namespace {
unsigned char byteAt(std::string_view text, size_t pos) { return static_cast<unsigned char>(text[pos]); }

// The code point of the well-formed four-byte character at pos, or 0.
uint32_t fourByteCharacterAt(std::string_view text, size_t pos) {
  const auto begin = reinterpret_cast<const unsigned char*>(text.data());
  uint32_t codePoint = 0;
  return decodeUtf8(begin + pos, begin + text.size(), codePoint) == 4 ? codePoint : 0;
}

// The surrogate that the three-byte sequence at pos encodes, or 0.
uint32_t surrogateAt(std::string_view text, size_t pos) {
  // The caller also asks at pos + 3, which may lie past the end, so the length is tested before
  // any byte is read.
  if (pos + 3 > text.size() || byteAt(text, pos) != 0xED) return 0;
  const unsigned char second = byteAt(text, pos + 1);
  // ED also leads the ordinary characters U+D000 to U+D7FF; a second byte of A0 or more marks a
  // surrogate. ED A0 BD gives D000 | 800 | 3D = D83D.
  if (second < 0xA0 || second > 0xBF || !isUtf8Continuation(byteAt(text, pos + 2))) return 0;
  return 0xD000 | (static_cast<uint32_t>(second & 0x3F) << 6) | (byteAt(text, pos + 2) & 0x3F);
}

void appendSurrogate(std::string& out, uint32_t unit) {
  out += static_cast<char>(0xED);
  out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
  out += static_cast<char>(0x80 | (unit & 0x3F));
}

bool hasFourByteLead(std::string_view text) {
  for (const char byte : text) {
    if (static_cast<unsigned char>(byte) >= 0xF0) return true;
  }
  return false;
}
}  // namespace

void utf8ToEngineText(std::string_view text, std::string& out) {
  out.clear();
  size_t pos = 0;
  while (pos < text.size()) {
    // A lead byte that does not start a well-formed character gives 0 and is copied alone, as are
    // the bytes after it.
    const uint32_t character = byteAt(text, pos) >= 0xF0 ? fourByteCharacterAt(text, pos) : 0;
    if (character == 0) {
      out += text[pos++];
      continue;
    }
    // U+1F600 leaves the offset F600: its upper bits 3D give D83D, its lower ten bits 200 give
    // DE00.
    const uint32_t offset = character - 0x10000;
    appendSurrogate(out, 0xD800 + (offset >> 10));
    appendSurrogate(out, 0xDC00 + (offset & 0x3FF));
    pos += 4;
  }
}

void engineTextToUtf8(std::string_view text, std::string& out) {
  // Valid UTF-8 holds no surrogate, so there is nothing to convert.
  if (isValidUtf8(text)) {
    out.assign(text.data(), text.size());
    return;
  }
  out.clear();
  size_t pos = 0;
  while (pos < text.size()) {
    const uint32_t high = surrogateAt(text, pos);
    if (high == 0) {
      out += text[pos++];
      continue;
    }
    const uint32_t low = surrogateAt(text, pos + 3);
    if (isHighSurrogate(high) && isLowSurrogate(low)) {
      appendCodePointUtf8(out, 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00));
      pos += 6;
    } else {
      // Only the first three bytes are consumed, so a high surrogate that follows a lone one can
      // still pair with its own low half.
      appendCodePointUtf8(out, 0xFFFD);
      pos += 3;
    }
  }
  // Other malformed bytes were copied one by one above, so the repair has to come after the loop.
  repairUtf8(out);
}

std::string utf8ToEngineText(std::string_view text) {
  std::string out;
  utf8ToEngineText(text, out);
  return out;
}

std::string engineTextToUtf8(std::string_view text) {
  std::string out;
  engineTextToUtf8(text, out);
  return out;
}

// The text must not be a view of the buffer, because the conversion clears the buffer before it
// reads the text.
std::string_view asEngineText(std::string_view text, std::string& buffer) {
  if (!hasFourByteLead(text)) return text;
  utf8ToEngineText(text, buffer);
  return buffer;
}

std::string_view asUtf8(std::string_view engineText, std::string& buffer) {
  if (isValidUtf8(engineText)) return engineText;
  engineTextToUtf8(engineText, buffer);
  return buffer;
}
