/*
 * Turns raw lines into UTF-8, splits them into one reused record and tests its width after each
 * step. Once the state is kComplete, complete() must run before the next line overwrites the row;
 * after endInput it takes the keep value set there.
 */
#include "table/read/csv_record_steps.h"

#include "table/read/csv_line_source.h"
#include "table/read/utf8_validity.h"

std::string_view lineAsUtf8(std::string_view raw, int32_t encoding, bool knownValid, std::string& scratch) {
  switch (encoding) {
    case kEncodingNone:
    case kEncodingUtf8:
    case kEncodingPassThrough: {
      if (knownValid || isValidUtf8(raw)) return raw;
      break;
    }
    case kEncodingLatin1:
    case kEncodingWindows1252:
      if (firstNonAsciiByte(raw) == raw.size()) return raw;
      break;
    default:
      return raw;  // already followed by slack
  }
  scratch.assign(raw);
  convertLineToUtf8(scratch, encoding);
  return withSlack(scratch);
}

RecordSteps::RecordSteps(const CsvDefinition& definition, int32_t fieldLimit, bool padRows)
    : record(definition), padding(padRows), encoding_(definition.encoding), fieldLimit_(fieldLimit) {
  withSlack(emptyLine_);
}

// With a limit of 3, three ended fields pass in a complete record but fail in an open one.
RecordState RecordSteps::check() const {
  // An open record has at least one more field than it has ended.
  if (record.fieldsSoFar() + (record.isOpen() ? 1 : 0) > fieldLimit_) return RecordState::kTooWide;
  return record.isOpen() ? RecordState::kOpen : RecordState::kComplete;
}

RecordState RecordSteps::addLine(std::string_view raw, bool knownValidUtf8, bool isPart) {
  const std::string_view line = lineAsUtf8(raw, encoding_, knownValidUtf8, scratch_);
  if (isPart) {
    record.addLinePart(line);
  } else {
    record.addLine(line);
  }
  return check();
}

RecordState RecordSteps::endInput(bool& keep) {
  keep = record.isOpen();
  if (keep) {
    record.closeOpenField();
  } else {
    // Nothing is open here, so the empty line starts a new record and ends it with one field.
    record.addLine(std::string_view(emptyLine_.data(), 0));
  }
  return check();
}

std::string_view RecordSteps::complete(bool keep) {
  // The end-of-input record counts too: the line-by-line read widens to it.
  padding.note(record.fieldCount());
  if (keep) {
    const int count = record.fieldCount();
    // Widths 3, 3, 5 add 2 under key 3 when the 5 arrives; the 5 stays pending until a flush.
    if (count != runCount_) {
      flushCounts();
      runCount_ = count;
    }
    ++runLength_;
  }
  return record.row();
}

void RecordSteps::flushCounts() {
  // Without this test the first flush would enter the initial runCount_ of -1 as a key.
  if (runLength_) histogram_[runCount_] += runLength_;
  runLength_ = 0;
}
