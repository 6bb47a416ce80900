// Conversions between the supported file encodings and UTF-8.
// All functions are pure; every input gives some output and nothing reports errors.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// Code point -> Windows-1252 byte for the 27 assigned positions 0x80..0x9F.
// Read-only after initialisation; its only reader is utf8ToSingleByte.
const std::map<int32_t, unsigned char>& windows1252Map();
// Builds a fresh copy of that table (windows1252Map builds it once, on first use).
std::map<int32_t, unsigned char> initWindows1252Map();

// Single-byte text to UTF-8. Latin 1 drops 0x80..0x9F; Windows-1252 maps its
// 27 assigned bytes there and drops the five unassigned ones.
std::string latin1ToUtf8(const std::string& bytes);
std::string windows1252ToUtf8(const std::string& bytes);

// Replaces invalid UTF-8 sequences by U+FFFD, in place.
void repairUtf8(std::string& text);

// One UTF-16 unit (and the unit after it, looked at only after a high
// surrogate) to the UTF-8 of one code point. A surrogate that is not part of a
// valid pair gives U+FFFD; the caller keeps `next` for itself in that case.
std::string utf16UnitsToUtf8(uint16_t unit, uint16_t next);
inline bool isHighSurrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
inline bool isLowSurrogate(uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// UTF-8 of one code point; values above U+10FFFF give U+FFFD.
std::string codePointToUtf8(uint32_t codePoint);
// Appends the UTF-8 of one code point to out (the allocation-free form).
void appendCodePointUtf8(std::string& out, uint32_t codePoint);

// The two conversions out of UTF-8 take every malformed sequence (overlong
// forms, cut sequences, stray continuation bytes, lone surrogates, values
// above U+10FFFF) as one U+FFFD, passed over as repairUtf8 passes over it:
// a byte below 0x80 always stands for itself, so what the writer decided on
// the UTF-8 bytes (quotes, delimiters, line ends) holds for the bytes written.
// A high and a low surrogate written as two three-byte sequences (as a
// script engine may hand them out) are taken as the one character they pair to.

// UTF-8 to UTF-16 bytes (no byte-order mark).
std::string utf8ToUtf16(const std::string& text, bool bigEndian);
// UTF-8 to one byte per character: Latin 1, or Windows-1252 when windows1252.
// U+0000..U+00FF give their own byte; a character with no byte (U+FFFD of a
// malformed sequence included) gives 0x7F.
std::string utf8ToSingleByte(const std::string& text, bool windows1252);
// The same two conversions, appending to out.
void appendUtf8AsUtf16(std::string_view text, bool bigEndian, std::string& out);
void appendUtf8AsSingleByte(std::string_view text, bool windows1252, std::string& out);
// The characters of text that the single-byte conversion has no byte for
// and writes as 0x7F (a malformed sequence counts as one); firstAt becomes
// the byte offset of the first, or text.size() when there is none.
size_t countWithoutSingleByte(std::string_view text, bool windows1252, size_t& firstAt);
// Where text may be cut into pieces that convert, one after the other, to
// what the whole text converts to: the largest such cut from 1 to atMost,
// else the smallest one after it; text.size() when there is none (or
// atMost reaches the end).
size_t utf8PieceEnd(std::string_view text, size_t atMost);

inline uint16_t makeU16(unsigned char low, unsigned char high) { return static_cast<uint16_t>(low | (high << 8)); }
inline uint32_t makeU32(unsigned char b0, unsigned char b1, unsigned char b2, unsigned char b3) {
  return static_cast<uint32_t>(b0) | (static_cast<uint32_t>(b1) << 8) | (static_cast<uint32_t>(b2) << 16) |
         (static_cast<uint32_t>(b3) << 24);
}
