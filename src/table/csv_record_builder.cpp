/*
 * Turns physical lines into one joined row string, dropping the enclosing quotes, in a buffer
 * reused from record to record. addLine starts a new record unless the previous line ended inside
 * quotes; then it continues that field. closeOpenField ends such a field when no line follows, and
 * padTo adds empty fields to a finished record.
 */
#include "table/csv_record_builder.h"

#include <algorithm>
#include <cstring>

#include "table/csv_row_store.h"

RecordBuilder::RecordBuilder(const CsvDefinition& definition)
    : delimiter_(definition.delimiter),
      quote_(definition.quote),
      escape_(definition.escape),
      hasEscape_(definition.escape != definition.quote),
      buffer_(4096, '\0') {
  std::fill(std::begin(special_), std::end(special_), false);
  special_[static_cast<unsigned char>(delimiter_)] = true;
  special_[static_cast<unsigned char>(quote_)] = true;
  if (hasEscape_) special_[static_cast<unsigned char>(escape_)] = true;
}

void RecordBuilder::reserve(size_t extra) {
  if (length_ + extra > buffer_.size()) buffer_.resize(std::max(buffer_.size() * 2, length_ + extra));
}

void RecordBuilder::resumeOpenField(std::string_view text) {
  length_ = 0;
  fields_ = 0;
  reserve(text.size());
  std::memcpy(&buffer_[0], text.data(), text.size());
  length_ = text.size();
  inQuotes_ = true;
}

void RecordBuilder::addLine(std::string_view line) {
  // One output byte at most per input byte, plus the joining line feed.
  if (inQuotes_) {
    reserve(line.size() + 1);
    buffer_[length_++] = '\n';
  } else {
    length_ = 0;
    fields_ = 0;
    reserve(line.size() + 1);
  }
  bool inQuotes = inQuotes_;
  bool fieldStart = true;
  int fields = fields_;
  // Taken only after reserve, whose resize may move the bytes; the loop writes through it without
  // bounds checks.
  char* out = &buffer_[length_];
  const auto* p = reinterpret_cast<const unsigned char*>(line.data());
  const auto* end = p + line.size();
  while (p < end) {
    const char* runStart = out;
    while (p < end && !special_[*p]) *out++ = static_cast<char>(*p++);
    if (out != runStart) fieldStart = false;
    if (p == end) break;
    const char c = static_cast<char>(*p);
    const bool last = p + 1 == end;
    // An escape as the last byte of the line has nothing to protect and is kept as text.
    if (hasEscape_ && c == escape_ && !last) {
      *out++ = static_cast<char>(p[1]);
      p += 2;
      continue;
    }
    ++p;
    if (c == quote_) {
      // Outside quotes only the first quote of a pair is consumed, so the next pass judges the
      // second: "" gives an empty field, and """a" gives "a with its leading quote.
      if (!last && static_cast<char>(*p) == quote_) {
        if (inQuotes) {
          *out++ = quote_;
          ++p;
        } else {
          inQuotes = true;
        }
      } else if (inQuotes) {
        inQuotes = false;
      } else if (fieldStart) {
        inQuotes = true;
      } else {
        *out++ = quote_;
      }
      continue;
    }
    fieldStart = false;
    if (c == delimiter_ && !inQuotes) {
      *out++ = kFieldSeparator;
      ++fields;
      fieldStart = true;
    } else {
      *out++ = c;
    }
  }
  length_ = static_cast<size_t>(out - buffer_.data());
  inQuotes_ = inQuotes;
  // The line end closes the last field unless it is still open: a,b has one delimiter and counts
  // 2.
  fields_ = inQuotes ? fields : fields + 1;
}

void RecordBuilder::closeOpenField() {
  if (!inQuotes_) return;
  inQuotes_ = false;
  ++fields_;
}

void RecordBuilder::padTo(int count) {
  if (count <= fields_) return;
  const size_t missing = static_cast<size_t>(count - fields_);
  reserve(missing);
  // One separator per missing field is enough: a padded to 3 gains two.
  std::memset(&buffer_[length_], kFieldSeparator, missing);
  length_ += missing;
  fields_ = count;
}
