// Every format the program writes must read back to the cells it was given.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/read_back.h"
#include "table/csv_table.h"
#include "table/file_test_helpers.h"
#include "table/read/csv_reader.h"
#include "table/small_tables.h"
#include "text/encoding.h"
#include "text/hex_text.h"

namespace {
// Besides single characters the list holds pairs that steer quoting, such as a doubled quote or a
// backslash before a quote. Pieces drawn side by side form more of them.
const std::vector<std::string> kAsciiPieces = {"a", "Z",  "0",    "7",  " ",    ",",  ";",  "\t",   "|", ":",
                                               "*", "\"", "\"\"", "\\", "\\\"", "\r", "\n", "\r\n", "-", "."};
const std::vector<std::string> kLatin1Pieces = {"\xC3\xA9", "\xC3\x9F", "\xC3\xBF", "\xC2\xA0"};
const std::vector<std::string> kWindows1252Pieces = {"\xE2\x82\xAC", "\xC5\xA0", "\xE2\x84\xA2"};
// A three-byte and a four-byte sequence; in UTF-16 the four-byte one takes two code units.
const std::vector<std::string> kWiderPieces = {"\xE4\xB8\xAD", "\xF0\x9F\x98\x80"};

// The characters a cell may hold in a file of this encoding.
std::vector<std::string> piecesFor(int32_t encoding) {
  std::vector<std::string> pieces = kAsciiPieces;
  pieces.insert(pieces.end(), kLatin1Pieces.begin(), kLatin1Pieces.end());
  // The choice grows with what the encoding can hold: 24 pieces for Latin-1, 27 for Windows-1252
  // and 29 for the Unicode encodings. A character the encoding lacks could not come back as
  // itself.
  if (encoding != kEncodingLatin1) pieces.insert(pieces.end(), kWindows1252Pieces.begin(), kWindows1252Pieces.end());
  if (encoding != kEncodingLatin1 && encoding != kEncodingWindows1252) {
    pieces.insert(pieces.end(), kWiderPieces.begin(), kWiderPieces.end());
  }
  return pieces;
}

Rows readBack(const std::string& bytes, CsvDefinition definition) {
  // A UTF-16 file is read from its third byte on, so that its two-byte mark does not end up in the
  // first cell. The definition is a copy, so the caller's stays as it was.
  definition.skipBytes = isUtf16(definition.encoding) ? 2 : 0;
  std::istringstream input(bytes);
  CsvRowStore store;
  CsvLineParser().readCsv(input, store, definition, 0, true);
  Rows rows;
  for (int r = 0; r < store.rowCount(); ++r) rows.push_back(store.getRowCells(r));
  return rows;
}

std::vector<CsvDefinition> everyDefinition() {
  // 5 encodings, 6 delimiters, 3 quotings and 2 escapes make 180 definitions. Their order is
  // fixed, which matters to the tests that draw from one generator across all of them: another
  // order would pair the definitions with other cells.
  std::vector<CsvDefinition> definitions;
  for (int32_t encoding : {kEncodingUtf8, kEncodingUtf16Le, kEncodingUtf16Be, kEncodingLatin1, kEncodingWindows1252}) {
    for (char delimiter : {',', ';', '\t', '|', ':', '*'}) {
      for (int32_t quoting : {kQuoteWhenNeeded, kQuoteAllFields, kQuoteAllStrings}) {
        for (char escape : {'"', '\\'}) {
          CsvDefinition definition;
          definition.encoding = encoding;
          definition.delimiter = delimiter;
          definition.quoting = quoting;
          definition.escape = escape;
          definitions.push_back(definition);
        }
      }
    }
  }
  return definitions;
}

std::string describe(const CsvDefinition& definition) {
  return "encoding " + std::to_string(definition.encoding) + ", delimiter " +
         std::to_string(static_cast<int>(definition.delimiter)) + ", quoting " + std::to_string(definition.quoting) +
         ", escape " + std::string(1, definition.escape);
}
}  // namespace

