// Input that is not a sane CSV text still gives an answer from the guesser,
// the encoding test and every read path.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "table/read/format_guess.h"
#include "table/reader_support.h"

namespace {
// Holds what the three steps of opening gave; of the reads, only the block read is kept, as
// openBytes compares the others with it on the spot.
struct Outcome {
  CsvFormatGuess guess;
  EncodingGuess encoding;
  ReadResult blocks;
};

// Guesses the format and detects the encoding on one stream, then reads the bytes on three paths
// and expects equal rows. The fallback encoding is used only when none was detected; without it
// the read would yield no rows to check.
Outcome openBytes(const std::string& bytes, int32_t fallbackEncoding = kEncodingUtf8) {
  std::istringstream input(bytes);
  Outcome outcome;
  outcome.guess = guessCsvDefinition(input);
  outcome.encoding = detectEncoding(input, static_cast<int64_t>(bytes.size()));
  CsvDefinition definition = outcome.guess.definition;
  definition.encoding = outcome.encoding.encoding == kEncodingNone ? fallbackEncoding : outcome.encoding.encoding;
  definition.skipBytes = outcome.encoding.bomLength;
  outcome.blocks = readText(bytes, definition, 0, true, ReadPath::kBlocks);
  EXPECT_EQ(outcome.blocks.rows, readText(bytes, definition, 0, true, ReadPath::kLineByLine).rows);
  EXPECT_EQ(outcome.blocks.rows, readText(bytes, definition, 0, true, ReadPath::kOnWorkers, 7, 997).rows);
  return outcome;
}

std::string binaryBytes(size_t size) {
  std::mt19937 random(1);
  std::string bytes(size, '\0');
  // The generator has a fixed seed, so the same bytes come out on each run.
  for (char& b : bytes) b = static_cast<char>(random());
  return bytes;
}

TEST(BadInput, BinaryFileGivesSomeTableAndRepairedText) {
  const Outcome outcome = openBytes(binaryBytes(300000));
  EXPECT_EQ(outcome.encoding.encoding, kEncodingNone);
  EXPECT_GT(outcome.blocks.rows.size(), 0u);
  for (const auto& row : outcome.blocks.rows)
    for (const auto& field : row) ASSERT_EQ(field.find('\0'), std::string::npos);
}

TEST(BadInput, SmallBrokenFiles) {
  const struct {
    const char* name;
    // Contents with NUL bytes pass an explicit length, because a plain literal would end at the
    // first NUL.
    std::string bytes;
    size_t rows;
  } cases[] = {
      {"lone quote", "\"", 1},
      {"quote then text", "\"abc,def\nghi", 1},
      {"NUL bytes only", std::string(1000, '\0'), 0},
      {"UTF-8 mark alone", "\xEF\xBB\xBF", 0},
      {"UTF-16 mark alone", "\xFF\xFE", 0},
      {"UTF-16 mark and half a unit",
       "\xFF\xFE"
       "a",
       0},
      {"UTF-16 text cut in a unit", std::string("\xFE\xFF\0a\0,\0b\0\n\0c\0", 13), 2},
      {"UTF-32 mark and text", std::string("\xFF\xFE\0\0a\0\0\0", 8), 0},
      {"line ends only", "\r\n\r\r\n\n", 4},
  };
  // The quote before abc never closes, so both lines form one record. The cut UTF-16 text holds
  // five whole units after its mark, giving the rows "a,b" and "c", and the odd last byte is
  // ignored. In the last case CR LF, CR, CR LF and LF end four empty lines.
  for (const auto& c : cases) EXPECT_EQ(openBytes(c.bytes).blocks.rows.size(), c.rows) << c.name;
}

// A 100 MB line made on the fly, so that the test holds only the reader's copies.
class LongLine : public std::streambuf {
 public:
  explicit LongLine(size_t size) : size_(size) {}

 protected:
  // Makes the next block of up to 64 KiB. Counting from position_ and not from the block's start
  // keeps the commas exactly 97 bytes apart across block edges.
  int_type underflow() override {
    if (position_ >= size_) return traits_type::eof();
    const size_t count = std::min(sizeof block_, size_ - position_);
    for (size_t i = 0; i < count; ++i) block_[i] = (position_ + i) % 97 == 0 ? ',' : 'x';
    position_ += count;
    setg(block_, block_, block_ + count);
    return traits_type::to_int_type(block_[0]);
  }
  // A seek rewinds to the start whatever its target, which lets the guesser and the reader each go
  // through the text from the beginning. Emptying the get area forces the next read into
  // underflow; otherwise leftover bytes of the old block would be served first.
  pos_type seekoff(off_type, std::ios_base::seekdir, std::ios_base::openmode) override {
    position_ = 0;
    setg(block_, block_, block_);
    return pos_type(0);
  }
  pos_type seekpos(pos_type, std::ios_base::openmode) override {
    return seekoff(0, std::ios_base::beg, std::ios_base::in);
  }

 private:
  size_t size_;
  size_t position_ = 0;
  char block_[1 << 16];
};

TEST(BadInput, AHundredMegabyteLine) {
  const size_t size = size_t(100) << 20;
  LongLine text(size);
  std::istream input(&text);
  const CsvFormatGuess guess = guessCsvDefinition(input);
  EXPECT_EQ(guess.definition.delimiter, ',');
  CsvRowStore rows;
  CsvLineParser parser;
  const FieldCountHistogram histogram = parser.readCsv(input, rows, guess.definition, 0, true);
  ASSERT_EQ(rows.rowCount(), 1);
  // The view is as long as the line, so a field boundary takes as much room in the store as the
  // comma it replaces.
  EXPECT_EQ(rows.rowView(0).size(), size);
  // Commas stand at 0, 97, 194 and so on, which is the size divided by 97 and rounded up:
  // 104857600 bytes hold 1081007 commas, hence one record of 1081008 fields.
  EXPECT_EQ(histogram, FieldCountHistogram({{static_cast<int>((size + 96) / 97) + 1, 1}}));
}
}  // namespace
