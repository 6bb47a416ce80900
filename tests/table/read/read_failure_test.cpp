// Reads that fail part-way (an I/O error such as EIO) and records too wide
// for a table end a read with an error value, never with an exception.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/failing_stream.h"
#include "table/read/csv_reader.h"
#include "table/read/format_guess.h"
#include "table/reader_support.h"

namespace {
std::string lines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "alpha,beta,gamma\n";
  return text;
}

TEST(ReadFailure, EndsEveryReadWithAValue) {
  // Guards against a read error ending the program: the file buffer's
  // exception escaped the reader, the guess and the encoding test.
  const struct {
    const char* name;
    std::string text;
    int32_t encoding;
    int failingRead;
  } cases[] = {
      {"UTF-8, first read", lines(20), kEncodingUtf8, 1},
      {"UTF-8, later read", lines(20), kEncodingUtf8, 4},
      {"UTF-8, read far into the text", lines(20), kEncodingUtf8, 60},
      {"Latin 1, later read", lines(20), kEncodingLatin1, 3},
      {"UTF-16, first read", utf16Bytes(lines(20), false, true), kEncodingUtf16Le, 1},
  };
  const auto readCsvWithLimit = [](int32_t maxRecords) {
    return [maxRecords](std::istream& input, int32_t encoding) {
      CsvRowStore rows;
      CsvLineParser parser;
      parser.readCsv(input, rows, definitionWith(',', '"', encoding), maxRecords, true);
      EXPECT_EQ(parser.error, CsvReadError::kReadFailed);
    };
  };
  const std::vector<std::pair<const char*, std::function<void(std::istream&, int32_t)>>> readers = {
      {"readCsv", readCsvWithLimit(0)},
      {"readCsv with a record limit", readCsvWithLimit(20)},
      {"guessCsvDefinition", [](std::istream& input, int32_t) { guessCsvDefinition(input); }},
      {"detectEncoding", [](std::istream& input, int32_t) { detectEncoding(input, 1000); }},
  };
  for (const auto& c : cases) {
    for (const auto& [reader, read] : readers) {
      for (const int threads : {1, 6}) {
        SCOPED_TRACE(std::string(c.name) + ", " + reader + (threads > 1 ? ", on workers" : ""));
        const ManyThreads workers(threads, 7);
        FailingStream input(c.text);
        input.buffer().failAtRead(c.failingRead);
        EXPECT_NO_THROW(read(input, c.encoding));
        EXPECT_TRUE(input.bad());
      }
    }
  }
}

TEST(ReadFailure, AReadWithoutErrorsSaysSo) {
  FailingStream input(lines(3));
  CsvRowStore rows;
  CsvLineParser parser;
  parser.readCsv(input, rows, definitionWith(','), 0, true);
  EXPECT_EQ(parser.error, CsvReadError::kNone);
  EXPECT_FALSE(input.bad());
  EXPECT_EQ(rows.rowCount(), 3);
}

TEST(RecordTooWide, EndsTheReadInsteadOfOverflowingTheFieldCount) {
  // Guards against field counts past 2^31 separators overflowing an int: the
  // limit stands lowered here, as a real one needs a line of 2 GB.
  const struct {
    const char* name;
    std::string text;
    CsvReadError error;
  } cases[] = {
      {"exactly the limit", "a,b,c\nd,e,f\n", CsvReadError::kNone},
      {"one field more", "a,b,c\nd,e,f,g\n", CsvReadError::kRecordTooWide},
      {"empty fields count", ",,,\n", CsvReadError::kRecordTooWide},
      {"delimiters inside quotes do not", "\"a,b,c,d\",e\n", CsvReadError::kNone},
      {"a record over several lines", "a,\"b\nc\",d,e\n", CsvReadError::kRecordTooWide},
      {"a record left open at the end", "a,b,c,\"d\ne", CsvReadError::kRecordTooWide},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool padRows : {true, false}) {
      std::istringstream input(c.text);
      CsvRowStore rows;
      CsvLineParser parser;
      parser.fieldLimit = 3;
      parser.readCsv(input, rows, definitionWith(','), 0, padRows);
      EXPECT_EQ(parser.error, c.error);
      EXPECT_LE(rows.columnCount(), 3);
    }
  }
}
}  // namespace
