// Encoding detection and CSV format guessing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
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

// The guess reads at most this many bytes of the text once, and every
// candidate parses its first ten records from them.
constexpr size_t kGuessPrefixBytes = size_t(4) << 20;

// Files from this size on are not tested for UTF-8: the test would read
// them whole before the real read.
constexpr int64_t kUtf8TestLimitBytes = 209715200;
// True when detectEncoding tests the whole content of a file of this size
// (a negative size, unknown, included).
bool utf8TestCovers(int64_t fileSize);

// Byte-order mark, then (for files under 209715200 bytes, a negative size
// included) a UTF-8 validity test of the whole content, read in pieces
// (tested on worker threads when there are several).
// Leaves the stream cleared at position 0.
EncodingGuess detectEncoding(std::istream& input, int64_t fileSize);
// Ranks eight candidate formats by how regular a table each makes of the
// first ten records; confidence 0.25 to 1.0. Leaves the stream cleared at
// position 0.
CsvFormatGuess guessCsvDefinition(std::istream& input);
// (largest field count, short rows) over the rows after the first.
std::pair<int, int> fieldCountStats(const CsvRowStore& rows);