TEST(RoundTrip, EveryDefinitionReadsBackTheCellsItWrote) {
  // The fixed seed makes every run draw the same cells, so a failure can be repeated. Taking
  // remainders of the raw numbers keeps this true across standard libraries, which the library's
  // distributions would not promise.
  std::mt19937 random(1709);
  ScratchFolder folder;
  const std::string path = folder.file("table.csv");
  for (const CsvDefinition& definition : everyDefinition()) {
    const std::vector<std::string> pieces = piecesFor(definition.encoding);
    const auto cellText = [&] {
      std::string cell;
      // The count is drawn once, before the loop: 0 to 4 pieces, so about one cell in five is
      // empty.
      for (size_t n = random() % 5; n > 0; --n) cell += pieces[random() % pieces.size()];
      return cell;
    };
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(describe(definition) + ", round " + std::to_string(round));
      const int rows = 1 + static_cast<int>(random() % 12);
      const int columns = 1 + static_cast<int>(random() % 4);
      CsvTable table(rows, columns);
      table.setDefinition(definition);
      Rows expected;
      // Only the second of the three rounds writes a header. The reader gets no hint of it, so the
      // names are expected back as an ordinary first row, ahead of the data.
      if (round == 1) {
        table.hasHeader = true;
        table.headerNames.clear();
        for (int c = 0; c < columns; ++c) table.headerNames.push_back(cellText());
        expected.push_back({});
        for (const auto& name : table.headerNames) expected.back().push_back(asReadBack(name, definition.encoding));
      }
      for (int r = 0; r < rows; ++r) {
        expected.push_back({});
        for (int c = 0; c < columns; ++c) {
          const std::string cell = cellText();
          table.setCell(cell, r, c);
          // The expected cell passes through asReadBack together with the encoding, so the
          // comparison is with what a read gives for this cell, not with the raw text.
          expected.back().push_back(asReadBack(cell, definition.encoding));
        }
      }
      // Every round writes to the same path. After a failed save the file could still hold the
      // previous round's table, so the test stops here instead of comparing old bytes.
      ASSERT_EQ(table.saveCsv(path, nullptr, nullptr, false, -1, -1), 0);
      EXPECT_EQ(readBack(readWholeFile(path), definition), expected);
    }
  }
}

// The table has one column, so a cell that is not protected shows up as an extra column or row.
// One cell contains all six delimiters and is therefore awkward under every definition, and the
// empty cell must still come back as a row of its own.
TEST(RoundTrip, AwkwardCellsReadBackUnchanged) {
  // Cells at the edges of the quoting rules, each through every definition.
  const std::vector<std::string> cells = {"",
                                          " ",
                                          " lead",
                                          "trail ",
                                          "\"",
                                          "\"\"",
                                          "\"quoted\"",
                                          "a\"b",
                                          "\\",
                                          "C:\\temp",
                                          "end\\",
                                          "\\\"",
                                          "\\\\\"",
                                          "a\nb",
                                          "\n",
                                          "12",
                                          "-3",
                                          "007",
                                          "a,b;c\td|e:f*g",
                                          "x\"\ny",
                                          "\xC3\xA9t\xC3\xA9"};
  for (const CsvDefinition& definition : everyDefinition()) {
    SCOPED_TRACE(describe(definition));
    CsvTable table = columnTable(cells);
    table.setDefinition(definition);
    ScratchFolder folder;
    ASSERT_EQ(table.saveCsv(folder.file("t.csv"), nullptr, nullptr, false, -1, -1), 0);
    // The expectation is taken from the table, not from the list above, so it is the stored cells
    // that must survive the trip.
    EXPECT_EQ(readBack(readWholeFile(folder.file("t.csv")), definition), rowsOf(table));
  }
}

namespace {
// Bytes of every kind a cell could be handed: ASCII with the characters
// that steer quoting, valid sequences, and the pieces of broken ones
// (overlong leads, surrogates, cut sequences, the row separator 0xFA).
std::string arbitraryCell(std::mt19937& random) {
  // The length is given because the literal starts with a zero byte; without it the string would
  // be empty and the remainder below would divide by zero. The 15 bytes include the literal's own
  // end, so zero is drawn twice as often as the others.
  static const std::string steering = std::string("\0\n\r\",;\t|:*\\ a7", 15);
  static const std::vector<std::string> pieces = {
      "\xC0\xAC", "\xC0\x8A",     "\xC0\xA2",         "\xE0\x80\xAC", "\xED\xA0\x80", "\xF4\x90\x80\x80",
      "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xC2\x85",     "\xFA",         "\xFF",
      "\x80",     "\xE2\x82"};
  std::string cell;
  // Up to six picks, each from one of three sources with equal chance. Neighbouring picks can
  // join: a cut sequence followed by a fitting random byte becomes a whole character.
  for (size_t n = random() % 7; n > 0; --n) {
    switch (random() % 3) {
      case 0:
        cell += steering[random() % steering.size()];
        break;
      case 1:
        cell += pieces[random() % pieces.size()];
        break;
      default:
        cell += static_cast<char>(random() % 256);
        break;
    }
  }
  return cell;
}
}  // namespace

