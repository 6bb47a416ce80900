// Reading a text piece by piece: workers split pieces into records as if a
// record began at each piece's first line, and the calling thread joins the
// pieces in order, keeping a worker's records where the piece before ended
// between records and reading the lines itself where it ended inside a
// quoted field, until its records meet the worker's again.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "table/read/csv_input_pieces.h"
#include "table/read/csv_reader.h"
#include "table/read/csv_record_steps.h"
#include "table/store/csv_row_store.h"

// What a read is asked for.
struct CsvReadSettings {
  CsvDefinition definition;
  int32_t fieldLimit = kMaxRecordFields;
  int32_t maxRecords = 0;
  bool padRows = true;
};

// The records of one piece as a worker split them.
struct PieceRecords {
  struct RecordEnd {
    size_t offset;  // in the piece, after the line that completed the record
    int fields;
  };
  CsvRowStore rows;
  std::vector<RecordEnd> ends;  // one per row
  // The histogram of these rows, and the record left open at the end of the
  // piece.
  std::unique_ptr<RecordSteps> steps;
  bool tooWide = false;  // the split stopped at a record too wide for a table
};

// Splits piece into records as if one began at its first byte (nothing for
// a piece that begins inside a line). Runs on a worker, with the worker's
// own writer. Throws std::bad_alloc.
void splitPiece(const InputPiece& piece, const CsvReadSettings& settings, RowBlockWriter& writer, PieceRecords& out);

// The read's state on the calling thread.
class PieceJoin {
 public:
  // An open quoted field carried in from an earlier read is continued.
  PieceJoin(CsvRowStore& rows, const CsvReadSettings& settings, const std::string* openField);

  // Takes the records of the next piece: the worker's split where it holds,
  // else the piece's lines read here. Reports progress.
  void join(const InputPiece& piece, PieceRecords* split);
  // After the last piece: the record left open, or the end-of-input record.
  void endInput();
  // Gives the rows the widest record's column count, once the read is over.
  void finish();

  // The read stopped (a record too wide, the record limit reached, no memory).
  bool stopped() const { return stopped_; }
  void stop(CsvReadError error);
  CsvReadError error() const { return error_; }
  FieldCountHistogram histogram();

 private:
  // One line (or line part) read here; false when the read stopped.
  bool takeLine(std::string_view line, bool knownValidUtf8, bool isPart);
  // False when the system has not the memory that joining more would take.
  bool memoryHolds(const InputPiece& piece);
  void storeRecord(bool keep);
  void splice(PieceRecords& split, size_t from);
  void countRecords(int64_t count);

  CsvRowStore& rows_;
  CsvReadSettings settings_;
  RecordSteps steps_;
  RowBlockWriter writer_;
  int64_t records_ = 0;
  size_t unchecked_ = 0;  // input bytes joined since memory was last asked for
  bool checked_ = false;
  bool stopped_ = false;
  CsvReadError error_ = CsvReadError::kNone;
};
