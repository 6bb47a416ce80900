// CsvLineParser::readCsv: the read in large blocks, each record parsed
// straight into its row string. Rows, histogram and progress are those of
// readCsvLineByLine.
#include <cstring>
#include <vector>

#include "table/csv_line_source.h"
#include "table/csv_reader.h"
#include "table/csv_record_builder.h"
#include "table/utf8_validity.h"
#include "text/encoding.h"

namespace {
// The line as convertLineToUtf8 would leave it, copied only when it changes.
std::string_view toUtf8(std::string_view raw, int32_t encoding, bool knownValid, std::string& scratch) {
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
    default: return raw;  // already followed by slack
  }
  scratch.assign(raw);
  convertLineToUtf8(scratch, encoding);
  return withSlack(scratch);
}

// Counts a run of records with the same field count before touching the map.
class HistogramTally {
 public:
  explicit HistogramTally(FieldCountHistogram& histogram) : histogram_(histogram) {}
  ~HistogramTally() { flush(); }
  void add(int count) {
    if (count != count_) {
      flush();
      count_ = count;
    }
    ++tally_;
  }

 private:
  void flush() {
    if (tally_) histogram_[count_] += tally_;
    tally_ = 0;
  }
  FieldCountHistogram& histogram_;
  int count_ = -1;
  int tally_ = 0;
};

// Padding as the line-by-line read does it (every wider record widens the
// rows stored so far), but for a store that starts empty the widening waits
// for the end of the read, so that a file whose records keep getting wider
// costs one pass instead of one per new width. Rows stored between two
// widenings all have the width of the first of them.
class RowPadding {
 public:
  RowPadding(CsvRowStore& rows, bool enabled)
      : rows_(rows), enabled_(enabled), eager_(rows.rowCount() > 0 || rows.columnCount() > 0) {}

  void apply(RecordBuilder& record) {
    if (!enabled_) return;
    const int count = record.fieldCount();
    if (count > widest_) {
      if (eager_) {
        rows_.resize(0, count);
      } else {
        widths_.push_back({rows_.rowCount(), count});
      }
      widest_ = count;
    } else {
      record.padTo(widest_);
    }
  }

  void finish() {
    if (!enabled_ || eager_) return;
    for (size_t i = 0; i < widths_.size(); ++i) {
      const int end = i + 1 < widths_.size() ? widths_[i + 1].firstRow : rows_.rowCount();
      rows_.appendEmptyFields(widths_[i].firstRow, end, widest_ - widths_[i].width);
    }
    rows_.raiseColumnCount(widest_);
  }

 private:
  struct Width {
    int firstRow;
    int width;
  };
  CsvRowStore& rows_;
  bool enabled_;
  bool eager_;
  int widest_ = 0;
  std::vector<Width> widths_;
};
}  // namespace

FieldCountHistogram CsvLineParser::readCsv(std::istream& input, CsvRowStore& rows, const CsvDefinition& definition,
                                           int32_t maxRecords, bool padRows) {
  FieldCountHistogram histogram;
  error = CsvReadError::kNone;
  skipLeadingBytes(input, definition.skipBytes);
  if (!input.good()) {
    input.setstate(std::ios::failbit);
    return histogram;
  }
  const std::unique_ptr<LineSource> source = makeLineSource(input, definition.encoding);
  RecordBuilder record(definition);
  if (continuing == 1) record.resumeOpenField(pending);
  continuing = 0;
  pending.clear();
  RowPadding padding(rows, padRows);
  int records = 0;
  {
    HistogramTally tally(histogram);
    std::string scratch;
    std::string_view line;
    RowBlockWriter blocks;
    for (;;) {
      const bool endRead = !source->nextLine(line);
      const bool keepOpenRecord = endRead && record.isOpen();
      if (keepOpenRecord) {
        // The input ended inside a quoted field: keep what was read.
        record.closeOpenField();
      } else {
        record.addLine(toUtf8(line, definition.encoding, source->lineIsValidUtf8(), scratch));
      }
      // An open record has at least one more field than it has ended.
      if (record.fieldsSoFar() + (record.isOpen() ? 1 : 0) > fieldLimit) {
        error = CsvReadError::kRecordTooWide;  // no table could count its columns
        break;
      }
      if (record.isOpen()) continue;
      // The end-of-input read makes a record that is padded and counted as
      // progress but neither stored nor put in the histogram.
      const bool store = !endRead || keepOpenRecord;
      if (store) tally.add(record.fieldCount());
      padding.apply(record);
      if (store) rows.appendJoinedRow(record.row(), blocks);
      reportReadProgress(++records);
      if (endRead || (maxRecords != 0 && records >= maxRecords)) break;
    }
  }
  padding.finish();
  if (source->failed()) error = CsvReadError::kReadFailed;
  if (source->exhausted()) input.setstate(std::ios::eofbit);
  return histogram;
}
