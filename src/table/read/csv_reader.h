// Reads CSV text from a byte stream into a row store, one record per row.
#pragma once

#include <cstdint>
#include <istream>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "table/csv_definition.h"
#include "table/store/csv_row_store.h"

// Number of fields -> number of records that had it (before padding).
using FieldCountHistogram = std::map<int, int>;

// Records between two progress reports ("Parsed 25000 lines.").
constexpr int kProgressEveryRecords = 25000;

// The most fields a record may have: a table counts its columns in an int.
constexpr int32_t kMaxRecordFields = std::numeric_limits<int32_t>::max();

// Why a read ended before the end of its input.
enum class CsvReadError {
  kNone,
  kReadFailed,     // reading the stream failed (an I/O error); the stream has badbit set
  kRecordTooWide,  // a record has more than fieldLimit fields
  kOutOfMemory,    // the rows did not fit in memory
};

// State carried from one physical line to the next: an open quoted field.
class CsvLineParser {
 public:
  int32_t continuing = 0;  // 1 while the record ends inside an open quoted field
  std::string pending;     // the text of that open field so far
  // How the last readCsv ended. After an error the rows read before it stay
  // in the store; every caller discards them and keeps what it had.
  CsvReadError error = CsvReadError::kNone;
  // The widest record readCsv accepts (lowered only by tests).
  int32_t fieldLimit = kMaxRecordFields;

  // Reads the stream from its current position and appends the records to
  // rows (callers pass an empty store). maxRecords 0 means no limit; padRows
  // gives the store the widest record's column count, so that a shorter
  // record reads as filled up with empty cells (rows are stored as their
  // records are: a short row costs only what it holds). A record
  // left open at the end of the input is kept with the text read so far,
  // without the input's final line end. Progress goes to reportStatus every
  // kProgressEveryRecords records, always on the calling thread. Reads the
  // stream in large pieces, so after a read that stopped at maxRecords the
  // stream position lies somewhere past the last record; at the end of the
  // input the stream has eofbit set. A large text is split on worker threads
  // (workerThreads()), with the same rows, histogram and progress. A read
  // error, a record wider than fieldLimit or memory running out ends the
  // read with error set.
  FieldCountHistogram readCsv(std::istream& input, CsvRowStore& rows, const CsvDefinition& definition,
                              int32_t maxRecords, bool padRows);

  // The same read, one line at a time through getLineEncoded and parseLine,
  // with the same rows, histogram and progress as readCsv. It is the plain
  // statement of the format that readCsv is tested against.
  FieldCountHistogram readCsvLineByLine(std::istream& input, CsvRowStore& rows, const CsvDefinition& definition,
                                        int32_t maxRecords, bool padRows);

  // Splits one physical UTF-8 line into fields, carrying an open quoted field.
  // Time is linear in the bytes of the line, however long the open field.
  void parseLine(std::vector<std::string>& fields, const std::string& line, const CsvDefinition& definition);
};

// One physical line of bytes; LF, CR LF and CR end it, NUL bytes are dropped.
// At the end of the input an empty line sets eofbit only; a last line without
// a line end comes back with the stream good. A stream not good at entry gets failbit.
std::istream& getLineAnyEnding(std::istream& input, std::string& line);
// One physical line in the given encoding, as UTF-8 for UTF-16 (a broken
// surrogate gives U+FFFD and the unit after it is kept). Encodings without a
// decoder (0, 4, 5, unknown) consume the whole input and give an empty line.
std::istream& getLineEncoded(std::istream& input, std::string& line, int32_t encoding);

struct CodeUnit {
  int lastByte;   // the last value taken from the buffer, or EOF
  uint32_t unit;  // the assembled unit
};
CodeUnit readCodeUnit(std::streambuf& buffer, int width, bool bigEndian);

// Shared by both read paths.
// Skips the byte-order mark; a shorter input leaves the stream not good.
void skipLeadingBytes(std::istream& input, int32_t count);
// A raw line in the given encoding made UTF-8 (repair, Latin 1, Windows-1252).
void convertLineToUtf8(std::string& line, int32_t encoding);
// "Parsed <records> lines." at every kProgressEveryRecords-th record.
void reportReadProgress(int records);
