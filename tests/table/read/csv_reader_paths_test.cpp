// The block read, on one thread and on many, and the line-by-line read give
// the same rows, histogram and column count on generated input rich in
// quotes, delimiters, line ends, NUL bytes, invalid UTF-8 and broken
// surrogates; on many threads with pieces so small that their edges fall
// inside quoted fields, CR LF pairs and multi-byte characters.
#include <gtest/gtest.h>

#include <random>

#include "table/reader_support.h"

namespace {
// Drawing whole pieces makes doubled quotes, CR LF pairs and multi-byte characters frequent. Some
// entries are invalid UTF-8 alone but can join with a neighbour: "\xC3" followed by "\x80" is a
// valid character. The NUL needs the counted constructor, as a literal would give an empty string.
const std::vector<std::string> kByteAlphabet = {"a",
                                                "b",
                                                "xyz",
                                                ",",
                                                ";",
                                                "\t",
                                                "|",
                                                "\"",
                                                "\"\"",
                                                "\\",
                                                "\n",
                                                "\r",
                                                "\r\n",
                                                std::string(1, '\0'),
                                                " ",
                                                "\xC3\xA9",
                                                "\xE2\x82\xAC",
                                                "\xFF",
                                                "\xC3",
                                                "\xFA",
                                                "\x80",
                                                "\xED\xA0\x80",
                                                "\xF0\x9F\x98\x80"};
// One high and two low surrogates among plain units, so that random neighbours form proper pairs
// as well as broken ones.
const std::vector<uint16_t> kUnitAlphabet = {'a',    ',',    ';',    '"',    '\\',   '\n',  '\r',
                                             0x00E9, 0x0000, 0xD83D, 0xDE00, 0xDC00, 0x4E00};

// The size counts alphabet entries, not bytes; an entry is one to four bytes long.
std::string randomBytes(std::mt19937& random, size_t pieces) {
  std::string text;
  std::uniform_int_distribution<size_t> pick(0, kByteAlphabet.size() - 1);
  for (size_t i = 0; i < pieces; ++i) text += kByteAlphabet[pick(random)];
  return text;
}

std::string randomUtf16(std::mt19937& random, size_t units, bool bigEndian) {
  std::string bytes;
  std::uniform_int_distribution<size_t> pick(0, kUnitAlphabet.size() - 1);
  for (size_t i = 0; i < units; ++i) {
    const uint16_t unit = kUnitAlphabet[pick(random)];
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  // In about a quarter of the texts an odd byte is left over at the end.
  if (random() % 4 == 0) bytes.push_back('a');  // a cut last unit
  return bytes;
}

// Four delimiters times two escapes give eight definitions; the UTF-16 test picks one by a number
// below 8 and depends on that count.
std::vector<CsvDefinition> definitions() {
  std::vector<CsvDefinition> list;
  for (char delimiter : {',', ';', '\t', '|'})
    for (char escape : {'"', '\\'}) list.push_back(definitionWith(delimiter, escape));
  return list;
}

// The line-by-line read is the reference for the two other paths. A failed ASSERT leaves only this
// helper, so the calling loop goes on to its next sample. The default piece of 3 bytes is shorter
// than most quoted fields, so they get split.
void expectSameReads(const std::string& bytes, const CsvDefinition& definition, int maxRecords, bool padRows,
                     const std::string& label, size_t pieceBytes = 3) {
  const ReadResult lines = readText(bytes, definition, maxRecords, padRows, ReadPath::kLineByLine);
  for (const ReadPath path : {ReadPath::kBlocks, ReadPath::kOnWorkers}) {
    const ReadResult read = readText(bytes, definition, maxRecords, padRows, path, 5, pieceBytes);
    ASSERT_EQ(read.rows, lines.rows) << label << " (" << readPathName(path) << ")";
    ASSERT_EQ(read.histogram, lines.histogram) << label << " (" << readPathName(path) << ")";
    ASSERT_EQ(read.columnCount, lines.columnCount) << label << " (" << readPathName(path) << ")";
  }
}

TEST(ReadPaths, AgreeOnGeneratedByteText) {
  // With a fixed seed, the sample number in a failure's label leads back to the same input. The
  // draws share one sequence: adding or removing one changes the samples after it.
  std::mt19937 random(20240611);
  const int32_t encodings[] = {kEncodingUtf8, kEncodingLatin1, kEncodingWindows1252, kEncodingPassThrough,
                               kEncodingNone};
  for (int sample = 0; sample < 300; ++sample) {
    const std::string bytes = randomBytes(random, random() % 200);
    for (const CsvDefinition& base : definitions()) {
      CsvDefinition definition = base;
      definition.encoding = encodings[random() % 5];
      // Skipping one or two bytes may start the read inside a multi-byte character or between CR
      // and LF.
      definition.skipBytes = static_cast<int32_t>(random() % 3);
      // A third of the reads stop after 3 records, where the paths must cut at the same place; 0
      // means no limit.
      const int maxRecords = random() % 3 == 0 ? 3 : 0;
      const bool padRows = random() % 2 == 0;
      expectSameReads(bytes, definition, maxRecords, padRows,
                      "sample " + std::to_string(sample) + " encoding " + std::to_string(definition.encoding),
                      1 + random() % 24);
    }
  }
}

TEST(ReadPaths, AgreeOnGeneratedUtf16Text) {
  std::mt19937 random(7);
  for (int sample = 0; sample < 300; ++sample) {
    const bool bigEndian = sample % 2 == 1;
    const std::string bytes = randomUtf16(random, random() % 120, bigEndian);
    CsvDefinition definition = definitions()[random() % 8];
    definition.encoding = bigEndian ? kEncodingUtf16Be : kEncodingUtf16Le;
    // A skip of 1 makes each unit out of the second byte of one generated unit and the first byte
    // of the next.
    definition.skipBytes = static_cast<int32_t>(random() % 3);
    expectSameReads(bytes, definition, 0, random() % 2 == 0, "sample " + std::to_string(sample), 1 + random() % 24);
  }
}

// Lines and quoted fields that cross the reader's 1 MiB blocks, with a CR LF
// and a NUL byte placed on each side of a block boundary.
TEST(ReadPaths, AgreeAcrossBlockBoundaries) {
  std::mt19937 random(99);
  const size_t block = size_t(1) << 20;
  const std::vector<std::string> seams = {"\r\n", "\r\r", std::string("\0\n", 2), "\"\"", ",\""};
  for (const std::string& seam : seams) {
    for (size_t shift = 0; shift < 3; ++shift) {
      std::string text = randomBytes(random, 300000);
      // 300000 entries average about 456000 bytes, well short of 1 MiB. The text is therefore
      // filled up with 'q' past the boundary, and the seam normally stands in plain text.
      text.resize(block + 4096, 'q');
      // For a two-byte seam, shift 0 ends it just before the boundary, shift 1 puts one byte on
      // each side and shift 2 starts it right after. The replacement is as long as what it
      // replaces, so nothing else moves.
      text.replace(block - 2 + shift, seam.size(), seam);
      expectSameReads(text, CsvDefinition(), 0, true, "seam at shift " + std::to_string(shift), 4099);
    }
  }
  // As many units as a block has bytes make about 2 MiB, so this text crosses a block boundary
  // too.
  std::string units = randomUtf16(random, block, false);
  for (int32_t skip : {0, 1, 2}) {
    expectSameReads(units, definitionWith(',', '"', kEncodingUtf16Le, skip), 0, true,
                    "UTF-16 skip " + std::to_string(skip), 4099);
  }
}

TEST(ReadPaths, AgreeWhenRecordsGrowWiderAndNarrower) {
  std::string text;
  // The widest record, with 9 fields, comes second to last. Padding must therefore widen rows
  // already stored as well as the one after it, and without padding the rows must keep their own
  // widths.
  for (int width : {1, 3, 2, 7, 1, 7, 9, 4}) {
    for (int field = 0; field < width; ++field) text += (field ? "," : "") + std::to_string(field);
    text += "\n";
  }
  for (bool padRows : {true, false}) expectSameReads(text, CsvDefinition(), 0, padRows, "widths");
}
}  // namespace
