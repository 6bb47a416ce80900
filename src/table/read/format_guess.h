// Encoding detection and CSV format guessing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string_view>
#include <utility>

#include "table/csv_definition.h"
#include "table/store/csv_row_store.h"

struct FormatCandidate {
  int32_t shortRows = 0;
  int32_t maxFields = 0;
  CsvDefinition definition;
};

struct CsvFormatGuess {
  CsvDefinition definition;
  float confidence = 0;
};

struct EncodingGuess {
  int32_t encoding = kEncodingNone;
  int32_t bomLength = 0;
};

// The byte-order mark that text starts with; {kEncodingNone, 0} when none.
EncodingGuess byteOrderMarkOf(std::string_view text);

// The guess reads at most this many bytes of the text once, and every
// candidate parses its first ten records from them.
constexpr size_t kGuessPrefixBytes = size_t(4) << 20;

// Byte-order mark, then, when there is none, a UTF-8 validity test of the
// whole content, whatever its size (fileSize, -1 when unknown, sets no
// limit), read in pieces and tested on worker threads when there are
// several. A mark decides alone: the test would confirm a UTF-8 mark and
// never overrides the others (FE and FF are not UTF-8).
// Leaves the stream cleared at position 0.
EncodingGuess detectEncoding(std::istream& input, int64_t fileSize);
// Ranks eight candidate formats by how regular a table each makes of the
// first ten records; confidence 0.25 to 1.0. Leaves the stream cleared at
// position 0.
CsvFormatGuess guessCsvDefinition(std::istream& input);
// (largest field count, short rows) over the rows after the first.
std::pair<int, int> fieldCountStats(const CsvRowStore& rows);
