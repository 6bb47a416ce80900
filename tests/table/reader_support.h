// Helpers for the reader tests: run a read on bytes in memory, through
// either path, and look at the rows as field lists.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "table/many_threads.h"
#include "table/read/csv_reader.h"
#include "table/store/csv_row_store.h"

using Rows = std::vector<std::vector<std::string>>;

struct ReadResult {
  Rows rows;
  FieldCountHistogram histogram;
  int columnCount = 0;
};

// kOnWorkers is the block read with every large-text step forced onto
// worker threads: pieces of a few bytes, so that small texts cross every
// kind of piece edge.
enum class ReadPath { kBlocks, kLineByLine, kOnWorkers };
constexpr ReadPath kEveryReadPath[] = {ReadPath::kBlocks, ReadPath::kLineByLine, ReadPath::kOnWorkers};
const char* readPathName(ReadPath path);

// A padded read (a column count) shows its rows as the table's cells, which
// is what padding promises; a read without padding shows the fields stored.
inline Rows rowsOf(const CsvRowStore& store) {
  Rows rows;
  for (int row = 0; row < store.rowCount(); ++row) {
    rows.push_back(store.columnCount() > 0 ? store.getRowCells(row) : store.getRowFields(row));
  }
  return rows;
}

// The read of bytes through path; kOnWorkers uses threads workers and
// pieces of about pieceBytes.
ReadResult readText(const std::string& bytes, const CsvDefinition& definition, int maxRecords = 0, bool padRows = true,
                    ReadPath path = ReadPath::kBlocks, int threads = 7, size_t pieceBytes = 5);

inline CsvDefinition definitionWith(char delimiter, char escape = '"', int32_t encoding = kEncodingUtf8,
                                    int32_t skipBytes = 0) {
  CsvDefinition definition;
  definition.delimiter = delimiter;
  definition.escape = escape;
  definition.encoding = encoding;
  definition.skipBytes = skipBytes;
  return definition;
}

// count copies of line, each ended by "\n".
inline std::string repeatLines(const std::string& line, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line + "\n";
  return text;
}

// UTF-8 text (BMP and beyond) as UTF-16 bytes, optionally with a mark.
std::string utf16Bytes(const std::string& utf8, bool bigEndian, bool withMark = false);
