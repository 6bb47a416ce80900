// Plain-text find, match and replace, byte for byte or after case folding.
#include <gtest/gtest.h>

#include <string>

#include "search_test_support.h"
#include "table/csv_table.h"
#include "table/small_tables.h"
#include "text/hex_text.h"

namespace {

TEST(PlainSearch, CellMatchesBySubstring) {
  const MatchCase cases[] = {
      {"substring", "Hello World", "lo W", true, true},
      {"other case, case sensitive", "Hello", "hello", true, false},
      {"other case, ignored", "Hello", "hELLO", false, true},
      {"sharp s against capitals",
       "Stra\xC3\x9F"
       "e",
       "STRASSE", false, true},
      {"capital sharp s against small",
       "STRA\xE1\xBA\x9E"
       "E",
       "strasse", false, true},
      {"umlaut capitals against small", "\xC3\x84RGER", "\xC3\xA4rger", false, true},
      {"umlaut needle, capital sharp s in the cell",
       "GR\xC3\x96\xE1\xBA\x9E"
       "E",
       "gr\xC3\xB6\xC3\x9F"
       "e",
       false, true},
      {"umlaut needle whose ASCII part is missing", "Z\xC3\xBCrich", "Z\xC3\x9CRICHX", false, false},
      {"needle without ASCII", "\xCE\x91\xCE\x98\xCE\x97\xCE\x9D\xCE\x91", "\xCE\xB1\xCE\xB8\xCE\xB7", false, true},
      {"dotted capital I folds with its dot", "\xC4\xB0stanbul", "\xC4\xB0STANBUL", false, true},
      {"dotted capital I is no plain i", "\xC4\xB0stanbul", "istanbul", false, false},
      {"kelvin sign", "5 \xE2\x84\xAA", "5 k", false, true},
      {"ligature",
       "\xEF\xAC\x83"
       "x",
       "FFIX", false, true},
      {"empty pattern matches everything", "abc", "", true, true},
      {"empty pattern matches an empty cell", "", "", false, true},
      {"pattern longer than the cell", "ab", "abc", true, false},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CsvTable table = tableOf({{"other", c.cell}});
    EXPECT_EQ(table.cellMatches(c.pattern, 0, 1, c.caseSensitive, false), c.matches);
    // The same case goes through findNext on a copy. The area holds column 1 alone, so the
    // neighbouring cell cannot supply a hit, not even for the empty pattern.
    CsvTable searched = table;
    const FindResult hit = searched.findNext(c.pattern, 0, 0, SearchArea{0, 1, 0, 1}, c.caseSensitive, false);
    EXPECT_EQ(hit.found(), c.matches);
  }
}

// The whole row is searched first; a needle across two cells must still fail.
TEST(PlainSearch, NeedleAcrossTwoCellsDoesNotMatch) {
  // The needles join the end of one cell to the start of the next, once directly and once with a
  // byte 0xFA between. The literal is split after \xFA because c is a hex digit and would be read
  // into the escape.
  CsvTable table = tableOf({{"ab", "cd"}});
  for (const bool caseSensitive : {true, false}) {
    SCOPED_TRACE(caseSensitive);
    EXPECT_FALSE(table.cellMatches("bc", 0, 0, caseSensitive, false));
    EXPECT_FALSE(
        table.cellMatches("b\xFA"
                          "c",
                          0, 0, caseSensitive, false));
    EXPECT_FALSE(table
                     .findNext("b\xFA"
                               "c",
                               0, 0, wholeTable(table), caseSensitive, false)
                     .found());
  }
}

TEST(PlainSearch, FindsInTheRightColumnOfAMatchingRow) {
  CsvTable table = tableOf({{"x", "y", "z"}, {"needle", "hay", "NEEDLE"}, {"a", "b", "c"}});
  // With case respected, the small needle in column 0 is passed over and the hit is column 2.
  // Ignoring case, column 0 comes first.
  FindResult hit = table.findNext("NEEDLE", 0, 0, wholeTable(table), true, false);
  EXPECT_EQ(Cell(hit.row, hit.column), Cell(1, 2));
  hit = table.findNext("NEEDLE", 0, 0, wholeTable(table), false, false);
  EXPECT_EQ(Cell(hit.row, hit.column), Cell(1, 0));
  // The start cell itself is not tried again: it matches, yet the search goes on to column 2.
  // Passing the last hit as the start therefore moves forward.
  hit = table.findNext("needle", 1, 0, wholeTable(table), false, false);
  EXPECT_EQ(Cell(hit.row, hit.column), Cell(1, 2));
  hit = table.findNext("needle", 1, 0, SearchArea{0, 1, 2, 1}, false, false);
  EXPECT_FALSE(hit.found()) << "the area leaves out both needles";
}

// Cells of a table whose columns were moved under an undo snapshot.
TEST(PlainSearch, FindsThroughAMovedColumnLayout) {
  CsvTable table = tableOf({{"a", "b", "c"}, {"d", "e", "f"}});
  // The snapshot must keep the old layout while the table changes. Moving column 0 one place to
  // the right gives b, a, c, and deleting column 2 leaves b, a.
  const CsvRowStore snapshot = table.rowStore();
  table.moveColumns(0, 0, true);
  table.deleteColumns(2, 2);
  ASSERT_EQ(rowsOf(table), (Rows{{"b", "a"}, {"e", "d"}}));
  const FindResult hit = table.findNext("D", 0, 0, wholeTable(table), false, false);
  // The hit is given in the present layout: d stood in column 0 of its row and is now found in
  // column 1.
  EXPECT_EQ(Cell(hit.row, hit.column), Cell(1, 1));
  EXPECT_FALSE(table.findNext("c", 0, 0, wholeTable(table), true, false).found()) << "the deleted column is gone";
  EXPECT_EQ(snapshot.getCell(0, 2), "c");
}

TEST(PlainSearch, ReplaceInText) {
  const ReplaceCase cases[] = {
      {"every occurrence by nothing", "a", "", "aaa", true, "", 3},
      {"replacement holding the search", "a", "baa", "a", true, "baa", 1},
      {"inserted text is not searched again", "a", "aa", "aa", true, "aaaa", 2},
      {"neighbouring occurrences", "ab", "x", "ababab", true, "xxx", 3},
      {"no overlap", "aa", "b", "aaa", true, "ba", 1},
      {"case sensitive leaves other case", "A", "b", "aA", true, "ab", 1},
      {"ignoring case", "A", "b", "aA", false, "bb", 2},
      {"empty search text ends and replaces nothing", "", "x", "abc", true, "abc", 0},
      {"empty search text ignoring case", "", "x", "abc", false, "abc", 0},
      {"no occurrence", "z", "y", "abc", false, "abc", 0},
      {"sharp s by its folding", "STRASSE", "road",
       "Die Stra\xC3\x9F"
       "e!",
       false, "Die road!", 1},
      {"after a dotted capital I", "X", "y", "\xC4\xB0x\xC4\xB0x", false, "\xC4\xB0y\xC4\xB0y", 2},
      {"dotted capital I itself", "\xC4\xB0", "I",
       "a\xC4\xB0"
       "b",
       false, "aIb", 1},
      {"after a capital sharp s", "x", "y",
       "\xE1\xBA\x9E"
       "X",
       false,
       "\xE1\xBA\x9E"
       "y",
       1},
      {"kelvin sign folding shorter", "KX", "z", "1\xE2\x84\xAAx2", false, "1z2", 1},
      {"after a kelvin sign", "x", "z",
       "\xE2\x84\xAA"
       "x",
       false,
       "\xE2\x84\xAA"
       "z",
       1},
      {"half of a sharp s is not replaced", "s", "t", "\xC3\x9F", false, "\xC3\x9F", 0},
      {"sharp s whole", "ss", "t",
       "a\xC3\x9F"
       "b",
       false, "atb", 1},
      {"ligature whole", "FFI", "-",
       "o\xEF\xAC\x83"
       "ce",
       false, "o-ce", 1},
      {"part of a ligature is not replaced", "fi", "-", "\xEF\xAC\x83", false, "\xEF\xAC\x83", 0},
      {"emoji", "\xF0\x9F\x98\x80", ":)",
       "a\xF0\x9F\x98\x80"
       "b",
       false, "a:)b", 1},
      {"nul byte", std::string("\0", 1), "0", std::string("a\0b", 3), true, "a0b", 1},
  };
  expectReplacements(cases, false);
}

TEST(PlainSearch, ReplaceInCellWritesOnlyChangedCells) {
  CsvTable table = tableOf({{"aXa", "b"}});
  const CsvRowStore before = table.rowStore();
  EXPECT_EQ(table.replaceInCell(0, 1, "x", "y", false, false), 0);
  // Equal data pointers show that the row was not copied. A replace without hits must leave the
  // storage shared with the snapshot.
  EXPECT_EQ(table.rowStore().rowView(0).data(), before.rowView(0).data()) << "the row is still shared";
  EXPECT_EQ(table.replaceInCell(0, 0, "x", "-", false, false), 1);
  EXPECT_EQ(rowsOf(table), (Rows{{"a-a", "b"}}));
  // A cell outside the table counts as no replacement, and no row or column is added to make room
  // for it.
  EXPECT_EQ(table.replaceInCell(5, 5, "", "x", true, false), 0) << "outside the table";
}

TEST(PlainSearch, ReplacementThatIsNoUtf8EntersRepaired) {
  CsvTable table = tableOf({{"abc"}});
  // Neither byte is valid UTF-8 here: 0xFA never occurs in it, and 0xC3 lacks its continuation
  // byte. Each becomes its own U+FFFD, so six bytes stand between a and c.
  EXPECT_EQ(table.replaceInCell(0, 0, "b", "\xFA\xC3", true, false), 1);
  EXPECT_EQ(hex(table.getCell(0, 0)), hex("a\xEF\xBF\xBD\xEF\xBF\xBD"
                                          "c"));
  // The inserted 0xFA must not reach the row as a raw byte or alter the number of columns.
  EXPECT_EQ(table.columnCount(), 1);
}

TEST(PlainSearch, FindColumnByHeader) {
  CsvTable table = tableOf({{"1", "Ann", "Lee", "x"}});
  table.headerNames = {"Id", "First Name", "Surname",
                       "Stra\xC3\x9F"
                       "e"};
  // The search takes the first header from startCol on that contains the name after folding. NAME
  // finds First Name in column 1 from 0, but Surname in column 2 from 2. Start 4 is past the four
  // headers and gives -1, while -2 acts like 0.
  const struct {
    const char* name;
    const char* lookedFor;
    int startCol;
    int column;
  } cases[] = {
      {"case ignored", "NAME", 0, 1},
      {"from a later column", "NAME", 2, 2},
      {"no header holds it", "phone", 0, -1},
      {"empty name matches the first column tried", "", 1, 1},
      {"start past the names", "Id", 4, -1},
      {"folded header", "STRASSE", 0, 3},
      {"negative start reads from the first", "id", -2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(table.findColumnByHeader(c.lookedFor, c.startCol), c.column);
  }
}

}  // namespace
