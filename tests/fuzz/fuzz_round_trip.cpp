// libFuzzer target for a write followed by a read. The input chooses a
// format (every encoding the writer produces, delimiter, quoting, escape), a
// table size, whether there is a header row, and arbitrary bytes for the
// cells. Saved and read back, every row must keep its cells: the count, and
// the text the table holds as the reader gives it back. The cells' bytes as
// they are, unrepaired, through the line form of the writer (the
// clipboard's) must keep their count too.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "support/read_back.h"
#include "table/csv_table.h"
#include "table/file_test_helpers.h"
#include "table/read/csv_reader.h"
#include "table/reader_support.h"
#include "table/threads/background_release.h"

namespace {
const int32_t kEncodings[] = {kEncodingUtf8, kEncodingUtf16Le, kEncodingUtf16Be, kEncodingLatin1, kEncodingWindows1252};
const char kDelimiters[] = {',', ';', '\t', '|', ':', '*'};

CsvDefinition definitionFrom(FuzzedDataProvider& input) {
  CsvDefinition definition;
  definition.encoding = input.PickValueInArray(kEncodings);
  definition.delimiter = input.PickValueInArray(kDelimiters);
  definition.quoting = input.ConsumeIntegralInRange<int32_t>(0, 2);
  definition.escape = input.ConsumeBool() ? '\\' : '"';
  return definition;
}

// A file in memory-backed storage where there is one, unique to the process.
const std::string& scratchPath() {
  static const std::string path = [] {
    const std::string folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return folder + "/quillset-fuzz-round-trip-" + std::to_string(getpid()) + ".csv";
  }();
  return path;
}

Rows readRows(const std::string& bytes, CsvDefinition definition, bool padRows) {
  definition.skipBytes = 0;
  std::istringstream stream(bytes);
  CsvRowStore store;
  CsvLineParser parser;
  parser.readCsv(stream, store, definition, 0, padRows);
  if (parser.error != CsvReadError::kNone) std::abort();
  return rowsOf(store);
}

void requireTableRoundTrip(const CsvTable& table) {
  if (table.saveCsv(scratchPath(), nullptr, nullptr, false, -1, -1) != 0) std::abort();
  std::string bytes = readWholeFile(scratchPath());
  // Removed at once: the fuzzer ends the process without running destructors.
  std::remove(scratchPath().c_str());
  const int32_t encoding = table.definition.encoding;
  if (isUtf16(encoding)) {
    if (bytes.size() < 2) std::abort();
    bytes.erase(0, 2);  // the byte-order mark
  }
  Rows expected;
  if (table.hasHeader) expected.push_back(table.headerNames);
  for (int row = 0; row < table.rowCount(); ++row) expected.push_back(table.getRowCells(row));
  for (auto& row : expected) {
    for (auto& cell : row) cell = readBackOfStored(cell, encoding);
  }
  if (readRows(bytes, table.definition, true) != expected) std::abort();
}

void requireLineKeepsItsCells(const std::vector<std::string>& cells, const CsvDefinition& definition) {
  const std::string line = CsvTable::joinCsvLine(cells, definition) + definition.lineBreak;
  const Rows rows = readRows(CsvTable::encodeForOutput(line, definition.encoding), definition, false);
  if (rows.size() != 1 || rows[0].size() != cells.size()) std::abort();
}

void checkRoundTrip(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const CsvDefinition definition = definitionFrom(input);
  const int rows = input.ConsumeIntegralInRange(1, 6);
  const int columns = input.ConsumeIntegralInRange(1, 5);
  const bool header = input.ConsumeBool();
  CsvTable table(rows, columns);
  table.setDefinition(definition);
  std::vector<std::string> raw;
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < columns; ++col) {
      raw.push_back(input.ConsumeRandomLengthString(48));
      table.setCell(raw.back(), row, col);
    }
  }
  if (header) {
    // Header names come from cells, so they hold valid UTF-8 as cells do.
    table.hasHeader = true;
    for (int col = 0; col < columns; ++col) {
      table.headerNames[static_cast<size_t>(col)] = input.ConsumeRandomLengthString(24);
      repairUtf8(table.headerNames[static_cast<size_t>(col)]);
    }
  }
  requireTableRoundTrip(table);
  requireLineKeepsItsCells(raw, definition);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  checkRoundTrip(data, size);
  // The tables' large row lists are freed on a background thread: wait, or
  // the leak check counts them.
  waitForBackgroundRelease();
  return 0;
}
