// Small stateless helpers on byte strings (UTF-8 where text is meant).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Spreadsheet column letters: 0 -> "A", 25 -> "Z", 26 -> "AA"; any negative index -> "".
std::string columnLetters(int index);
// Inverse of columnLetters; -1 for "", for anything but A..Z, and beyond int range.
int columnIndexFromLetters(const std::string& letters);

// Path pieces; both "/" and "\\" separate.
std::string fileNameOf(const std::string& path);
std::string directoryOf(const std::string& path);
// (path before the last ".", extension after it), or (path, "") when the last
// "." stands before the last separator or there is none.
std::pair<std::string, std::string> splitExtension(const std::string& path);

// Toolkit font number of a font name: FL_COURIER 4, FL_TIMES 8, FL_SCREEN 13, else 0.
int fontFromName(const std::string& name);

// Decimal digits grouped in threes from the right with the separator between
// (INT_MIN included).
std::string groupThousands(int value, const std::string& separator);
// "%0<width>d" of value, cut to at most 99 characters.
std::string zeroPadded(int value, int width);

// One ASCII decimal digit.
inline bool isAsciiDigit(char byte) { return byte >= '0' && byte <= '9'; }
// A blank as the C library's number parsers skip it ("C" locale isspace).
inline bool isCSpace(char byte) { return byte == ' ' || (byte >= '\t' && byte <= '\r'); }
// Where a number begins after the blanks and the sign that strtod and
// strtol accept before it; negative tells whether the sign was "-".
size_t skipBlanksAndSign(std::string_view text, bool& negative);

bool isDigitsOnly(const std::string& text);
bool isAllDigits(const std::string& text);
// An optional leading "-", then digits with at most one separator byte; "" is false.
bool isDecimalNumber(const std::string& text, char separator);
// Whole-text tests, linear time, no recursion. isEmail answers like the
// ECMAScript pattern (\w+)(\.|_)?(\w*)@(\w+)(\.(\w+))+, isDate like
// \d+[.|-]\d+[.|-]\d+ (separators ".", "-" and "|").
bool isEmail(const std::string& text);
bool isDate(const std::string& text);
// True when every cell looks like a column name rather than data: not empty,
// not starting with a number in double range, no e-mail, date or "://", none
// of the characters {}*?!,.;"'§$%&/\=+. A row without cells is true.
bool isHeaderRow(const std::vector<std::string>& cells);

// True when current ("%d.%d.%d.%d", parts not read are 0, over-long numbers
// saturate) is lower than other.
bool isOlderVersion(const std::string& current, const std::string& other);

struct ParsedNumber {
  int32_t kind = 0;  // 0 not a number, 1 integer, 2 floating point
  int64_t integerValue = 0;
  double floatValue = 0;
};
// Kind 1 when the whole text is a base-10 long long, else kind 2 when it is
// a double in range (hex, inf and nan forms too), else kind 0.
ParsedNumber parseNumber(const std::string& text);

// The longest prefix of text that strtod reads in the "C" locale: blanks,
// a sign, then a decimal or hexadecimal number or an "inf" or "nan" form.
// False when no prefix reads or the value lies outside a double's range.
bool parseLeadingDouble(std::string_view text, double& value);
// Blanks, an optional sign and the longest run of decimal digits after it,
// the rest ignored; false when no digit follows or the value lies outside
// the signed 32-bit range.
bool parseLeadingInt32(std::string_view text, int32_t& value);

// Splits at separator; with maxPieces != 0 at most maxPieces pieces are cut
// off before the rest becomes the last piece. An empty separator cuts one
// empty piece at most, whatever maxPieces says.
std::vector<std::string> splitString(const std::string& separator, const std::string& text, uint64_t maxPieces);
