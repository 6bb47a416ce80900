// Small stateless helpers on byte strings (UTF-8 where text is meant).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Spreadsheet column letters: 0 -> "A", 25 -> "Z", 26 -> "AA"; -1 -> "".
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

// Decimal digits grouped in threes from the right with the separator between.
std::string groupThousands(int value, const std::string& separator);
// "%0<width>d" of value.
std::string zeroPadded(int value, int width);

bool isDigitsOnly(const std::string& text);
bool isAllDigits(const std::string& text);
bool isDecimalNumber(const std::string& text, char separator);
// Whole-text tests, linear time, no recursion.
bool isEmail(const std::string& text);
bool isDate(const std::string& text);
// True when every cell looks like a column name rather than data.
bool isHeaderRow(const std::vector<std::string>& cells);

// True when current ("%d.%d.%d.%d") is lower than other.
bool isOlderVersion(const std::string& current, const std::string& other);

struct ParsedNumber {
  int32_t kind = 0;  // 0 not a number, 1 integer, 2 floating point
  int64_t integerValue = 0;
  double floatValue = 0;
};
ParsedNumber parseNumber(const std::string& text);

// Splits at separator; with maxPieces != 0 at most maxPieces pieces are cut
// off before the rest becomes the last piece.
std::vector<std::string> splitString(const std::string& separator, const std::string& text,
                                     uint64_t maxPieces);
