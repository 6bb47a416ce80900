#include "table/read/csv_record_steps.h"

#include <algorithm>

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

RowPadding::RowPadding(bool enabled, int widest, CsvRowStore* eagerStore)
    : enabled_(enabled), eagerStore_(eagerStore), widest_(widest) {
  if (enabled_ && widest_ > 0 && !eagerStore_) runs_.push_back({0, widest_});
}

void RowPadding::apply(RecordBuilder& record, int row) {
  if (!enabled_) return;
  const int count = record.fieldCount();
  if (count <= widest_) {
    record.padTo(widest_);
    return;
  }
  if (eagerStore_) {
    eagerStore_->resize(0, count);
  } else {
    runs_.push_back({row, count});
  }
  widest_ = count;
}

void RowPadding::splice(const RowPadding& part, int from, int rows, int at) {
  if (!enabled_) return;
  for (size_t i = 0; i < part.runs_.size(); ++i) {
    const int first = std::max(part.runs_[i].firstRow, from);
    const int end = i + 1 < part.runs_.size() ? part.runs_[i + 1].firstRow : rows;
    if (first >= end) continue;  // no row of the run is taken
    runs_.push_back({first - from + at, part.runs_[i].width});
    widest_ = std::max(widest_, part.runs_[i].width);
  }
  // Rows after these are padded to the widest.
  if (widest_ > 0 && (runs_.empty() || runs_.back().width != widest_)) runs_.push_back({rows - from + at, widest_});
}

void RowPadding::finish(CsvRowStore& rows) const {
  if (!enabled_ || eagerStore_) return;
  for (size_t i = 0; i < runs_.size(); ++i) {
    const int end = i + 1 < runs_.size() ? runs_[i + 1].firstRow : rows.rowCount();
    rows.appendEmptyFields(runs_[i].firstRow, end, widest_ - runs_[i].width);
  }
  rows.raiseColumnCount(widest_);
}

RecordSteps::RecordSteps(const CsvDefinition& definition, int32_t fieldLimit, bool padRows, int widest,
                         CsvRowStore* eagerStore)
    : record(definition),
      padding(padRows, widest, eagerStore),
      encoding_(definition.encoding),
      fieldLimit_(fieldLimit) {
  withSlack(emptyLine_);
}

RecordState RecordSteps::check() const {
  // An open record has at least one more field than it has ended.
  if (record.fieldsSoFar() + (record.isOpen() ? 1 : 0) > fieldLimit_) return RecordState::kTooWide;
  return record.isOpen() ? RecordState::kOpen : RecordState::kComplete;
}

RecordState RecordSteps::addLine(std::string_view raw, bool knownValidUtf8) {
  record.addLine(lineAsUtf8(raw, encoding_, knownValidUtf8, scratch_));
  return check();
}

RecordState RecordSteps::endInput(bool& keep) {
  keep = record.isOpen();
  if (keep) {
    record.closeOpenField();
  } else {
    record.addLine(std::string_view(emptyLine_.data(), 0));
  }
  return check();
}

std::string_view RecordSteps::complete(int row, bool keep) {
  if (keep) {
    const int count = record.fieldCount();
    if (count != runCount_) {
      flushCounts();
      runCount_ = count;
    }
    ++runLength_;
  }
  padding.apply(record, row);
  return record.row();
}

void RecordSteps::flushCounts() {
  if (runLength_) histogram_[runCount_] += runLength_;
  runLength_ = 0;
}
