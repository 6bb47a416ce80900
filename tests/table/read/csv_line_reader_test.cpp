// The line splitter and the physical line readers.
#include <gtest/gtest.h>

#include <sstream>

#include "table/read/csv_reader.h"
#include "table/reader_support.h"

namespace {
// An escape of '"' means that a doubled quote stands for a quote; with '\\' the backslash protects
// the character after it.
struct SplitCase {
  const char* name;
  std::string line;
  char escape;
  std::vector<std::string> fields;
};

TEST(ParseLine, SplitsOneLineIntoFields) {
  // In the four-quote case the first quote opens the field, the middle two give one quote and the
  // last closes it. A quote opens a field only as its first character: after a space it is plain
  // text. Inside an unquoted field a single quote stays, but two in a row vanish.
  const std::vector<SplitCase> cases = {
      {"quoted delimiter", "a,\"b,c\",d", '"', {"a", "b,c", "d"}},
      {"doubled quote inside quotes", "\"a\"\"b\"", '"', {"a\"b"}},
      {"quote inside unquoted field", "ab\"c", '"', {"ab\"c"}},
      {"empty quotes inside unquoted field", "ab\"\"c", '"', {"abc"}},
      {"four quotes", "\"\"\"\"", '"', {"\""}},
      {"text after closing quote", "\"y\"z", '"', {"yz"}},
      {"lone delimiter", ",", '"', {"", ""}},
      {"empty line", "", '"', {""}},
      {"quote after a space opens nothing", " \"b\"", '"', {" \"b\""}},
      {"trailing delimiter", "a,b,", '"', {"a", "b", ""}},
      {"escaped delimiter", "a\\,b", '\\', {"a,b"}},
      {"escaped quote inside quotes", "\"a\\\"b\"", '\\', {"a\"b"}},
      {"escape as last character stays", "ab\\", '\\', {"ab\\"}},
      {"backslash is plain without escape", "a\\,b", '"', {"a\\", "b"}},
      {"non-ASCII text", "\xC3\xA9t\xC3\xA9,\xE2\x82\xAC", '"', {"\xC3\xA9t\xC3\xA9", "\xE2\x82\xAC"}},
  };
  for (const SplitCase& c : cases) {
    // An open quote is remembered in the parser between calls, so each case gets a fresh one.
    CsvLineParser parser;
    // The old entry must be gone afterwards: a line that starts a new record replaces the vector's
    // contents.
    std::vector<std::string> fields = {"stale"};
    parser.parseLine(fields, c.line, definitionWith(',', c.escape));
    EXPECT_EQ(fields, c.fields) << c.name;
    EXPECT_EQ(parser.continuing, 0) << c.name;
  }
}

TEST(ParseLine, OpenQuoteCarriesTheFieldToTheNextLine) {
  CsvLineParser parser;
  std::vector<std::string> fields;
  const CsvDefinition definition;
  // The open field stays in pending and is not yet in the vector. While continuing is 1, the
  // caller has to pass the same vector again, as it already holds the record's finished fields.
  parser.parseLine(fields, "1,\"two", definition);
  EXPECT_EQ(parser.continuing, 1);
  EXPECT_EQ(parser.pending, "two");
  EXPECT_EQ(fields, std::vector<std::string>({"1"}));
  parser.parseLine(fields, "", definition);
  // The line break is added when the next line arrives, not when the first one ends. The empty
  // line thus adds one break and the third line another, which gives "two\n\nlines".
  EXPECT_EQ(parser.pending, "two\n");
  parser.parseLine(fields, "lines\",3", definition);
  EXPECT_EQ(parser.continuing, 0);
  EXPECT_EQ(fields, std::vector<std::string>({"1", "two\n\nlines", "3"}));
}

// Reads lines until the stream ends or fails and notes the stream's state after each one, if asked
// to. The read that meets the end of the input is kept as a line of its own, while a failed read
// is not.
std::vector<std::string> linesOf(const std::string& bytes, int32_t encoding, std::vector<std::string>* states) {
  std::istringstream input(bytes);
  std::vector<std::string> lines;
  std::string line;
  // The bound ends the test even if a reader never reports the end of the input.
  for (int guard = 0; guard < 100; ++guard) {
    getLineEncoded(input, line, encoding);
    if (input.fail()) break;
    lines.push_back(line);
    // Only eofbit alone counts as "eof"; together with failbit the state would be neither of the
    // two expected ones.
    if (states) states->push_back(input.rdstate() == std::ios::eofbit ? "eof" : input.good() ? "good" : "other");
    if (input.eof()) break;
  }
  return lines;
}

struct LineCase {
  const char* name;
  std::string bytes;
  int32_t encoding;
  std::vector<std::string> lines;  // the last one is the end-of-input read
};

TEST(LineReaders, SplitPhysicalLinesLikeTheFormatSays) {
  // The end of the input shows only on an extra, empty read: "a\nb" gives "b" with the stream
  // still good, then "". std::getline would set eofbit along with "b". In "a\r\r\nb" the first CR
  // ends "a" and the CR LF ends an empty line. In UTF-16 a CR is dropped only before LF. UTF-32
  // and an undetected encoding end at once.
  const std::vector<LineCase> cases = {
      {"LF", "a\nb\n", kEncodingUtf8, {"a", "b", ""}},
      {"CR LF", "a\r\nb\r\n", kEncodingUtf8, {"a", "b", ""}},
      {"lone CR", "a\rb\r", kEncodingUtf8, {"a", "b", ""}},
      {"CR CR LF is an empty line between", "a\r\r\nb", kEncodingUtf8, {"a", "", "b", ""}},
      {"no final line end", "a\nb", kEncodingUtf8, {"a", "b", ""}},
      {"NUL bytes dropped", std::string("a\0b\n\0", 5), kEncodingLatin1, {"ab", ""}},
      {"empty input", "", kEncodingUtf8, {""}},
      {"UTF-16LE", utf16Bytes("a\nb", false), kEncodingUtf16Le, {"a", "b", ""}},
      {"UTF-16BE CR LF loses the CR", utf16Bytes("a\r\nb", true), kEncodingUtf16Be, {"a", "b", ""}},
      {"UTF-16 inner CR stays", utf16Bytes("a\rb\n", false), kEncodingUtf16Le, {"a\rb", ""}},
      {"UTF-16 unit 0000 stays",
       utf16Bytes(std::string("a\0b", 3), false),
       kEncodingUtf16Le,
       {std::string("a\0b", 3), ""}},
      {"UTF-16 pair", utf16Bytes("\xF0\x9F\x98\x80", false), kEncodingUtf16Le, {"\xF0\x9F\x98\x80", ""}},
      {"UTF-16 cut last unit", utf16Bytes("ab", false).substr(0, 3), kEncodingUtf16Le, {"a", ""}},
      {"UTF-32 is not decoded", std::string("\xFF\xFE\0\0a\0\0\0\n\0\0\0", 12), kEncodingUtf32Le, {""}},
      {"no encoding detected", "a\nb\n", kEncodingNone, {""}},
  };
  for (const LineCase& c : cases) {
    std::vector<std::string> states;
    EXPECT_EQ(linesOf(c.bytes, c.encoding, &states), c.lines) << c.name;
    ASSERT_FALSE(states.empty()) << c.name;
    EXPECT_EQ(states.back(), "eof") << c.name;
    // A line handed out before the end must leave the stream good, or a caller testing the state
    // would stop early and lose the rest.
    for (size_t i = 0; i + 1 < states.size(); ++i) EXPECT_EQ(states[i], "good") << c.name << " line " << i;
  }
}

// Guards against a broken surrogate swallowing the line end or delimiter after it.
TEST(LineReaders, BrokenSurrogatesGiveReplacementAndKeepTheNextUnit) {
  const std::string fffd = "\xEF\xBF\xBD";
  struct Case {
    const char* name;
    std::vector<uint16_t> units;
    std::vector<std::string> lines;
  };
  // A high surrogate without its low half gives one U+FFFD, and the unit after it is looked at
  // again in its own right. So in D83D D83D DE00 the first unit is replaced, while the second
  // still pairs with DE00 to make one character.
  const std::vector<Case> cases = {
      {"high then line end", {0xD83D, 0x000A, 'b'}, {fffd, "b", ""}},
      {"high then delimiter", {'a', 0xD83D, ',', 'b'}, {"a" + fffd + ",b", ""}},
      {"high then high then low", {0xD83D, 0xD83D, 0xDE00}, {fffd + "\xF0\x9F\x98\x80", ""}},
      {"lone low", {0xDE00, 'x'}, {fffd + "x", ""}},
      {"high at the end", {'a', 0xD83D}, {"a" + fffd, ""}},
  };
  for (const Case& c : cases) {
    for (bool bigEndian : {false, true}) {
      std::string bytes;
      for (uint16_t unit : c.units) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
      }
      EXPECT_EQ(linesOf(bytes, bigEndian ? kEncodingUtf16Be : kEncodingUtf16Le, nullptr), c.lines)
          << c.name << (bigEndian ? " BE" : " LE");
    }
  }
}

