// A text read on many worker threads gives the rows, histogram, column count,
// progress and errors of the line-by-line read, however its pieces fall:
// every case runs in every encoding and line-end form, with pieces from one
// byte up, so that piece edges fall inside quoted fields, between CR and LF,
// inside multi-byte characters and inside lines longer than a piece.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/failing_stream.h"
#include "table/model_hooks.h"
#include "table/reader_support.h"

namespace {
struct PieceCase {
  const char* name;
  std::string text;  // "\n" ends its lines
  char escape;
};

std::vector<PieceCase> pieceCases() {
  return {
      {"plain rows", repeatLines("alpha,beta,gamma", 12), '"'},
      {"quoted field over many pieces", "a,b\n1,\"" + repeatLines("x,y", 30) + "\",2\n" + repeatLines("c,d", 5), '"'},
      {"many records over two lines", repeatLines("1,\"two\nlines\",3", 20), '"'},
      {"doubled quotes and quotes inside words", repeatLines("\"a\"\"b\",c\"d,\"\"\"\"", 10), '"'},
      // A piece that begins inside the quoted field, split as if it began
      // between records, makes rows wider than any real record.
      {"wider rows inside a quoted field", repeatLines("1,\"a,b,c,d,e,f,g,h\ni,j,k,l,m\",2", 8) + repeatLines("3,4", 4),
       '"'},
      {"records getting wider", "1\n1,2\n" + repeatLines("1,2,3", 6) + "1,2,3,4,5\n" + repeatLines("1", 6), '"'},
      {"records getting narrower", repeatLines("1,2,3,4,5,6", 4) + repeatLines("1,2", 8) + repeatLines("1", 8), '"'},
      {"a line longer than many pieces", "a,b\n" + std::string(200, 'x') + ",y\nc,d\n", '"'},
      {"empty lines", "\n\na\n\n\nb,c\n\n", '"'},
      {"multi-byte characters",
       repeatLines("\xC3\xA9t\xC3\xA9,\xE2\x82\xAC,\xF0\x9F\x98\x80,\xE6\x9D\xB1\xE4\xBA\xAC", 10), '"'},
      {"invalid UTF-8 and field separators", repeatLines("a\xFF,\xFA\xC3,\xED\xA0\x80", 10), '"'},
      {"NUL bytes", repeatLines(std::string("a\0b,\0,c", 7), 10), '"'},
      {"record left open at the end", repeatLines("a,b", 6) + "c,\"d\ne,f\n", '"'},
      {"open quote and no final line end", repeatLines("a,b", 6) + "c,\"d", '"'},
      {"no final line end", repeatLines("a,b", 6) + "c,d", '"'},
      {"only line ends", "\n\n\n\n\n\n\n\n", '"'},
      {"empty text", "", '"'},
      {"backslash escapes", repeatLines("a\\,b,\"c\\\"d\",e\\", 10) + "\"x\\\ny\",z\n", '\\'},
      {"quote opening at the end of a line", repeatLines("a,\"", 5) + repeatLines("b\",c", 5), '"'},
  };
}

// The text with its line ends in another form.
std::string withLineEnds(const std::string& text, const std::string& end) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') {
      out += end;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

struct Encoded {
  const char* name;
  int32_t encoding;
  std::string bytes;
};

std::vector<Encoded> encodings(const std::string& text) {
  return {
      {"UTF-8", kEncodingUtf8, text},
      {"UTF-16LE", kEncodingUtf16Le, utf16Bytes(text, false)},
      {"UTF-16BE", kEncodingUtf16Be, utf16Bytes(text, true)},
      {"Latin-1", kEncodingLatin1, text},
      {"Win1252", kEncodingWindows1252, text},
      {"pass-through", kEncodingPassThrough, text},
  };
}

TEST(ReadOnWorkers, GivesTheLineByLineReadWhereverPiecesFall) {
  for (const PieceCase& c : pieceCases()) {
    for (const char* end : {"\n", "\r\n", "\r"}) {
      for (const Encoded& encoded : encodings(withLineEnds(c.text, end))) {
        const CsvDefinition definition = definitionWith(',', c.escape, encoded.encoding);
        for (const bool padRows : {true, false}) {
          const ReadResult expected = readText(encoded.bytes, definition, 0, padRows, ReadPath::kLineByLine);
          for (const size_t pieceBytes : {1, 2, 3, 5, 8, 13, 64}) {
            SCOPED_TRACE(std::string(c.name) + ", " + encoded.name + ", line end " +
                         (end[0] == '\n' ? "LF"
                          : end[1]       ? "CR LF"
                                         : "CR") +
                         ", pieces of " + std::to_string(pieceBytes) + (padRows ? ", padded" : ""));
            const ReadResult read = readText(encoded.bytes, definition, 0, padRows, ReadPath::kOnWorkers,
                                             pieceBytes % 2 ? 7 : 3, pieceBytes);
            ASSERT_EQ(read.rows, expected.rows);
            ASSERT_EQ(read.histogram, expected.histogram);
            ASSERT_EQ(read.columnCount, expected.columnCount);
          }
        }
      }
    }
  }
}

// The rows of a read that continues a field left open by an earlier one.
Rows readContinuing(const std::string& text, ReadPath path) {
  const ManyThreads workers(path == ReadPath::kOnWorkers ? 4 : 1, 3);
  CsvRowStore rows;
  CsvLineParser parser;
  parser.continuing = 1;
  parser.pending = "first";
  std::istringstream input(text);
  if (path == ReadPath::kLineByLine) {
    parser.readCsvLineByLine(input, rows, CsvDefinition(), 0, true);
  } else {
    parser.readCsv(input, rows, CsvDefinition(), 0, true);
  }
  return rowsOf(rows);
}

// Guards against a field left open by an earlier read being lost when the
// rest of the text goes to the workers.
TEST(ReadOnWorkers, ContinuesAFieldLeftOpenByAnEarlierRead) {
  const std::string text = "rest\",1\n" + repeatLines("a,b", 10);
  const Rows rows = readContinuing(text, ReadPath::kOnWorkers);
  EXPECT_EQ(rows, readContinuing(text, ReadPath::kLineByLine));
  EXPECT_EQ(rows.front(), std::vector<std::string>({"first\nrest", "1"}));
}

TEST(ReadOnWorkers, EndsWithTheSameErrors) {
  // Guards against a worker's read error or too-wide record being lost or
  // thrown across the join.
  const struct {
    const char* name;
    std::string text;
    int failingRead;  // 0: the stream never fails
    CsvReadError error;
  } cases[] = {
      {"a read error in the first piece", repeatLines("alpha,beta,gamma", 40), 2, CsvReadError::kReadFailed},
      {"a read error in a later piece", repeatLines("alpha,beta,gamma", 40), 60, CsvReadError::kReadFailed},
      {"a record too wide in a later piece", repeatLines("a,b,c", 30) + "d,e,f,g\n" + repeatLines("a,b,c", 5), 0,
       CsvReadError::kRecordTooWide},
      {"a record too wide over many pieces", repeatLines("a,b,c", 30) + "\"d\n,e\",f,g,\"h\n\n\",i\n", 0,
       CsvReadError::kRecordTooWide},
      {"commas inside a quoted field over many pieces", repeatLines("a,b,c", 30) + "\"d,e,f,g,h\n,i\",j\n", 0,
       CsvReadError::kNone},
  };
  for (const auto& c : cases) {
    for (const int threads : {1, 6}) {
      SCOPED_TRACE(std::string(c.name) + (threads > 1 ? ", on workers" : ", one thread"));
      const ManyThreads workers(threads, 7);
      FailingStream input(c.text);
      if (c.failingRead) input.buffer().failAtRead(c.failingRead);
      CsvRowStore rows;
      CsvLineParser parser;
      parser.fieldLimit = 3;
      EXPECT_NO_THROW(parser.readCsv(input, rows, CsvDefinition(), 0, true));
      EXPECT_EQ(parser.error, c.error);
      EXPECT_EQ(input.bad(), c.error == CsvReadError::kReadFailed);
      EXPECT_LE(rows.columnCount(), 3);
    }
  }
}

std::vector<std::thread::id> statusThreads;
std::vector<std::string> statusTexts;
void recordStatus(const std::string& text) {
  statusTexts.push_back(text);
  statusThreads.push_back(std::this_thread::get_id());
}

TEST(ReadOnWorkers, ReportsEveryProgressTextOnTheCallingThreadInOrder) {
  setStatusHook(recordStatus);
  // Records over two lines make pieces that begin inside a quoted field.
  const std::string text = repeatLines("a,\"b\nc\"", 60000) + repeatLines("d", 15000);
  std::vector<std::string> expected;
  for (int at = 25000; at <= 75001; at += 25000) expected.push_back("Parsed " + std::to_string(at) + " lines.");
  for (const size_t pieceBytes : {size_t(97), size_t(4096)}) {
    statusTexts.clear();
    statusThreads.clear();
    const ReadResult read = readText(text, CsvDefinition(), 0, true, ReadPath::kOnWorkers, 8, pieceBytes);
    EXPECT_EQ(read.rows.size(), 75000u);
    EXPECT_EQ(statusTexts, expected) << "pieces of " << pieceBytes;
    for (const std::thread::id thread : statusThreads) EXPECT_EQ(thread, std::this_thread::get_id());
  }
  setStatusHook(nullptr);
}
}  // namespace
