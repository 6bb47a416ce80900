// The steps every read takes with its records, on the calling thread and on
// the workers alike: a line joins the record; a complete record is counted
// in the histogram, padded and becomes a row.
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

// Padding as the line-by-line read does it (every wider record widens the
// rows stored so far), but with the widening of earlier rows waiting for the
// end of the read, so that a file whose records keep getting wider costs one
// pass instead of one per new width. The rows fall in runs that share a
// width; finish widens every run to the widest. With an eager store (a read
// into a store that holds rows already) rows are widened at once instead.
class RowPadding {
 public:
  // widest: a width that the read is known to reach (a part of a read pads
  // its rows to it from its first row on); 0 when nothing is known.
  RowPadding(bool enabled, int widest, CsvRowStore* eagerStore = nullptr);

  // Pads the record that becomes row `row` to the widest so far, or lets a
  // run of its width begin at it.
  void apply(RecordBuilder& record, int row);
  int widest() const { return widest_; }
  // Takes over the runs of part's rows from..rows-1, which become rows from
  // `at` on. The widths of part must be ones the read reaches.
  void splice(const RowPadding& part, int from, int rows, int at);
  // Widens every run to the widest, and gives rows at least that many columns.
  void finish(CsvRowStore& rows) const;

 private:
  struct Run {
    int firstRow;
    int width;
  };
  bool enabled_;
  CsvRowStore* eagerStore_;
  int widest_;
  std::vector<Run> runs_;
};

enum class RecordState {
  kOpen,      // the record goes on in the next line
  kComplete,  // the record is complete
  kTooWide,   // the record has more fields than a table can count
};

class RecordSteps {
 public:
  RecordSteps(const CsvDefinition& definition, int32_t fieldLimit, bool padRows, int widest,
              CsvRowStore* eagerStore = nullptr);
  ~RecordSteps() { flushCounts(); }
  RecordSteps(const RecordSteps&) = delete;
  RecordSteps& operator=(const RecordSteps&) = delete;

  // Converts one physical line to UTF-8 and splits it into the record.
  RecordState addLine(std::string_view raw, bool knownValidUtf8);
  // The input ended: an open record is closed and kept (keep true);
  // otherwise the end-of-input record of one empty field is made, which is
  // padded and counted as progress but never stored nor counted in the
  // histogram (keep false).
  RecordState endInput(bool& keep);
  // The complete record, which becomes row `row`: counted in the histogram
  // when it is kept, and padded. Returns its row bytes, valid until the next line.
  std::string_view complete(int row, bool keep);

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
