// Helpers for the reader tests: run a read on bytes in memory, through
// either path, and look at the rows as field lists.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "table/csv_reader.h"
#include "table/csv_row_store.h"

using Rows = std::vector<std::vector<std::string>>;

struct ReadResult {
  Rows rows;
  FieldCountHistogram histogram;
  int columnCount = 0;
};

enum class ReadPath { kBlocks, kLineByLine };

inline Rows rowsOf(const CsvRowStore& store) {
  Rows rows;
  for (int row = 0; row < store.rowCount(); ++row) rows.push_back(store.getRowFields(row));
  return rows;
}

inline ReadResult readText(const std::string& bytes, const CsvDefinition& definition, int maxRecords = 0,
                           bool padRows = true, ReadPath path = ReadPath::kBlocks) {
  std::istringstream input(bytes);
  CsvRowStore store;
  CsvLineParser parser;
  ReadResult result;
  result.histogram = path == ReadPath::kBlocks ? parser.readCsv(input, store, definition, maxRecords, padRows)
                                               : parser.readCsvLineByLine(input, store, definition, maxRecords, padRows);
  result.rows = rowsOf(store);
  result.columnCount = store.columnCount();
  return result;
}

inline CsvDefinition definitionWith(char delimiter, char escape = '"', int32_t encoding = kEncodingUtf8,
                                    int32_t skipBytes = 0) {
  CsvDefinition definition;
  definition.delimiter = delimiter;
  definition.escape = escape;
  definition.encoding = encoding;
  definition.skipBytes = skipBytes;
  return definition;
}

// UTF-8 text (BMP and beyond) as UTF-16 bytes, optionally with a mark.
std::string utf16Bytes(const std::string& utf8, bool bigEndian, bool withMark = false);