TEST(RoundTrip, ArbitraryBytesInCellsKeepEveryRowsCellCount) {
  // Guards against cells splitting on save: overlong forms were converted to
  // delimiters and line ends after quoting was decided, and a 0xFA byte
  // entered a cell as a field boundary.
  std::mt19937 random(4711);
  ScratchFolder folder;
  const std::string path = folder.file("table.csv");
  for (const CsvDefinition& definition : everyDefinition()) {
    for (int round = 0; round < 4; ++round) {
      SCOPED_TRACE(describe(definition) + ", round " + std::to_string(round));
      const int rows = 1 + static_cast<int>(random() % 6);
      const int columns = 1 + static_cast<int>(random() % 4);
      CsvTable table(rows, columns);
      table.setDefinition(definition);
      for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) table.setCell(arbitraryCell(random), r, c);
      }
      // Built after the cells were set and from what the table then holds, because the table need
      // not keep arbitrary bytes as they were handed over.
      Rows expected;
      for (int r = 0; r < rows; ++r) {
        expected.push_back({});
        for (const std::string& cell : table.getRowCells(r)) {
          expected.back().push_back(readBackOfStored(cell, definition.encoding));
        }
      }
      ASSERT_EQ(table.saveCsv(path, nullptr, nullptr, false, -1, -1), 0);
      const Rows read = readBack(readWholeFile(path), definition);
      // The sizes must agree before the loop, so that a row number in its messages means the same
      // row on both sides.
      ASSERT_EQ(read.size(), expected.size());
      for (size_t r = 0; r < read.size(); ++r) EXPECT_EQ(read[r].size(), static_cast<size_t>(columns)) << "row " << r;
      EXPECT_EQ(read, expected);
    }
  }
}

TEST(RoundTrip, LinesOfBrokenTextKeepTheirCellCount) {
  // Guards against quoting decided on bytes that the conversion then turns
  // into others: the line form (the clipboard's) takes any bytes.
  std::mt19937 random(1213);
  for (const CsvDefinition& definition : everyDefinition()) {
    for (int round = 0; round < 8; ++round) {
      std::vector<std::string> cells;
      for (size_t n = 1 + random() % 5; n > 0; --n) cells.push_back(arbitraryCell(random));
      std::string shown;
      // The cells are shown in hex because their bytes may be unprintable or not valid text.
      for (const auto& cell : cells) shown += hex(cell) + " | ";
      SCOPED_TRACE(describe(definition) + ": " + shown);
      // The order matters: the cells are joined and quoted first, and the whole line, break
      // included, is converted afterwards. A byte that turned into a delimiter in the second step
      // would come too late to be quoted.
      const std::string line = CsvTable::joinCsvLine(cells, definition) + definition.lineBreak;
      CsvDefinition reading = definition;
      // The bytes come straight from the conversion and not from a saved file, so nothing is
      // skipped, for UTF-16 either.
      reading.skipBytes = 0;
      std::istringstream input(CsvTable::encodeForOutput(line, definition.encoding));
      CsvRowStore store;
      // Read without padding, so that a missing field is not filled up and hidden from the count.
      CsvLineParser().readCsv(input, store, reading, 0, false);
      // A second row would mean that a line end inside a cell was left unquoted. With no row at
      // all, the next line would ask for a row that does not exist.
      ASSERT_EQ(store.rowCount(), 1);
      // Only the number of fields is compared, since broken bytes may come back as other
      // characters.
      EXPECT_EQ(store.getRowFields(0).size(), cells.size());
    }
  }
}
