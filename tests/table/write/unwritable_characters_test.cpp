/*
 * Compares the count of characters that a one-byte encoding cannot hold with the 0x7F bytes a real
 * save writes, so that the warning and the file agree. countUnwritableCharacters gives the number
 * and the first position for the same choice of rows as a save, and unwritableCharactersText turns
 * that result into a sentence. Cells are UTF-8 throughout; only the encoding in the table's
 * definition decides what counts as unwritable.
 */
#include "table/write/unwritable_characters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "table/csv_table.h"
#include "table/file_test_helpers.h"
#include "table/many_threads.h"
#include "table/small_tables.h"

namespace {
const std::string kGrin = "\xF0\x9F\x98\x80";           // U+1F600, no byte anywhere
const std::string kLiLei = "\xE6\x9D\x8E\xE9\x9B\xB7";  // two Chinese characters
const std::string kEuro = "\xE2\x82\xAC";               // Windows-1252 0x80, not in Latin 1
const std::string kEAcute = "\xC3\xA9";                 // U+00E9, in both
const std::string kC1Control = "\xC2\x85";              // U+0085: its low byte in both

CsvTable tableIn(int32_t encoding, const Rows& rows) {
  CsvTable table = tableOf(rows);
  CsvDefinition definition;
  definition.encoding = encoding;
  table.setDefinition(definition);
  return table;
}

// The bytes 0x7F that a save writes for what the table holds.
int64_t deleteBytesSaved(const CsvTable& table) {
  ScratchFolder folder;
  EXPECT_EQ(table.saveCsv(folder.file("out.csv"), nullptr, nullptr, false, -1, -1), 0);
  const std::string bytes = readWholeFile(folder.file("out.csv"));
  // Counts bytes, not replacements: a cell that itself holds U+007F adds to the number as well.
  return std::count(bytes.begin(), bytes.end(), '\x7F');
}
}  // namespace

