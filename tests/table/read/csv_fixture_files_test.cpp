// Real files read end to end as opening a file does: size, guess the format,
// detect the encoding, then read with padding.
#include <gtest/gtest.h>

#include <fstream>

#include "table/read/format_guess.h"
#include "table/reader_support.h"
#include "text/platform.h"

namespace {
// The detected encoding is kept apart from definition.encoding, because the latter receives the
// chosen encoding when detection gives none.
struct Opened {
  CsvDefinition definition;
  int32_t detected = kEncodingNone;
  ReadResult read;
};

// chosenEncoding stands in for the user's choice when nothing was detected.
Opened openLikeTheProgram(const std::string& name, int32_t chosenEncoding) {
  const std::string path = std::string(QUILLSET_TEST_DATA) + "/table/" + name;
  std::ifstream input(path, std::ios::binary);
  EXPECT_TRUE(input.is_open()) << path;
  Opened opened;
  // The guess fills the whole definition, so it has to come first: the encoding and skipBytes set
  // below would be overwritten by a later assignment.
  opened.definition = guessCsvDefinition(input).definition;
  const EncodingGuess encoding = detectEncoding(input, fileSize(path));
  opened.detected = encoding.encoding;
  opened.definition.encoding = encoding.encoding == kEncodingNone ? chosenEncoding : encoding.encoding;
  // Skipping the byte order mark keeps it out of the first cell, which would otherwise not equal
  // "id".
  opened.definition.skipBytes = encoding.bomLength;
  CsvLineParser parser;
  CsvRowStore store;
  // Reads straight from the file's stream, with no record limit (0) and with padding on, so short
  // rows come back filled with empty fields.
  opened.read.histogram = parser.readCsv(input, store, opened.definition, 0, true);
  opened.read.rows = rowsOf(store);
  opened.read.columnCount = store.columnCount();
  return opened;
}

// One table serves files in several encodings, since cells come out as UTF-8 whatever the file
// held. Its cells cover a line break, a delimiter and quotes inside quoted fields, plus non-ASCII
// text. Only the third name varies, so that the Windows-1252 file can hold a euro sign, which
// Latin-1 lacks.
Rows sampleTable(const std::string& thirdName) {
  return {{"id", "name", "note"},
          {"1", "Zo\xC3\xAB", "line one\nline two"},
          {"2", "Smith, J.", "plain"},
          {"3", thirdName, "say \"hi\""}};
}

TEST(FixtureFiles, OpenAsTheProgramWould) {
  const std::string aeroe = "\xC3\x86r\xC3\xB8";
  const struct {
    const char* file;
    // The chosen encoding counts only where detected is kEncodingNone; the other cases pass 0,
    // which is never used.
    int32_t detected, chosen;
    char delimiter, escape;
    Rows rows;
  } cases[] = {
      {"utf8_bom_crlf.csv", kEncodingUtf8, 0, ',', '"', sampleTable(aeroe)},
      {"utf8_lf_no_final_end.csv", kEncodingUtf8, 0, ',', '"', sampleTable(aeroe)},
      {"utf16le_bom_crlf.csv", kEncodingUtf16Le, 0, ',', '"', sampleTable(aeroe)},
      {"utf16be_bom_lf.csv", kEncodingUtf16Be, 0, ';', '"', sampleTable(aeroe)},
      {"latin1_semicolon_cr.csv", kEncodingNone, kEncodingLatin1, ';', '"', sampleTable(aeroe)},
      {"win1252_tab.tsv", kEncodingNone, kEncodingWindows1252, '\t', '"',
       sampleTable("\xE2\x82\xAC"
                   "10")},
      {"ragged.csv",
       kEncodingUtf8,
       0,
       ',',
       '"',
       {{"a", "b", "c", ""}, {"1", "2", "", ""}, {"1", "2", "3", "4"}, {"1", "", "", ""}}},
      {"backslash.csv",
       kEncodingUtf8,
       0,
       ',',
       '\\',
       {{"a", "b", "c"}, {"x,y", "z", "w"}, {"1", "2", "3"}, {"p,q", "r", "s"}, {"4", "5", "6"}}},
      {"empty.csv", kEncodingUtf8, 0, ',', '"', {}},
  };
  for (const auto& c : cases) {
    const Opened opened = openLikeTheProgram(c.file, c.chosen);
    EXPECT_EQ(opened.detected, c.detected) << c.file;
    EXPECT_EQ(opened.definition.delimiter, c.delimiter) << c.file;
    EXPECT_EQ(opened.definition.escape, c.escape) << c.file;
    EXPECT_EQ(opened.read.rows, c.rows) << c.file;
    // Padding makes the rows equally long, so the first row gives the width: 4 for ragged.csv,
    // though its first line has three fields. A file without rows still reports one column.
    const int width = c.rows.empty() ? 1 : static_cast<int>(c.rows[0].size());
    EXPECT_EQ(opened.read.columnCount, width) << c.file;
  }
}

TEST(FixtureFiles, RaggedRowsShowInTheHistogram) {
  const Opened opened = openLikeTheProgram("ragged.csv", 0);
  // The histogram counts fields as they stood in the file, before padding: the four lines have 3,
  // 2, 4 and 1 fields, so each count occurs once, although the rows read are all four fields wide.
  EXPECT_EQ(opened.read.histogram, FieldCountHistogram({{1, 1}, {2, 1}, {3, 1}, {4, 1}}));
}
}  // namespace
