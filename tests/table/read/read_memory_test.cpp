// What a read asks of memory: a huge cell is never held whole twice, a line
// cut into parts reads as the line, and a read that the system has no
// memory for ends with kOutOfMemory.
#include <gtest/gtest.h>

#include <string>

#include "support/allocation_failure.h"
#include "table/many_threads.h"
#include "table/read/csv_reader.h"
#include "table/read/memory_stream.h"
#include "table/read/read_memory.h"
#include "table/reader_support.h"

namespace {
constexpr size_t kCellBytes = size_t(4) << 20;

CsvReadError readWith(const std::string& text, CsvRowStore& rows, bool workers) {
  MemoryStream input(text);
  CsvLineParser parser;
  if (workers) {
    // Pieces of the usual size, on four workers.
    const ManyThreads many(4, size_t(1) << 20);
    parser.readCsv(input, rows, CsvDefinition(), 0, true);
  } else {
    const OneThread one;
    parser.readCsv(input, rows, CsvDefinition(), 0, true);
  }
  return parser.error;
}

TEST(ReadMemory, AHugeCellNeedsNoBlockAsLargeAsItself) {
  // Guards against a long line sitting whole in the piece read, in the
  // record being built and in its row at once: a cell of 300 MB peaked at
  // 0.9 to 1.2 GB.
  std::string text(kCellBytes, 'a');
  text[kCellBytes / 3] = '"';
  text += "\n";
  for (const bool workers : {false, true}) {
    SCOPED_TRACE(workers ? "on workers" : "on one thread");
    CsvRowStore rows;
    CsvReadError error;
    {
      FailingAllocations limit(kCellBytes / 2);
      error = readWith(text, rows, workers);
    }
    EXPECT_EQ(error, CsvReadError::kNone);
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.cellView(0, 0), std::string_view(text).substr(0, kCellBytes));
  }
}

TEST(ReadMemory, LongLinesCutIntoPartsReadAsWholeLines) {
  // Pieces of a few bytes cut every long line into parts; no cut may fall
  // between a quote or an escape and the character after it, inside a UTF-8
  // sequence (valid or not) or a UTF-16 surrogate pair, or before a dropped NUL.
  const std::string longTail(64, 'x');
  const struct {
    const char* name;
    std::string text;
    char escape;
    int32_t encoding;
  } cases[] = {
      {"doubled quotes", "\"a\"\"b\"\"\"\"c\",\"\"\"\"\"\"" + longTail + ",\"" + longTail + "\"\"\"\n", '"',
       kEncodingUtf8},
      {"escapes", "a\\,b\\\\,\\\"q\\\"," + longTail + "\\\n" + longTail + "\\\\\\,z\n", '\\', kEncodingUtf8},
      {"quoted line breaks", "\"" + longTail + "\n" + longTail + "\",\"\r\n\"" + longTail + "\n", '"', kEncodingUtf8},
      {"multi-byte text", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80," + longTail + "\xE2\x82\xAC\xC3\xA9\n", '"',
       kEncodingUtf8},
      {"broken UTF-8", "\xE2\x82" + longTail + "\xC3\xC3\xA9\xF0\x9F\x98" + longTail + "\xFF\n", '"', kEncodingUtf8},
      {"NUL bytes", std::string("a\"\0\"b,\"\0", 8) + longTail + std::string("\"\0\"\n", 4), '"', kEncodingUtf8},
      {"lone CR ends", longTail + "\r" + longTail + "\r\n" + longTail, '"', kEncodingUtf8},
      {"Latin-1", "\xE9\xE8," + longTail + "\"\xFC\"\"\xFC\"\n", '"', kEncodingLatin1},
      {"UTF-16", utf16Bytes("\xF0\x9F\x98\x80" + longTail + "\xF0\x9F\x98\x80,\"q\"\"\"\r\n" + longTail, false), '"',
       kEncodingUtf16Le},
      {"UTF-16 big-endian", utf16Bytes(longTail + "\xF0\x9F\x98\x80\r" + longTail + "\n", true), '"', kEncodingUtf16Be},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CsvDefinition definition = definitionWith(',', c.escape, c.encoding);
    const ReadResult expected = readText(c.text, definition, 0, true, ReadPath::kLineByLine);
    for (const size_t pieceBytes : {size_t(3), size_t(5), size_t(8)}) {
      const ReadResult parts = readText(c.text, definition, 0, true, ReadPath::kOnWorkers, 3, pieceBytes);
      EXPECT_EQ(parts.rows, expected.rows) << "pieces of " << pieceBytes;
      EXPECT_EQ(parts.histogram, expected.histogram) << "pieces of " << pieceBytes;
    }
  }
}

int64_t littleMemory() { return 256 << 10; }
int64_t plentyOfMemory() { return int64_t(1) << 40; }

TEST(ReadMemory, AReadTheSystemHasNoMemoryForEndsWithOutOfMemory) {
  // Guards against the kernel ending the process: it promises memory it
  // does not have, so a failed allocation never came and the read went on.
  const std::string text = repeatLines("alpha,bravo,charlie,delta", 200000);
  for (const bool workers : {false, true}) {
    SCOPED_TRACE(workers ? "on workers" : "on one thread");
    CsvRowStore rows;
    setAvailableMemoryProbe(littleMemory);
    const CsvReadError withLittle = readWith(text, rows, workers);
    setAvailableMemoryProbe(plentyOfMemory);
    CsvRowStore all;
    const CsvReadError plenty = readWith(text, all, workers);
    setAvailableMemoryProbe(nullptr);
    EXPECT_EQ(withLittle, CsvReadError::kOutOfMemory);
    EXPECT_EQ(plenty, CsvReadError::kNone);
    EXPECT_EQ(all.rowCount(), 200000);
  }
}
}  // namespace