TEST(UnwritableCharacters, CountsWhatTheEncodingWritesAs7F) {
  // Guards against characters that Latin 1 or Windows 1252 cannot hold
  // vanishing into 0x7F without a word.
  const Rows rows = {
      {"plain", kEAcute + kC1Control, "\x7F"}, {"x" + kGrin, "y", kLiLei}, {kEuro, "", "z" + kEuro + kGrin}};
  // In Latin 1, row 1 has one emoji and two Chinese characters, and row 2 has two euro signs and
  // one emoji, which makes 6. Windows 1252 has a byte for the euro sign, so 4 remain. The first is
  // in row 1, column 0 both times.
  const struct {
    const char* name;
    int32_t encoding;
    int64_t count;
    int row, column;
  } cases[] = {
      {"Latin 1", kEncodingLatin1, 6, 1, 0},
      {"Windows 1252: the euro sign has a byte", kEncodingWindows1252, 4, 1, 0},
      {"UTF-8 holds everything", kEncodingUtf8, 0, -1, -1},
      {"UTF-16LE holds everything", kEncodingUtf16Le, 0, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CsvTable table = tableIn(c.encoding, rows);
    const UnwritableCharacters found = countUnwritableCharacters(table);
    EXPECT_EQ(found.count, c.count);
    EXPECT_FALSE(found.inHeader);
    EXPECT_EQ(found.row, c.row);
    EXPECT_EQ(found.column, c.column);
    if (c.encoding == kEncodingLatin1 || c.encoding == kEncodingWindows1252) {
      EXPECT_EQ(found.count + 1, deleteBytesSaved(table)) << "the cell that holds U+007F itself adds one";
    }
  }
}

TEST(UnwritableCharacters, CountsOnlyWhatTheWriteWrites) {
  CsvTable table = tableIn(kEncodingLatin1, {{"a", "b"}, {"c", kGrin}, {kLiLei, "d"}, {kEuro, "e"}});
  table.setHasHeaderRow(true);
  // The o with umlaut exists in Latin 1, so the header adds just one, its euro sign.
  table.headerNames = {"name", "K\xC3\xB6ln" + kEuro};
  table.setRowFlag(2, true);
  // The header has 1 and rows 1, 2 and 3 have 1, 2 and 1. Everything is 5, flagged row 2 with the
  // header is 3, and row 3 with the header is 2. The header counts even when the rows are
  // narrowed, and it comes first, with row -1.
  const struct {
    const char* name;
    bool onlyFlagged;
    int firstRow, lastRow;
    int64_t count;
    bool inHeader;
    int row, column;
  } cases[] = {
      {"everything, the header first", false, -1, -1, 5, true, -1, 1},
      {"flagged rows and the header", true, -1, -1, 3, true, -1, 1},
      {"a range past the end", false, 3, 9, 2, true, -1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const UnwritableCharacters found = countUnwritableCharacters(table, c.onlyFlagged, c.firstRow, c.lastRow);
    EXPECT_EQ(found.count, c.count);
    EXPECT_EQ(found.inHeader, c.inHeader);
    EXPECT_EQ(found.column, c.column);
  }
  // With a header that can be written, the first position moves into the rows: from row 2 on there
  // are 2 and 1, and the first is in column 0.
  table.headerNames = {"name", "city"};
  const UnwritableCharacters inRows = countUnwritableCharacters(table, false, 2, -1);
  EXPECT_EQ(inRows.count, 3);
  EXPECT_FALSE(inRows.inHeader);
  EXPECT_EQ(inRows.row, 2);
  EXPECT_EQ(inRows.column, 0);
}

TEST(UnwritableCharacters, WorkersFindTheSameCountAndTheFirstPosition) {
  std::mt19937 random(7);
  const std::vector<std::string> pieces = {"a", "bc ", kEAcute, kEuro, kGrin, kLiLei, kC1Control, "\"", ","};
  Rows rows;
  for (int r = 0; r < 3000; ++r) {
    std::vector<std::string>& row = rows.emplace_back();
    for (int c = 0; c < 4; ++c) {
      std::string cell;
      // The first unwritable character only in row 1234, column 2.
      for (size_t n = random() % 4; n > 0; --n) cell += pieces[random() % (r < 1234 ? 3 : pieces.size())];
      if (r == 1234 && c == 2) cell += kGrin;
      // Overwrites whatever was drawn for columns 0 and 1, which could hold an unwritable
      // character and would move the first position.
      if (r == 1234 && c < 2) cell = "plain";
      row.push_back(cell);
    }
  }
  for (int32_t encoding : {kEncodingLatin1, kEncodingWindows1252}) {
    SCOPED_TRACE(encoding);
    const CsvTable table = tableIn(encoding, rows);
    UnwritableCharacters oneThread;
    {
      OneThread one;
      oneThread = countUnwritableCharacters(table);
    }
    // Stays in force until the end of the loop body, so the save that counts the bytes below runs
    // under it too.
    ManyThreads many(5);
    const UnwritableCharacters parallel = countUnwritableCharacters(table);
    EXPECT_EQ(parallel.count, oneThread.count);
    // Equal without the extra one of the first test, because no piece here contains U+007F.
    EXPECT_EQ(parallel.count, deleteBytesSaved(table));
    EXPECT_EQ(parallel.row, 1234);
    EXPECT_EQ(parallel.column, 2);
    EXPECT_EQ(oneThread.row, 1234);
    EXPECT_EQ(oneThread.column, 2);
  }
}

TEST(UnwritableCharacters, TheSentenceNamesTheCellAsTheStatusLineDoes) {
  CsvTable table = tableIn(kEncodingLatin1, {{"a", "b"}, {"c", kGrin + kLiLei}});
  // Indexes count from 0 and the sentence from 1: row 1, column 1 reads as row 2, column B. The
  // cell holds one emoji and two Chinese characters, hence 3.
  EXPECT_EQ(unwritableCharactersText(table, countUnwritableCharacters(table)),
            "3 character(s) cannot be written in Latin 1 and would be written as the byte 7F (the first in row 2, "
            "column B).");
  // With a header row the column goes by its name instead of its letter, while the row number
  // stays 2.
  table.setHasHeaderRow(true);
  table.headerNames = {"name", "city"};
  table.setDefinition([] {
    CsvDefinition definition;
    definition.encoding = kEncodingWindows1252;
    return definition;
  }());
  EXPECT_EQ(unwritableCharactersText(table, countUnwritableCharacters(table)),
            "3 character(s) cannot be written in Windows 1252 and would be written as the byte 7F (the first in row "
            "2, column city).");
  // Windows 1252 can write the euro sign, so the header adds only the emoji and 3 becomes 4. When
  // the first find is in the header itself, the column goes by its letter again.
  table.headerNames = {"name", kEuro + kGrin};
  EXPECT_EQ(unwritableCharactersText(table, countUnwritableCharacters(table)),
            "4 character(s) cannot be written in Windows 1252 and would be written as the byte 7F (the first in the "
            "header row, column B).");
}
