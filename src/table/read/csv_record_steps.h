// The steps every read takes with its records, on the calling thread and on
// the workers alike: a line joins the record; a complete record is counted
// in the histogram and becomes a row.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "table/csv_definition.h"
#include "table/read/csv_reader.h"
#include "table/read/csv_record_builder.h"
#include "table/store/csv_row_store.h"

// The line as convertLineToUtf8 would leave it, copied into scratch only
// when it changes; followed by kLineSlack readable bytes like the line.
std::string_view lineAsUtf8(std::string_view raw, int32_t encoding, bool knownValid, std::string& scratch);

// The padding of a read: rows are stored as their records are (a short
// row's missing cells read as empty, so a ragged text costs what it holds,
// not rows times the widest record), and the store gets the widest record's
// column count once the read is over.
class RowPadding {
 public:
  explicit RowPadding(bool enabled) : enabled_(enabled) {}

  // Notes the width of a record that becomes a row.
  void note(int fields) {
    if (enabled_ && fields > widest_) widest_ = fields;
  }
  int widest() const { return widest_; }
  // Gives rows at least the widest record's column count.
  void finish(CsvRowStore& rows) const {
    if (enabled_) rows.raiseColumnCount(widest_);
  }

 private:
  bool enabled_;
  int widest_ = 0;
};

enum class RecordState {
  kOpen,      // the record goes on in the next line
  kComplete,  // the record is complete
  kTooWide,   // the record has more fields than a table can count
};

class RecordSteps {
 public:
  RecordSteps(const CsvDefinition& definition, int32_t fieldLimit, bool padRows);
  ~RecordSteps() { flushCounts(); }
  RecordSteps(const RecordSteps&) = delete;
  RecordSteps& operator=(const RecordSteps&) = delete;

  // Converts one physical line (or, with isPart, a part of one that goes on
  // in the next call: RecordBuilder::addLinePart) to UTF-8 and splits it
  // into the record.
  RecordState addLine(std::string_view raw, bool knownValidUtf8, bool isPart = false);
  // The input ended: an open record is closed and kept (keep true);
  // otherwise the end-of-input record of one empty field is made, which is
  // padded and counted as progress but never stored nor counted in the
  // histogram (keep false).
  RecordState endInput(bool& keep);
  // The complete record: counted in the padding, and in the histogram when
  // it is kept. Returns its row bytes, valid until the next line.
  std::string_view complete(bool keep);

  // Moves the histogram's pending counts into histogram().
  void flushCounts();
  FieldCountHistogram& histogram() { return histogram_; }

  RecordBuilder record;
  RowPadding padding;

 private:
  RecordState check() const;

  int32_t encoding_;
  int32_t fieldLimit_;
  std::string scratch_;
  std::string emptyLine_;
  FieldCountHistogram histogram_;
  // A run of records with the same field count is counted before the map.
  int runCount_ = -1;
  int runLength_ = 0;
};
