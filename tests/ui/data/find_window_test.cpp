// gtest first: toolkit headers pull in X11 macros (None, Bool).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ui/app/themes.h"
#include "ui/data/find_window.h"
#include "ui/support/find_window_support.h"
#include "ui/support/table_command_support.h"

namespace {

using Hit = std::pair<int, int>;  // {column, row}
// Stands for "no hit" in lastMatch(). Hits are column first, while selections and table indexes
// are row first, so the two must not be mixed up.
constexpr Hit kNoHit{-1, -1};

const std::vector<std::vector<std::string>> kFruit = {
    {"apple", "pear", "plum"},
    {"fig", "apple pie", "kiwi"},
    {"APPLE", "lime", "apple"},
    {"date", "fig", "melon"},
};

void pressFindNext() { app.findNextButton->do_callback(); }

// The status line starts with prefix (the engine's messages go on).
void expectStatus(const std::string& prefix, const std::string& name) {
  // An empty prefix compares two empty strings and passes with any status, so the cases with ""
  // check the hit alone.
  EXPECT_EQ(findStatus().substr(0, prefix.size()), prefix) << name << ": " << findStatus();
}

// Finding and flagging record nothing in the history and leave no mark.
void expectNothingRecorded(const CsvWindow& record, const std::string& name) {
  EXPECT_TRUE(record.undoHistory.empty()) << name;
  EXPECT_FALSE(record.isModified()) << name;
}

// The search goes row by row, starts after the last hit or else after the selection's first cell,
// and wraps so that the starting cell is tried last. A single selected cell means the whole table.
TEST(FindNext, SearchesTheSelectionOrTheWholeTableFromTheLastHit) {
  struct Case {
    const char* name;
    std::vector<int> selection;  // top, left, bottom, right
    Hit lastHit;
    SearchFields fields;
    Hit expected;
    std::string status;  // a prefix for the engine's messages
  };
  // From cell (0, 0), "apple" is found first inside "apple pie" at column 1, row 1; the "apple" in
  // the start cell would come last. With rows 2 and 3 selected the old hit in row 1 lies outside
  // the area, and "APPLE" is passed over because case counts, which leaves column 2, row 2.
  const std::vector<Case> cases = {
      {"one cell selected: the whole table, from the cell after it", {0, 0, 0, 0}, kNoHit, {"apple"}, {1, 1}, ""},
      {"the start cell comes last", {1, 1, 1, 1}, kNoHit, {"apple pie"}, {1, 1}, ""},
      {"from the last hit, inside a new area", {2, 0, 3, 2}, {1, 1}, {"apple"}, {2, 2}, ""},
      {"case counts unless ignored", {0, 0, 0, 0}, kNoHit, {"Apple"}, kNoHit, "No match found."},
      {"case ignored", {0, 0, 0, 0}, kNoHit, {"Apple", "", true}, {1, 1}, ""},
      {"regular expression", {0, 0, 0, 0}, kNoHit, {"^APP", "", false, true}, {0, 2}, ""},
      // Guards against an unusable expression being reported as "No match found.".
      {"an expression that does not compile", {0, 0, 0, 0}, kNoHit, {"(", "", false, true}, kNoHit, "SyntaxError"},
      {"no hit forgets the last one", {0, 0, 0, 0}, {2, 2}, {"zzz"}, kNoHit, "No match found."},
  };
  for (const Case& c : cases) {
    TestWindows opened;
    CsvWindow& record = documentWith(opened, kFruit, c.selection);
    // Set after the selection and before the search, since it decides where the search begins.
    record.setLastMatch(c.lastHit.first, c.lastHit.second);
    fillSearchFields(c.fields);
    pressFindNext();
    EXPECT_EQ(record.lastMatch(), c.expected) << c.name;
    expectStatus(c.status, c.name);
    expectNothingRecorded(record, c.name);
  }
}

TEST(FindNext, StepsThroughTheHitsAndStartsAgainAfterAMiss) {
  TestWindows opened;
  CsvWindow& record = opened.open();
  fillTable(record, kFruit);
  fillSearchFields({"fig"});
  std::vector<Hit> hits;
  for (int i = 0; i < 3; ++i) {
    pressFindNext();
    hits.push_back(record.lastMatch());
  }
  // Column 0, row 1 and column 1, row 3 are the only cells with "fig", so the third press must
  // return to the first.
  EXPECT_EQ(hits, (std::vector<Hit>{{0, 1}, {1, 3}, {0, 1}})) << "the lap wraps at the table's end";
  fillSearchFields({"zzz"});
  pressFindNext();
  fillSearchFields({"fig"});
  pressFindNext();
  // The last hit before the miss was this same cell. Had the miss kept it, the search would have
  // gone on to column 1, row 3.
  EXPECT_EQ(record.lastMatch(), Hit(0, 1)) << "after a miss the search starts at the selection again";
}

TEST(FindNext, TheHitIsScrolledToAndPaintedInTheGrid) {
  TestWindows opened;
  CsvWindow& record = opened.open();
  // 300 rows, so that row 250 should lie well below the part of the grid first shown and has to be
  // scrolled to.
  std::vector<std::vector<std::string>> rows = numberedRows(300, 3);
  rows[250][2] = "needle";
  fillTable(record, rows);
  fillSearchFields({"needle"});
  pressFindNext();
  ASSERT_EQ(record.lastMatch(), Hit(2, 250));
  int top = 0, bottom = 0, left = 0, right = 0;
  // Fills in the range of rows and columns now on screen; the hit's row must lie within it, not at
  // a particular place.
  record.grid->visible_cells(top, bottom, left, right);
  EXPECT_LE(top, 250);
  EXPECT_GE(bottom, 250);
  const std::string theme = app.themeName();
  // cellLook() takes row, then column, the reverse of a Hit.
  EXPECT_EQ(record.grid->cellLook(Fl_Table::CONTEXT_CELL, 250, 2).background, themeColor(theme, "cell_found_bg"));
  EXPECT_EQ(record.grid->getSelection(), (std::vector<int>{0, 0, 0, 0})) << "the selection stays";
  EXPECT_EQ(findStatus(), "");
}

TEST(FindNext, EnterInTheFindInputFindsTheNextHit) {
  TestWindows opened;
  CsvWindow& record = opened.open();
  fillTable(record, kFruit);
  fillSearchFields({"kiwi"});
  // Runs the given code while the Find and Replace window is open; that window is closed again
  // once the call returns.
  EXPECT_TRUE(withFindWindow([] {
    app.findInput->take_focus();
    pressKey(app.findWindow, FL_Enter);
  }));
  // Closing forgets the hit, so look at what Enter left in the status line.
  EXPECT_EQ(record.grid->getSelection(), (std::vector<int>{0, 0, 0, 0}));
  fillSearchFields({"kiwi"});
  Hit seen = kNoHit;
  EXPECT_TRUE(withFindWindow([&] {
    app.findInput->take_focus();
    pressKey(app.findWindow, FL_Enter);
    // Copied while the window is still open, because closing it resets the last hit.
    seen = record.lastMatch();
  }));
  EXPECT_EQ(seen, Hit(2, 1));
}

// Replace works on the last hit, or on the selection's top-left cell if there is none. It replaces
// all matches in that one cell and then searches on from there.
TEST(Replace, ReplacesInTheHitAndFindsTheNextOne) {
  struct Case {
    const char* name;
    Hit lastHit;
    std::vector<int> selection;
    SearchFields fields;
    std::vector<std::vector<std::string>> after;
    Hit hitAfter;
    std::string status;
  };
  const std::vector<std::vector<std::string>> before = {{"a-a", "b"}, {"c", "a"}};
  // "a-a" becomes "x-x", since both matches in the cell are replaced. With the group, "(a)-"
  // matches "a-" and "[$1]" turns it into "[a]", giving "[a]a"; no other cell matches, so the hit
  // is cleared though the status remains "Replaced.". If the cell holds no match or the expression
  // is unusable, the hit stays where it was.
  const std::vector<Case> cases = {
      {"in the last hit, then on to the next",
       {0, 0},
       {0, 0, 0, 0},
       {"a", "x"},
       {{"x-x", "b"}, {"c", "a"}},
       {1, 1},
       "Replaced."},
      {"without a hit: the selection's top-left cell",
       kNoHit,
       {1, 1, 1, 1},
       {"a", "x"},
       {{"a-a", "b"}, {"c", "x"}},
       {0, 0},
       "Replaced."},
      {"case ignored", {0, 0}, {0, 0, 0, 0}, {"A", "x", true}, {{"x-x", "b"}, {"c", "a"}}, {1, 1}, "Replaced."},
      {"regular expression with a group",
       {0, 0},
       {0, 0, 0, 0},
       {"(a)-", "[$1]", false, true},
       {{"[a]a", "b"}, {"c", "a"}},
       kNoHit,
       "Replaced."},
      {"nothing to replace in the cell", {1, 0}, {0, 0, 0, 0}, {"a", "x"}, before, {1, 0}, "No match found."},
      {"an expression that does not compile",
       {0, 0},
       {0, 0, 0, 0},
       {"[", "x", false, true},
       before,
       {0, 0},
       "SyntaxError"},
  };
  for (const Case& c : cases) {
    TestWindows opened;
    // A fresh document for each case, because the undo check at the end of the pass looks at its
    // history.
    CsvWindow& record = documentWith(opened, before, c.selection);
    record.setLastMatch(c.lastHit.first, c.lastHit.second);
    fillSearchFields(c.fields);
    app.replaceButton->do_callback();
    EXPECT_EQ(tableRows(*record.table), c.after) << c.name;
    EXPECT_EQ(record.lastMatch(), c.hitAfter) << c.name;
    expectStatus(c.status, c.name);
    // Also when nothing matched: the entry and the mark are recorded before the replacing.
    expectUndoBringsBack(record, before, "Replace", c.name);
  }
}

TEST(Replace, ReplaceAndFindDoesTheSame) {
  TestWindows opened;
  CsvWindow& record = opened.open();
  fillTable(record, {{"one", "two"}, {"two", "one"}});
  fillSearchFields({"one", "1"});
  pressFindNext();
  // The search begins after the selected cell (0, 0), so the "one" at column 1, row 1 is hit
  // before the one in the start cell.
  ASSERT_EQ(record.lastMatch(), Hit(1, 1));
  app.replaceFindButton->do_callback();
  EXPECT_EQ(tableRows(*record.table), (std::vector<std::vector<std::string>>{{"one", "two"}, {"two", "1"}}));
  EXPECT_EQ(record.lastMatch(), Hit(0, 0));
  app.replaceFindButton->do_callback();
  EXPECT_EQ(tableRows(*record.table), (std::vector<std::vector<std::string>>{{"1", "two"}, {"two", "1"}}));
  // The second replacement used up the last "one", so there is nothing left to move to. The status
  // still reports the replacement and not the miss.
  EXPECT_EQ(record.lastMatch(), kNoHit);
  EXPECT_EQ(findStatus(), "Replaced.");
  // One entry for each replacement; the searches in between add none.
  EXPECT_EQ(record.undoHistory.size(), 2u);
}

// Occurrences and changed cells are counted separately, and the whole run can be undone in a
// single step.
TEST(ReplaceAll, ReplacesInEveryCellOfTheSelectionWithOneUndoEntry) {
  struct Case {
    const char* name;
    std::vector<int> selection;
    SearchFields fields;
    std::vector<std::vector<std::string>> after;
    std::string status;
  };
  const std::vector<std::vector<std::string>> before = {{"aXa", "b", "x"}, {"c", "xx", "x"}, {"X", "d", "x"}};
  // In rows 0 and 1, columns 0 and 1, "aXa" has one match and "xx" two, which makes 3 in 2 cells;
  // column 2 is outside the selection. With "^x+$" the cell "xx" is a single match, and "$&" puts
  // the whole match back inside the brackets.
  const std::vector<Case> cases = {
      {"a selection, case ignored",
       {0, 0, 1, 1},
       {"x", "-", true},
       {{"a-a", "b", "x"}, {"c", "--", "x"}, {"X", "d", "x"}},
       "Replaced 3 occurrence(s) in 2 cell(s)."},
      {"one cell selected: the whole table",
       {2, 2, 2, 2},
       {"X", "y"},
       {{"aya", "b", "x"}, {"c", "xx", "x"}, {"y", "d", "x"}},
       "Replaced 2 occurrence(s) in 2 cell(s)."},
      {"regular expression",
       {0, 0, 2, 2},
       {"^x+$", "[$&]", false, true},
       {{"aXa", "b", "[x]"}, {"c", "[xx]", "[x]"}, {"X", "d", "[x]"}},
       "Replaced 4 occurrence(s) in 4 cell(s)."},
      {"nothing matches", {0, 0, 2, 2}, {"zzz", "y"}, before, "No match found."},
      {"an expression that does not compile", {0, 0, 2, 2}, {"x(", "y", false, true}, before, "SyntaxError"},
  };
  for (const Case& c : cases) {
    TestWindows opened;
    CsvWindow& record = documentWith(opened, before, c.selection);
    fillSearchFields(c.fields);
    app.replaceAllButton->do_callback();
    EXPECT_EQ(tableRows(*record.table), c.after) << c.name;
    expectStatus(c.status, c.name);
    // Holds for the cases without a match and with an unusable expression too: the entry is
    // recorded even if no cell changes.
    EXPECT_EQ(record.undoHistory.size(), 1u) << c.name;
    expectUndoBringsBack(record, before, "Replace All", c.name);
  }
}

TEST(ReplaceAll, ShowsItsProgressWhileItRuns) {
  TestWindows opened;
  CsvWindow& record = opened.open();
  // 3000 rows of 4 make 12000 cells. The expected percentages fit a report after every 5000 cells,
  // rounded down: 5000/12000 is 41% and 10000/12000 is 83%.
  std::vector<std::vector<std::string>> rows(3000, std::vector<std::string>(4, ""));
  rows[10][1] = "aa";
  rows[2999][3] = "a";
  fillTable(record, rows);
  fillSearchFields({"a", "b"});
  // Has to be created before the button is pressed, or the first message would be missed.
  StatusTrail trail;
  app.replaceAllButton->do_callback();
  EXPECT_EQ(trail.texts(), (std::vector<std::string>{"Start replacing ...", "Processed 41%", "Processed 83%",
                                                     "Replaced 3 occurrence(s) in 2 cell(s)."}));
}

// Counts only rows whose flag changes, however many of their cells match.
TEST(FlagMatchingRows, FlagsAndUnflagsEachRowOnceWithoutAnUndoEntry) {
  struct Case {
    const char* name;
    const My_Fl_Button* button;
    std::vector<int> flaggedBefore;
    std::vector<int> selection;
    SearchFields fields;
    std::vector<int> flaggedAfter;  // highest row first
    std::string status;
  };
  // Rows 0 and 3 contain "hit", row 0 twice. With the selection {0, 1, 1, 1} only row 0 is
  // reached, through its second column. Unflagging leaves row 2 flagged because nothing in it
  // matches. If the matching rows already have the wanted state, the status says "No match found."
  // even though cells did match.
  const std::vector<Case> cases = {
      {"a row with two hits counts once",
       app.flagMatchesButton,
       {},
       {0, 0, 3, 1},
       {"hit"},
       {3, 0},
       "Flagged 2 new row(s)."},
      {"rows flagged already are not counted",
       app.flagMatchesButton,
       {3},
       {0, 0, 3, 1},
       {"hit"},
       {3, 0},
       "Flagged 1 new row(s)."},
      {"only the selection counts", app.flagMatchesButton, {}, {0, 1, 1, 1}, {"hit"}, {0}, "Flagged 1 new row(s)."},
      {"unflagging", app.unflagMatchesButton, {0, 2, 3}, {0, 0, 3, 1}, {"HIT", "", true}, {2}, "Unflagged 2 row(s)."},
      {"matches in rows already as wanted",
       app.unflagMatchesButton,
       {2},
       {0, 0, 3, 1},
       {"hit"},
       {2},
       "No match found."},
      {"regular expression",
       app.flagMatchesButton,
       {},
       {0, 0, 3, 1},
       {"^h.t$", "", false, true},
       {3, 0},
       "Flagged 2 new row(s)."},
      {"an expression that does not compile",
       app.flagMatchesButton,
       {},
       {0, 0, 3, 1},
       {"*", "", false, true},
       {},
       "SyntaxError"},
  };
  for (const Case& c : cases) {
    TestWindows opened;
    CsvWindow& record =
        documentWith(opened, {{"hit", "hit"}, {"no", "no"}, {"no", "no"}, {"hit", "no"}}, c.selection, c.flaggedBefore);
    fillSearchFields(c.fields);
    // do_callback() is not a const member, while the case holds a pointer to const, hence the
    // cast.
    const_cast<My_Fl_Button*>(c.button)->do_callback();
    EXPECT_EQ(flaggedRowsOf(*record.table), c.flaggedAfter) << c.name;
    expectStatus(c.status, c.name);
    expectNothingRecorded(record, c.name);
  }
}

// The last hit and the scope text live only as long as the window is open; the search text
// outlasts it.
TEST(FindWindow, ShowsTheScopeWhileOpenAndClosingClearsLabelsAndHits) {
  TestWindows opened;
  CsvWindow& record = documentWith(opened, kFruit, {0, 0, 1, 1});
  fillSearchFields({"apple"});
  std::string scopeWhileOpen;
  Hit hitWhileOpen = kNoHit;
  EXPECT_TRUE(withFindWindow([&] {
    scopeWhileOpen = scopeText();
    pressFindNext();
    hitWhileOpen = record.lastMatch();
  }));
  // The scope counts rows from 1 and names columns by letter, so {0, 0, 1, 1} reads A:1 to B:2.
  EXPECT_EQ(scopeWhileOpen, "Scope: Selection (A:1 > B:2)");
  EXPECT_EQ(hitWhileOpen, Hit(1, 1));
  EXPECT_FALSE(app.findWindow->shown());
  EXPECT_EQ(scopeText(), "");
  EXPECT_EQ(findStatus(), "");
  EXPECT_EQ(record.lastMatch(), kNoHit);
  // The cell lies inside the selection, so it goes back to the selection colour once the hit is
  // forgotten, not to the plain cell background.
  EXPECT_EQ(record.grid->cellLook(Fl_Table::CONTEXT_CELL, 1, 1).background,
            themeColor(app.themeName(), "selection_bg"));
  EXPECT_EQ(app.currentWindowIndex(), opened.indexOf(record));
  EXPECT_STREQ(app.findInput->value(), "apple") << "the inputs keep their text between showings";
}

TEST(FindWindow, ClosingItAfterItsDocumentWindowClosedBringsNoFreeWindowBack) {
  // Guards against the closed window coming back on screen with a free record.
  TestWindows opened;
  CsvWindow& first = opened.open();
  CsvWindow& second = opened.open();
  app.setCurrentWindow(opened.indexOf(first));
  const int firstIndex = opened.indexOf(first);
  // Closes the document window while the Find and Replace window is still open, so that closing
  // the latter afterwards must not rely on the window it was opened from.
  EXPECT_TRUE(withFindWindow([&] { app.closeWindow(firstIndex); }));
  // The reference stays usable after the close, because the record belongs to windows and is only
  // marked free.
  EXPECT_FALSE(first.isInUse());
  EXPECT_FALSE(first.window->shown());
  EXPECT_TRUE(second.window->shown());
  // The remaining document window has to become the current one.
  EXPECT_EQ(app.currentWindowIndex(), opened.indexOf(second));
}

TEST(FindWindow, QuitWithTheWindowOpenLeavesNoWindowShown) {
  // Guards against the program never ending because closing the Find and
  // Replace window showed a document window again after Quit.
  TestWindows opened;
  opened.open();
  opened.open();
  EXPECT_TRUE(withFindWindow([] { app.quit(); }));
  // FLTK's event loop runs as long as a window is shown, so a null first window is what lets the
  // program end.
  EXPECT_EQ(Fl::first_window(), nullptr);
  for (const CsvWindow& record : windows) EXPECT_FALSE(record.isInUse());
}

TEST(FindWindow, ClosingTheLastDocumentWindowHidesIt) {
  TestWindows opened;
  CsvWindow& record = opened.open();
  // Starts as true, so the test also fails if the code below never runs.
  bool shownAfterClose = true;
  EXPECT_TRUE(withFindWindow([&] {
    app.closeWindow(opened.indexOf(record));
    // Read before withFindWindow() returns, as the window is hidden after that in any case.
    shownAfterClose = app.findWindow->shown();
  }));
  EXPECT_FALSE(shownAfterClose);
  EXPECT_EQ(Fl::first_window(), nullptr);
}

TEST(FindWindow, TheLastHitBelongsToTheWindowThatFoundIt) {
  // Guards against a search or a replacement in one window starting from, or
  // writing into, the cell of another window's hit.
  TestWindows opened;
  CsvWindow& first = opened.open();
  CsvWindow& second = opened.open();
  fillTable(first, {{"a", "b"}, {"c", "x"}});
  // Column 1, row 1 holds "x" in both tables, so a replacement that used the first window's hit
  // would change that cell here and not column 0, row 0.
  fillTable(second, {{"x", "b"}, {"c", "x"}});
  app.setCurrentWindow(opened.indexOf(first));
  fillSearchFields({"x", "y"});
  pressFindNext();
  ASSERT_EQ(first.lastMatch(), Hit(1, 1));

  app.setCurrentWindow(opened.indexOf(second));
  // app.lastMatch() answers for the current window, so switching windows changes its result
  // without touching either record.
  EXPECT_EQ(app.lastMatch(), kNoHit);
  app.replaceButton->do_callback();
  EXPECT_EQ(tableRows(*second.table), (std::vector<std::vector<std::string>>{{"y", "b"}, {"c", "x"}}))
      << "the replacement acts on this window's own start cell";
  // The same position as the first window's hit, but found by the search that follows the
  // replacement in the second table.
  EXPECT_EQ(second.lastMatch(), Hit(1, 1));
  EXPECT_EQ(tableRows(*first.table), (std::vector<std::vector<std::string>>{{"a", "b"}, {"c", "x"}}));
  EXPECT_EQ(first.lastMatch(), Hit(1, 1));
  EXPECT_TRUE(first.undoHistory.empty());
}

}  // namespace
