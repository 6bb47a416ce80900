// Splits physical lines into one record, written straight as a row string
// (fields joined by 0xFA): the same splitting as CsvLineParser::parseLine,
// without a string per field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "table/csv_definition.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class RecordBuilder {
 public:
  explicit RecordBuilder(const CsvDefinition& definition);

  // Starts a record inside an open quoted field that holds text.
  void resumeOpenField(std::string_view text);
  // Splits one physical UTF-8 line; it continues the record while a quoted
  // field is open, else it starts a new one. The line must be followed by
  // kLineSlack readable bytes (csv_line_source.h), which the bulk copy reads.
  void addLine(std::string_view line);
  // The input ended inside a quoted field: that field ends the record.
  void closeOpenField();

  bool isOpen() const { return inQuotes_; }
  // Fields ended so far, counted wide enough for any line; the record is too
  // wide for a table when this passes the reader's limit.
  int64_t fieldsSoFar() const { return fields_; }
  // Fields of the record (complete records within the limit only).
  int fieldCount() const { return static_cast<int>(fields_); }
  std::string_view row() const { return std::string_view(buffer_.data(), length_); }

 private:
  static constexpr size_t kBlockSlack = 16;
  struct Cursor {
    const unsigned char* in;
    char* out;
    bool inQuotes;
    bool fieldStart;
    int64_t fields;
  };
  void reserve(size_t extra);
  void takeCharacter(Cursor& at, const unsigned char* end) const;
  void copySegment(Cursor& at, const unsigned char* end) const;

  char delimiter_;
  char quote_;
  char escape_;
  bool hasEscape_;
  bool bulk_;  // runs without quote or escape are copied as segments
#if defined(__SSE2__)
  __m128i delimiterBytes_, quoteBytes_, escapeBytes_;
#endif
  std::string buffer_;  // its size is the capacity; length_ bytes are used
  size_t length_ = 0;
  int64_t fields_ = 0;  // fields ended so far; the open last one is not counted
  bool inQuotes_ = false;
};
