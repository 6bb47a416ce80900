// Encoding detection and format guessing.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include <utf8.h>

#include "table/read/format_guess.h"
#include "table/reader_support.h"

namespace {
std::string repeatLines(const std::string& line, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line + "\n";
  return text;
}

TEST(DetectEncoding, MarksAndUtf8Validity) {
  const struct {
    const char* name;
    std::string bytes;
    int64_t size;  // -2: the real size
    int32_t encoding, bomLength;
  } cases[] = {
      {"UTF-8 mark, invalid after it",
       "\xEF\xBB\xBF"
       "a\xE9",
       -2, kEncodingUtf8, 3},
      {"UTF-16LE mark", std::string("\xFF\xFE\x41\x00", 4), -2, kEncodingUtf16Le, 2},
      {"UTF-16LE mark, CJK first", std::string("\xFF\xFE\x00\x4E", 4), -2, kEncodingUtf16Le, 2},
      {"UTF-32LE mark", std::string("\xFF\xFE\x00\x00", 4), -2, kEncodingUtf32Le, 4},
      {"UTF-32BE mark", std::string("\x00\x00\xFE\xFF", 4), -2, kEncodingUtf32Be, 4},
      {"UTF-16BE mark, ASCII text", utf16Bytes("a,b\n", true, true), -2, kEncodingUtf16Be, 2},
      {"no mark, valid UTF-8", "abc\xC3\xA9\nx\n", -2, kEncodingUtf8, 0},
      {"no mark, Latin 1", "caf\xE9 au lait\n", -2, kEncodingNone, 0},
      // Guards against files of 200 MB and more going untested, valid UTF-8 never recognised.
      {"no mark, valid UTF-8, 200 MB", "abc\xC3\xA9\n", 209715200, kEncodingUtf8, 0},
      {"no mark, valid UTF-8, 4 GB", "abc\n", int64_t(4) << 30, kEncodingUtf8, 0},
      {"no mark, Latin 1, 200 MB", "caf\xE9\n", 209715200, kEncodingNone, 0},
      {"no mark, unknown size", "abc\n", -1, kEncodingUtf8, 0},
      {"empty", "", -2, kEncodingUtf8, 0},
      {"one byte", "\xFF", -2, kEncodingNone, 0},
  };
  for (const auto& c : cases) {
    std::istringstream input(c.bytes);
    // A case may claim more bytes than its stream holds: the 4 GB case passes 4294967296 with only
    // "abc\n" behind it, so large sizes need no large text.
    const EncodingGuess guess = detectEncoding(input, c.size == -2 ? static_cast<int64_t>(c.bytes.size()) : c.size);
    EXPECT_EQ(guess.encoding, c.encoding) << c.name;
    EXPECT_EQ(guess.bomLength, c.bomLength) << c.name;
    // Testing a short text can run into its end and set eofbit. The stream must still come back
    // clear and at byte 0, or a read of the text after the test would fail or start late.
    EXPECT_TRUE(input.good()) << c.name;
    EXPECT_EQ(input.tellg(), 0) << c.name;
  }
}

// Guards against a sequence cut at a block boundary reading as invalid, and
// against an invalid byte far into the file being missed.
TEST(DetectEncoding, ValidityIsJudgedAcrossBlockBoundaries) {
  // The four-byte character ends just before 1 MiB at the first offset, is split after three, two
  // and one bytes at the next three, and starts at 1 MiB and one byte past it at the last two.
  for (size_t offset = (size_t(1) << 20) - 4; offset <= (size_t(1) << 20) + 1; ++offset) {
    std::string text(offset, 'a');
    text += "\xF0\x9F\x98\x80 end";
    std::istringstream valid(text);
    EXPECT_EQ(detectEncoding(valid, static_cast<int64_t>(text.size())).encoding, kEncodingUtf8) << offset;
    // Overwrites the n of "end" with a lead byte that needs two continuation bytes, but d follows.
    // The length stays the same and the error lies past the 1 MiB boundary.
    text[text.size() - 2] = '\xE9';
    std::istringstream invalid(text);
    EXPECT_EQ(detectEncoding(invalid, static_cast<int64_t>(text.size())).encoding, kEncodingNone) << offset;
  }
}

// Guards against a sequence cut by the edge of a piece tested on another
// worker reading as invalid, and against a broken one read as valid.
TEST(DetectEncoding, ValidityOnWorkersAgreesWithUtfcppWhereverPiecesFall) {
  const std::vector<std::string> pieces = {
      "a",    ",\n",  "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF",  // valid
      "\x80", "\xC3", "\xE2\x82", "\xF0\x9F\x98", "\xC0\x80",         "\xED\xA0\x80",     "\xF4\x90\x80\x80", "\xFE",
  };
  std::mt19937 random(16);
  for (int sample = 0; sample < 400; ++sample) {
    // Mostly valid texts, so that the broken sequences land near piece edges.
    std::string text = "a";
    const size_t count = random() % 60;
    // About one piece in eight is drawn from all 14, of which 8 are broken, so roughly one in 14
    // is broken. Two broken pieces can join into a valid character, as C3 and 80 do, so utfcpp
    // judges the finished text.
    for (size_t i = 0; i < count; ++i) text += pieces[random() % (random() % 8 == 0 ? pieces.size() : 6)];
    const int32_t expected = utf8::is_valid(text.begin(), text.end()) ? kEncodingUtf8 : kEncodingNone;
    for (const size_t pieceBytes : {1, 2, 3, 4, 7}) {
      const ManyThreads workers(pieceBytes % 2 ? 6 : 3, pieceBytes);
      std::istringstream input(text);
      EXPECT_EQ(detectEncoding(input, static_cast<int64_t>(text.size())).encoding, expected)
          << "sample " << sample << ", pieces of " << pieceBytes;
      EXPECT_TRUE(input.good());
    }
  }
}

TEST(GuessCsvDefinition, RanksCandidatesAndRatesTheGuess) {
  const struct {
    const char* name;
    std::string text;
    char delimiter, escape;
    float confidence;
  } cases[] = {
      {"semicolons", repeatLines("a;b;c", 10), ';', '"', 1.0f},
      {"commas", repeatLines("a,b,c", 10), ',', '"', 1.0f},
      {"tabs", repeatLines("a\tb\tc", 10), '\t', '"', 1.0f},
      {"one column", repeatLines("abc", 10), ',', '"', 0.625f},
      {"empty text", "", ',', '"', 0.625f},
      {"two pipe fields split nothing after the penalty", repeatLines("a|b", 10), ',', '"', 0.625f},
      {"three pipe fields", repeatLines("a|b|c", 10), '|', '"', 1.0f},
      {"short rows after the header", "h1,h2,h3\n" + repeatLines("a,b", 3) + repeatLines("a,b,c", 3), ',', '"', 0.75f},
      {"stars", repeatLines("a*b*c*d*e", 10), '*', '"', 1.0f},
  };
  // Texts with no usable split (one column, no text, two pipe fields) share the comma and 0.625; a
  // third pipe field is enough to give the pipe and 1.0.
  for (const auto& c : cases) {
    std::istringstream input(c.text);
    const CsvFormatGuess guess = guessCsvDefinition(input);
    EXPECT_EQ(guess.definition.delimiter, c.delimiter) << c.name;
    EXPECT_EQ(guess.definition.escape, c.escape) << c.name;
    EXPECT_FLOAT_EQ(guess.confidence, c.confidence) << c.name;
    EXPECT_TRUE(input.good()) << c.name;
    EXPECT_EQ(input.tellg(), 0) << c.name;
  }
}

TEST(GuessCsvDefinition, TheHeaderLineIsNeverAShortRow) {
  CsvRowStore rows;
  for (const auto& fields : std::vector<std::vector<std::string>>{{"a", "b", "c"}, {"1", "2"}, {"1", "2", "3"}, {"1"}})
    rows.appendRow(fields);
  // The rows have 3, 2, 3 and 1 fields: 3 is the widest, and two rows fall short of it.
  EXPECT_EQ(fieldCountStats(rows), std::make_pair(3, 2));
  CsvRowStore one;
  one.appendRow({"a", "b"});
  EXPECT_EQ(fieldCountStats(one), std::make_pair(2, 0));
  EXPECT_EQ(fieldCountStats(CsvRowStore()), std::make_pair(0, 0));
}

// A long text made on the fly: a quote that never closes, then lines of
// "a;b;c". Counts the bytes it hands out.
class EndlessOpenQuote : public std::streambuf {
 public:
  explicit EndlessOpenQuote(size_t size) : size_(size) {}
  // A rewind does not reset this count, so bytes read twice count twice; that is how a second pass
  // over the text would show.
  size_t delivered = 0;

