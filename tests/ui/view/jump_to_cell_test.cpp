// gtest first: toolkit headers pull in X11 macros (None, Bool).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/support/saving_test_support.h"
#include "ui/support/table_command_support.h"
#include "ui/view/header_row_switch.h"
#include "ui/view/jump_to_cell.h"

namespace {

// Checks how a typed target becomes a cell, first by calling jumpTarget on bare tables, then by
// running the whole command on document windows. The bare cases pass a text and a selected cell
// and compare the returned row and column. The window cases script the dialog answers, run the
// command until its dialogs are gone and read the grid's selection back. Typed numbers count from
// 1 while the expected cells count from 0, so "12:3" means row 11, column 2.
struct Entry {
  const char* name;
  std::string text;
  int row, col;  // the target; the selected cell is row 4, column 3
};

// 20 rows of 6 columns, without a header row.
CsvTable plainTable() {
  CsvTable table(20, 6);
  return table;
}

// 20 rows under the header names Name, City, Zip, İlçe, Straße.
CsvTable namedTable() {
  CsvTable table(20, 5);
  // The literals are split before each "e" because it is a hex digit: unsplit, it would be read as
  // part of the escape in front of it.
  table.headerNames = {"Name", "City", "Zip",
                       "\xC4\xB0l\xC3\xA7"
                       "e",
                       "Stra\xC3\x9F"
                       "e"};
  table.setHasHeaderRow(true);
  return table;
}

// An expected row 4 or column 3 stands for a part that was kept from the selected cell.
void expectTargets(const CsvTable& table, const std::vector<Entry>& entries) {
  for (const Entry& e : entries) {
    const CellTarget target = jumpTarget(e.text, table, 4, 3);
    EXPECT_EQ(target.row, e.row) << e.name;
    EXPECT_EQ(target.col, e.col) << e.name;
  }
}

}  // namespace

// Row and column are resolved separately: a part that gives no usable number keeps its coordinate
// while the other still moves, so "abc:2" gives row 4, column 1. The row is not compared with the
// table's 20 rows here; the command itself reports a row that is too large.
TEST(JumpTarget, NumbersAndLettersWithoutAHeaderRow) {
  expectTargets(plainTable(), {
                                  {"a row alone keeps the column", "12", 11, 3},
                                  {"row and column number", "12:3", 11, 2},
                                  {"row and column letters", "12:C", 11, 2},
                                  {"small letters are no column", "12:c", 11, 3},
                                  {"row 0 keeps the row", "0:2", 4, 1},
                                  {"an empty entry keeps the cell", "", 4, 3},
                                  {"nothing after the colon", "7:", 6, 3},
                                  {"leading blanks and a sign", " \t+12: 2", 11, 1},
                                  {"digits up to the first other character", "12abc:5x", 11, 4},
                                  {"a negative row keeps the row", "-3", 4, 3},
                                  {"column 0 keeps the column", "1:0", 0, 3},
                                  {"a negative column keeps the column", "1:-2", 0, 3},
                                  {"text is no row", "abc:2", 4, 1},
                                  {"only the first colon splits", "2:3:4", 1, 2},
                                  {"the last column", "1:6", 0, 5},
                                  {"letters of the last column", "1:F", 0, 5},
                                  {"the largest int row is not refused here", "2147483647", 2147483646, 3},
                              });
}

// 4294967297 is 2^32 + 1: cut to 32 bits it would pass for row 1 and give index 0 instead of the
// kept 4. G is the seventh letter, one past the six columns.
TEST(JumpTarget, ColumnsPastTheTableAndOverflowsKeepTheSelection) {
  expectTargets(plainTable(), {
                                  {"a column number past the last", "2:7", 1, 3},
                                  {"letters past the last column", "2:G", 1, 3},
                                  {"a huge column number", "2:2147483647", 1, 3},
                                  // Guards against int overflow turning a long number into a column.
                                  {"a column number beyond int", "2:99999999999", 1, 3},
                                  {"letters beyond int", "2:ZZZZZZZZ", 1, 3},
                                  {"a row number beyond int", "4294967297:2", 4, 1},
                                  {"the smallest int row", "-2147483648", 4, 3},
                                  {"a row just beyond int", "2147483648", 4, 3},
                                  {"a column of many digits", "2:" + std::string(400, '9'), 1, 3},
                              });
}

// With a header row the part after the colon is searched for in the names, even when it is a
// number: "3:2" keeps column 3 rather than going to index 1. "3:e" stops at Name, although Straße
// contains an e too.
TEST(JumpTarget, HeaderNamesAreFoundByPartIgnoringCase) {
  expectTargets(namedTable(), {
                                  {"part of a name", "3:cit", 2, 1},
                                  {"a digit is looked for in the names", "3:2", 2, 3},
                                  {"case is ignored", "3:ZIP", 2, 2},
                                  {"the first match from the left", "3:e", 2, 0},
                                  {"Turkish capital I with dot", "3:i\xCC\x87l", 2, 3},
                                  {"sharp s folds to ss", "3:STRASSE", 2, 4},
                                  {"no match keeps the column", "3:country", 2, 3},
                                  {"letters are a name here", "3:A", 2, 0},
                              });
}

// The kept column is clamped to 0..5: 9 becomes 5, and -1 becomes 0 after the typed 99 has been
// refused.
TEST(JumpTarget, AKeptColumnOutsideTheTableComesBackIntoIt) {
  const CsvTable table = plainTable();
  EXPECT_EQ(jumpTarget("3", table, 4, 9).col, 5);
  EXPECT_EQ(jumpTarget("3:99", table, 4, -1).col, 0);
}

