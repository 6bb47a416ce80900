/*
 * Runs one read of bytes held in memory along the chosen path and gathers its rows, histogram and
 * column count into one result.
 */
#include "table/reader_support.h"

#include "text/encoding.h"

std::string utf16Bytes(const std::string& utf8, bool bigEndian, bool withMark) {
  // The mark goes in front as raw bytes and takes no part in the conversion: "a", little endian
  // with a mark, gives FF FE 61 00.
  std::string out = withMark ? (bigEndian ? std::string("\xFE\xFF") : std::string("\xFF\xFE")) : std::string();
  return out + utf8ToUtf16(utf8, bigEndian);
}

const char* readPathName(ReadPath path) {
  switch (path) {
    case ReadPath::kBlocks:
      return "blocks";
    case ReadPath::kLineByLine:
      return "line by line";
    case ReadPath::kOnWorkers:
      return "on workers";
  }
  return "";
}

ReadResult readText(const std::string& bytes, const CsvDefinition& definition, int maxRecords, bool padRows,
                    ReadPath path, int threads, size_t pieceBytes) {
  std::istringstream input(bytes);
  CsvRowStore store;
  CsvLineParser parser;
  ReadResult result;
  if (path == ReadPath::kLineByLine) {
    result.histogram = parser.readCsvLineByLine(input, store, definition, maxRecords, padRows);
  } else if (path == ReadPath::kOnWorkers) {
    // Named so that it lives until readCsv has returned; an unnamed temporary would be destroyed
    // before the read began.
    const ManyThreads workers(threads, pieceBytes);
    result.histogram = parser.readCsv(input, store, definition, maxRecords, padRows);
  } else {
    const OneThread one;
    result.histogram = parser.readCsv(input, store, definition, maxRecords, padRows);
  }
  result.rows = rowsOf(store);
  result.columnCount = store.columnCount();
  return result;
}