TEST(LineReaders, StreamNotGoodAtEntryGetsFailbit) {
  std::istringstream input("a\n");
  // The stream is marked as ended although "a\n" is unread. The reader must then clear the line
  // and set failbit, the sign by which linesOf stops.
  input.setstate(std::ios::eofbit);
  std::string line = "old";
  getLineEncoded(input, line, kEncodingUtf8);
  EXPECT_TRUE(input.fail());
  EXPECT_EQ(line, "");
}

TEST(ReadCodeUnit, AssemblesUnitsInByteOrder) {
  std::istringstream input(std::string("\x01\x02\x03\x04\x05", 5));
  // Units come straight from the buffer, past the stream's state flags, so the end of the input
  // can be seen only in lastByte.
  std::streambuf& buffer = *input.rdbuf();
  EXPECT_EQ(readCodeUnit(buffer, 2, false).unit, 0x0201u);
  EXPECT_EQ(readCodeUnit(buffer, 2, true).unit, 0x0304u);
  // Four of the five bytes are used up by now; the fifth has no partner, which makes this unit a
  // cut one.
  const CodeUnit cut = readCodeUnit(buffer, 2, false);
  EXPECT_EQ(cut.lastByte, EOF);
  std::istringstream wide(std::string("\x01\x02\x03\x04", 4));
  EXPECT_EQ(readCodeUnit(*wide.rdbuf(), 4, true).unit, 0x01020304u);
}
}  // namespace