 protected:
  int_type underflow() override {
    if (position_ >= size_) return traits_type::eof();
    const size_t count = std::min(sizeof block_, size_ - position_);
    // The pattern follows the position in the whole text, not in the block, so lines carry on
    // across blocks: 65536 % 6 is 4, and the second block starts at the c of a line. Only byte 0
    // differs, a quote in place of the first a.
    for (size_t i = 0; i < count; ++i) block_[i] = position_ + i == 0 ? '"' : "a;b;c\n"[(position_ + i) % 6];
    position_ += count;
    delivered += count;
    setg(block_, block_, block_ + count);
    return traits_type::to_int_type(block_[0]);
  }
  // Only a return to the start works. Every other request fails with -1, including the query for
  // the current position behind tellg.
  pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode) override {
    if (offset != 0 || direction != std::ios_base::beg) return pos_type(off_type(-1));
    position_ = 0;
    // Empties the buffer so that the next read calls underflow and gets byte 0; otherwise the rest
    // of the old block would be served first.
    setg(block_, block_, block_);
    return pos_type(0);
  }
  pos_type seekpos(pos_type position, std::ios_base::openmode mode) override {
    return seekoff(off_type(position), std::ios_base::beg, mode);
  }

 private:
  size_t size_;
  size_t position_ = 0;
  char block_[65536];
};

