// Whole reads: records, padding, limits, histogram and progress, on both read paths.
#include <gtest/gtest.h>

#include <thread>

#include "table/model_hooks.h"
#include "table/reader_support.h"

namespace {
// Rows are expected after padding, the histogram before it: it pairs a field count with the number
// of records that had it.
struct ReadCase {
  const char* name;
  std::string bytes;
  CsvDefinition definition;
  int maxRecords;
  bool padRows;
  Rows rows;
  FieldCountHistogram histogram;
};

// The defaults stand for a comma, doubled quotes, UTF-8 and no skipped bytes.
const CsvDefinition kComma;

std::vector<ReadCase> readCases() {
  // Padding takes the widest record: 1,2 then 1,2,3 then 1 all become three fields wide. A limit
  // of 10 gives the same result for 10 lines as for 30. In Latin-1 the byte 0x80 is a control
  // character and is dropped, while in Windows-1252 it is the euro sign; there 0x81 stands for no
  // character and is dropped. NUL bytes vanish from byte encodings, but the UTF-16 unit 0000 stays
  // in its field.
  return {
      {"record spanning two lines", "1,\"two\nlines\",3\n", kComma, 0, true, {{"1", "two\nlines", "3"}}, {{3, 1}}},
      {"padding widens and fills",
       "1,2\n1,2,3\n1\n",
       kComma,
       0,
       true,
       {{"1", "2", ""}, {"1", "2", "3"}, {"1", "", ""}},
       {{1, 1}, {2, 1}, {3, 1}}},
      {"no padding keeps ragged rows",
       "1,2\n1,2,3\n1\n",
       kComma,
       0,
       false,
       {{"1", "2"}, {"1", "2", "3"}, {"1"}},
       {{1, 1}, {2, 1}, {3, 1}}},
      {"final line without line end", "a,b\nc,d", kComma, 0, true, {{"a", "b"}, {"c", "d"}}, {{2, 2}}},
      {"final line end adds no row", "a,b\nc,d\n", kComma, 0, true, {{"a", "b"}, {"c", "d"}}, {{2, 2}}},
      {"empty line inside is a row", "a\n\nb\n", kComma, 0, true, {{"a"}, {""}, {"b"}}, {{1, 3}}},
      {"empty input", "", kComma, 0, true, {}, {}},
      {"mark only", "\xEF\xBB\xBF", definitionWith(',', '"', kEncodingUtf8, 3), 0, true, {}, {}},
      {"mark skipped",
       "\xEF\xBB\xBF"
       "a,b\n",
       definitionWith(',', '"', kEncodingUtf8, 3),
       0,
       true,
       {{"a", "b"}},
       {{2, 1}}},
      {"skip beyond the input", "ab", definitionWith(',', '"', kEncodingUtf8, 3), 0, true, {}, {}},
      {"limit of 10 out of 30", repeatLines("x,y", 30), kComma, 10, false, Rows(10, {"x", "y"}), {{2, 10}}},
      {"limit of 10 out of 10", repeatLines("x,y", 10), kComma, 10, false, Rows(10, {"x", "y"}), {{2, 10}}},
      {"limit of 10 out of 9", repeatLines("x,y", 9), kComma, 10, false, Rows(9, {"x", "y"}), {{2, 9}}},
      {"NUL bytes dropped", std::string("a\0b,c\n", 6), kComma, 0, true, {{"ab", "c"}}, {{2, 1}}},
      {"invalid UTF-8 repaired", "a\xFF,b\n", kComma, 0, true, {{"a\xEF\xBF\xBD", "b"}}, {{2, 1}}},
      {"Latin-1 converted",
       "caf\xE9;\x80x\n",
       definitionWith(';', '"', kEncodingLatin1),
       0,
       true,
       {{"caf\xC3\xA9", "x"}},
       {{2, 1}}},
      {"Windows-1252 converted",
       "\x80;\x81x\n",
       definitionWith(';', '"', kEncodingWindows1252),
       0,
       true,
       {{"\xE2\x82\xAC", "x"}},
       {{2, 1}}},
      // Unconverted text reaches the cells as valid UTF-8 too; its 0xFA byte would split the cell.
      {"pass-through repaired",
       "\xE9\xFA,b\n",
       definitionWith(',', '"', kEncodingPassThrough),
       0,
       true,
       {{"\xEF\xBF\xBD\xEF\xBF\xBD", "b"}},
       {{2, 1}}},
      {"UTF-16 unit 0000 stays in the field",
       utf16Bytes(std::string("a\0b,c\n", 6), false),
       definitionWith(',', '"', kEncodingUtf16Le),
       0,
       true,
       {{std::string("a\0b", 3), "c"}},
       {{2, 1}}},
      {"UTF-32 yields no rows",
       std::string("\0\0\xFE\xFF\0\0\0a", 8),
       definitionWith(',', '"', kEncodingUtf32Be, 4),
       0,
       true,
       {},
       {}},
      {"no encoding yields no rows", "a,b\n", definitionWith(',', '"', kEncodingNone), 0, true, {}, {}},
      {"backslash escapes", "a\\,b,\"c\\\"d\"\n", definitionWith(',', '\\'), 0, true, {{"a,b", "c\"d"}}, {{2, 1}}},
  };
}

TEST(ReadCsv, ReadsRecordsOnEveryPath) {
  for (const ReadCase& c : readCases()) {
    for (ReadPath path : kEveryReadPath) {
      const ReadResult result = readText(c.bytes, c.definition, c.maxRecords, c.padRows, path);
      EXPECT_EQ(result.rows, c.rows) << c.name << " (" << readPathName(path) << ")";
      EXPECT_EQ(result.histogram, c.histogram) << c.name << " (" << readPathName(path) << ")";
    }
  }
}

// Guards against the last record being dropped when the input ends inside a
// quoted field (a later save would cut the file there).
TEST(ReadCsv, KeepsARecordLeftOpenAtTheEndOfTheInput) {
  // In the first case the open quote swallows the comma and the line break, so "c,d\ne,f" is one
  // field of a one-field record. The end of the input adds no line break: "\"a\n\n" gives "a\n",
  // where the one break comes from the empty line.
  const struct {
    const char* name;
    std::string bytes;
    Rows rows;
    FieldCountHistogram histogram;
  } cases[] = {
      {"lone quote", "a,b\n\"c,d\ne,f\n", {{"a", "b"}, {"c,d\ne,f"}}, {{1, 1}, {2, 1}}},
      {"no final line end", "a,b\nx,\"c", {{"a", "b"}, {"x", "c"}}, {{2, 2}}},
      {"quote alone", "\"", {{""}}, {{1, 1}}},
      {"empty line inside the open field", "\"a\n\n", {{"a\n"}}, {{1, 1}}},
  };
  for (const auto& c : cases) {
    for (ReadPath path : kEveryReadPath) {
      const ReadResult result = readText(c.bytes, kComma, 0, false, path);
      EXPECT_EQ(result.rows, c.rows) << c.name << " (" << readPathName(path) << ")";
      EXPECT_EQ(result.histogram, c.histogram) << c.name << " (" << readPathName(path) << ")";
    }
  }
}

TEST(ReadCsv, PaddedRowsAllHoldTheWidestCount) {
  const ReadResult result = readText("a\nb,c\nd,e,f,g\nh\n", kComma);
  // The width of 4 is known only at the third record, so the two rows before it have to be widened
  // afterwards.
  EXPECT_EQ(result.columnCount, 4);
  for (const auto& row : result.rows) EXPECT_EQ(row.size(), 4u);
}

// Guards against a last line without line end being taken as checked UTF-8
// because the line before it was.
TEST(ReadCsv, RepairsALastLineWithoutLineEnd) {
  // 0xB0 is a UTF-8 continuation byte without a lead byte; it becomes U+FFFD, while the valid
  // lines before it stay as they are.
  const ReadResult result = readText("a,b\nx,y\nc,d\xB0", kComma);
  EXPECT_EQ(result.rows, Rows({{"a", "b"}, {"x", "y"}, {"c", "d\xEF\xBF\xBD"}}));
}

std::vector<std::string> statusTexts;
// The thread of each report is kept beside its text, so that a hook called from a worker would
// show up.
std::vector<std::thread::id> statusThreads;
void recordStatus(const std::string& text) {
  statusTexts.push_back(text);
  statusThreads.push_back(std::this_thread::get_id());
}

TEST(ReadCsv, ReportsProgressThroughTheStatusHookOnTheCallingThread) {
  setStatusHook(recordStatus);
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> texts;
  } cases[] = {
      {"two reports", repeatLines("x", 50001), {"Parsed 25000 lines.", "Parsed 50000 lines."}},
      // The end-of-input read counts as a record of its own.
      {"the end of the input makes the 25000th", repeatLines("x", 24999), {"Parsed 25000 lines."}},
      {"a last line without line end", repeatLines("x", 24998) + "x", {"Parsed 25000 lines."}},
      {"one short", repeatLines("x", 24998), {}},
      {"records over two lines", repeatLines("\"x\ny\"", 25000), {"Parsed 25000 lines."}},
  };
  for (const auto& c : cases) {
    for (ReadPath path : kEveryReadPath) {
      // Both lists are shared by the loop's reads; without clearing, the reports of one path would
      // be counted again for the next.
      statusTexts.clear();
      statusThreads.clear();
      // Only the reports matter here, so the rows are dropped. The piece size of 4096 is far below
      // the 100002 bytes of the first text, so the workers' read has many pieces and must still
      // report in order.
      readText(c.text, kComma, 0, true, path, 7, 4096);
      EXPECT_EQ(statusTexts, c.texts) << c.name << " (" << readPathName(path) << ")";
      for (const std::thread::id thread : statusThreads) EXPECT_EQ(thread, std::this_thread::get_id()) << c.name;
    }
  }
  // The hook outlives the test; left in place, later reads in the same program would go on filling
  // the lists.
  setStatusHook(nullptr);
}
}  // namespace