namespace {

// Runs Jump to Cell on the current window, answering the question with
// answer; the titles of the dialogs seen.
std::vector<std::string> jumpAnswering(std::vector<DialogAnswer> answers) {
  // Must exist before the command starts: its timer answers the dialogs from inside the command's
  // own event loop.
  ScriptedDialogs dialogs(answers);
  app.jumpToCell();
  // Also fails when an answer is left over, so a script must match the number of dialogs exactly.
  EXPECT_TRUE(dialogs.allAnswered());
  std::vector<std::string> titles;
  // The question has no message text, so its entry ends at the colon; a warning's entry carries
  // its text after it.
  for (const SeenDialog& seen : dialogs.seen) titles.push_back(seen.title + ":" + seen.text);
  return titles;
}

}  // namespace

TEST(JumpToCell, SelectsTheCellAndScrollsToIt) {
  TestWindows opened;
  CsvWindow& record = documentWith(opened, numberedRows(400, 30), {2, 1, 5, 4});
  // AB is 1 * 26 + 2 = 28, the 28th column, hence index 27; row 300 is index 299.
  const auto titles = jumpAnswering({typeAndPress("300:AB", "Jump")});
  EXPECT_EQ(titles, (std::vector<std::string>{"Jump to Row:"}));
  EXPECT_EQ(record.grid->getSelection(), (std::vector<int>{299, 27, 299, 27}));
  // Lets pending events and redraws run before the visible range is read.
  Fl::check();
  int top = 0, bottom = 0, left = 0, right = 0;
  record.grid->visible_cells(top, bottom, left, right);
  EXPECT_TRUE(top <= 299 && 299 <= bottom) << top << ".." << bottom;
  EXPECT_TRUE(left <= 27 && 27 <= right) << left << ".." << right;
  EXPECT_NE(record.statusText.find("AB300"), std::string::npos) << record.statusText;
  EXPECT_FALSE(record.isModified());
  EXPECT_FALSE(record.canUndo());
}

TEST(JumpToCell, ARowOutsideTheTableIsReportedAndChangesNothing) {
  struct Case {
    const char* name;
    std::vector<DialogAnswer> answers;
    std::vector<std::string> titles;
  };
  // With ten rows the last index is 9, so "11" is the first row refused. A refused row brings a
  // second dialog that needs its own answer, while closing the question ends the command without a
  // warning.
  const std::vector<Case> cases = {
      {"one past the last row",
       {typeAndPress("11", "Jump"), press("Okay")},
       {"Jump to Row:", "Warning:Invalid row number!"}},
      {"a row far beyond",
       {typeAndPress("2147483647:2", "Jump"), press("Okay")},
       {"Jump to Row:", "Warning:Invalid row number!"}},
      {"the question closed", {closeBox}, {"Jump to Row:"}},
  };
  for (const Case& c : cases) {
    TestWindows opened;
    CsvWindow& record = documentWith(opened, numberedRows(10, 3), {1, 1, 2, 2});
    EXPECT_EQ(jumpAnswering(c.answers), c.titles) << c.name;
    // The whole block must survive, not just its top left corner.
    EXPECT_EQ(record.grid->getSelection(), (std::vector<int>{1, 1, 2, 2})) << c.name;
  }
}

// An empty entry confirmed with Enter is still a jump: row and column are kept from the corner (3,
// 1), and that single cell replaces the block.
TEST(JumpToCell, EnterWithAnEmptyEntryCollapsesTheSelectionToItsCorner) {
  TestWindows opened;
  CsvWindow& record = documentWith(opened, numberedRows(10, 3), {3, 1, 6, 2});
  jumpAnswering({pressEnter});
  EXPECT_EQ(record.grid->getSelection(), (std::vector<int>{3, 1, 3, 1}));
}

TEST(JumpToCell, UsesHeaderNamesWhenTheTableHasAHeaderRow) {
  TestWindows opened;
  CsvWindow& record = opened.open();
  fillTable(record, {{"Name", "City", "Zip"}, {"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}});
  // The first filled row becomes the header, leaving three data rows, so "3:cit" reaches the last
  // one, index 2.
  switchHeaderRow(record);
  // Starts in column 0, so that column 1 can only come from the matched name.
  record.grid->setSelection(0, 0, 0, 0);
  jumpAnswering({typeAndPress("3:cit", "Jump")});
  EXPECT_EQ(record.grid->getSelection(), (std::vector<int>{2, 1, 2, 1}));
}

TEST(JumpToCell, TheWindowCurrentAtTheStartJumps) {
  TestWindows opened;
  CsvWindow& first = opened.open();
  CsvWindow& second = opened.open();
  fillTable(first, numberedRows(10, 3));
  // Both tables have the same size, so a jump in the wrong window would succeed there and show up
  // as a moved selection.
  fillTable(second, numberedRows(10, 3));
  app.setCurrentWindow(opened.indexOf(first));
  second.grid->setSelection(0, 0, 0, 0);
  // Switches the current window while the question is still open, before the entry is confirmed;
  // the jump must still land in the first window.
  jumpAnswering({[&](Fl_Window* d) {
    app.setCurrentWindow(opened.indexOf(second));
    typeAndPress("8:3", "Jump")(d);
  }});
  EXPECT_EQ(first.grid->getSelection(), (std::vector<int>{7, 2, 7, 2}));
  EXPECT_EQ(second.grid->getSelection(), (std::vector<int>{0, 0, 0, 0}));
}