// Guards against every candidate reading a large file whole when its first
// records do not end early (here one quoted field that never closes).
TEST(GuessCsvDefinition, ReadsABoundedPrefixOnce) {
  EndlessOpenQuote text(size_t(200) << 20);
  std::istream input(&text);
  const CsvFormatGuess guess = guessCsvDefinition(input);
  // The buffer is filled a whole block at a time, so a reader that stops at the bound may have
  // drawn up to one block more.
  EXPECT_LE(text.delivered, kGuessPrefixBytes + 65536);
  EXPECT_EQ(guess.definition.delimiter, ',');
  EXPECT_FLOAT_EQ(guess.confidence, 0.625f);
}

// The bound changes nothing when the first ten records fit in it.
TEST(GuessCsvDefinition, ALongTailAfterTenRecordsChangesNothing) {
  // The ten records take 60 bytes. The line after them is all commas and runs past the prefix; if
  // it counted, it would speak for the comma.
  std::istringstream input(repeatLines("a;b;c", 10) + std::string(kGuessPrefixBytes, ',') + "\n");
  const CsvFormatGuess guess = guessCsvDefinition(input);
  EXPECT_EQ(guess.definition.delimiter, ';');
  EXPECT_FLOAT_EQ(guess.confidence, 1.0f);
}

TEST(GuessCsvDefinition, UsesTheDropOfNulBytesToGuessUtf16Text) {
  // In little-endian UTF-16 each of these characters is its ASCII byte and a zero byte. With the
  // zeros dropped the lines read a;b;c again, though guessCsvDefinition is told no encoding.
  std::istringstream input(utf16Bytes(repeatLines("a;b;c", 10), false, true));
  EXPECT_EQ(guessCsvDefinition(input).definition.delimiter, ';');
}
}  // namespace
