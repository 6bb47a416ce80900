// Turns cells into the bytes of one CSV line for one definition: quotes,
// doubled quote and escape characters, delimiters. No line break and no
// conversion out of UTF-8: the writer adds those.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "table/csv_definition.h"

class CsvLineEncoder {
 public:
  explicit CsvLineEncoder(const CsvDefinition& definition);

  // Whether the cell goes between quote characters: always in mode 1; in
  // mode 2 when it is neither empty nor all digits; otherwise (mode 0 and any
  // other value) when it holds LF, CR, the quote or the delimiter.
  bool needsQuoting(std::string_view cell) const;

  // The line of exactly columnCount cells of a stored row (fields joined by
  // 0xFA; missing fields read as empty cells, surplus ones are left out).
  // The view points into scratch, which the call grows in steps to what the
  // line needs (about its own size unless many characters are doubled).
  std::string_view encodeRow(std::string& scratch, std::string_view row, int columnCount) const;

  std::string encodeCells(const std::vector<std::string>& cells) const;

 private:
  enum : unsigned char { kForcesQuotes = 1, kDoubled = 2, kNotDigit = 4 };

  void mark(char byte, unsigned char classes);
  unsigned char classOf(char byte) const { return classes_[static_cast<unsigned char>(byte)]; }
  unsigned char classesOf(const char* begin, const char* end) const;
  bool needsQuoting(bool empty, unsigned char seen) const;
  class LineRoom;
  std::string_view encodeCellByCell(std::string& scratch, std::string_view row, int columnCount) const;
  const char* copyPlainRun(const char* p, const char* end, char*& out, int& separators) const;
  size_t doubledIn(const char* begin, const char* end) const;
  char* writeField(LineRoom& room, char* out, const char* begin, const char* end) const;

  unsigned char classes_[256] = {};
  char quote_;
  char delimiter_;
  char escape_;
  int32_t quoting_;
};
