// Reads CSV text from a byte stream into a row store, one record per row.
#pragma once

#include <cstdint>
#include <istream>
#include <map>
#include <string>
#include <vector>

#include "table/csv_definition.h"
#include "table/csv_row_store.h"

// Number of fields -> number of records that had it (before padding).
using FieldCountHistogram = std::map<int, int>;

// State carried from one physical line to the next: an open quoted field.
class CsvLineParser {
 public:
  int32_t continuing = 0;  // 1 while the record ends inside an open quoted field
  std::string pending;     // the text of that open field so far

  // Reads the stream from its current position and appends the records to
  // rows. maxRecords 0 means no limit; padRows fills short records up to the
  // widest and widens earlier rows. A record left open at the end of the
  // input is kept with the text read so far.
  FieldCountHistogram readCsv(std::istream& input, CsvRowStore& rows, const CsvDefinition& definition,
                              int32_t maxRecords, bool padRows);

  // Splits one physical UTF-8 line into fields, carrying an open quoted field.
  void parseLine(std::vector<std::string>& fields, const std::string& line, const CsvDefinition& definition);
};

// One physical line of bytes; LF, CR LF and CR end it, NUL bytes are dropped.
std::istream& getLineAnyEnding(std::istream& input, std::string& line);
// One physical line in the given encoding, as UTF-8 for UTF-16.
std::istream& getLineEncoded(std::istream& input, std::string& line, int32_t encoding);

struct CodeUnit {
  int lastByte;   // the last value taken from the buffer, or EOF
  uint32_t unit;  // the assembled unit
};
CodeUnit readCodeUnit(std::streambuf& buffer, int width, bool bigEndian);
