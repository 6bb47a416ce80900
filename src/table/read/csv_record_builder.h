// Splits physical lines into one record, written straight as a row string
// (fields joined by 0xFA): the same splitting as CsvLineParser::parseLine,
// without a string per field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "table/csv_definition.h"
#include "table/store/csv_row_store.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class RecordBuilder {
 public:
  explicit RecordBuilder(const CsvDefinition& definition);

  // Starts a record inside an open quoted field that holds text.
  void resumeOpenField(std::string_view text);
  // Splits one physical UTF-8 line; it continues the record while a quoted
  // field is open or a line part came before, else it starts a new one. The
  // line must be followed by kLineSlack readable bytes (csv_line_source.h),
  // which the bulk copy reads.
  void addLine(std::string_view line);
  // The same for a part of a physical line that goes on in the next call
  // (a line too long to be held whole): its last character is neither the
  // quote nor the escape character, and it ends between UTF-8 sequences.
  void addLinePart(std::string_view part);
  // The input ended inside a quoted field: that field ends the record.
  void closeOpenField();

  // True while the record goes on: a quoted field or a line is open.
  bool isOpen() const { return inQuotes_ || midLine_; }
  // Fields ended so far, counted wide enough for any line; the record is too
  // wide for a table when this passes the reader's limit.
  int64_t fieldsSoFar() const { return fields_; }
  // Fields of the record (complete records within the limit only).
  int fieldCount() const { return static_cast<int>(fields_); }
  std::string_view row() const { return std::string_view(data(), length_); }
  // The complete record as a row: a large one takes the buffer over without
  // a copy, a small one goes into the writer's blocks.
  SharedRow takeRow(RowBlockWriter& writer);

 private:
  static constexpr size_t kBlockSlack = 16;
  struct FreeBlock {
    void operator()(char* block) const { std::free(block); }
  };
  struct Cursor {
    const unsigned char* in;
    char* out;
    bool inQuotes;
    bool fieldStart;
    int64_t fields;
  };
  char* data() const { return block_.get() + SharedRow::kAdoptedHeaderBytes; }
  void reserve(size_t extra);
  void addText(std::string_view line, bool endsLine);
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
  // From malloc, with room for a row header before the bytes (so that a
  // large record becomes its row in place) and realloc to grow: growing a
  // huge record then neither copies it nor touches pages it does not use.
  std::unique_ptr<char, FreeBlock> block_;
  size_t capacity_ = 0;  // bytes after the header room
  size_t length_ = 0;
  int64_t fields_ = 0;  // fields ended so far; the open last one is not counted
  bool inQuotes_ = false;
  bool midLine_ = false;     // a line part came last
  bool fieldStart_ = false;  // where the part ended, at the start of a field
};
