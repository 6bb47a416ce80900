// gtest first: toolkit headers pull in X11 macros (None, Bool).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/data/flag_commands.h"
#include "ui/edit/undo_history.h"
#include "ui/support/table_command_support.h"

namespace {

// Counts down from last, since the lists these tests compare with flaggedRowsOf run from the
// highest row to the lowest: rowsFrom(3, 8) is {8, 7, 6, 5, 4, 3}. With last below first the
// result is empty.
std::vector<int> rowsFrom(int first, int last) {
  std::vector<int> rows;
  for (int row = last; row >= first; --row) rows.push_back(row);
  return rows;
}

// The flag commands other than deleting leave no trace in the history.
void expectNoEdit(const CsvWindow& record, const std::string& name) {
  // Both checks hold only on a document without earlier edits, so call this before anything that
  // is recorded. The name tells in a failure message which command left the trace.
  EXPECT_FALSE(record.canUndo()) << name;
  EXPECT_FALSE(record.isModified()) << name;
}

}  // namespace

TEST(FlagCommands, FlaggingSelectionsAddsUpAndUnflaggingAsksWithTheCount) {
  TestWindows opened;
  // Selections are given as top, left, bottom, right. The first covers rows 3 to 5 and the second
  // rows 4 to 8, so rows 4 and 5 are flagged twice but must count once: the question below names 6
  // rows, not 8.
  CsvWindow& record = documentWith(opened, numberedRows(10, 2), {3, 0, 5, 1});
  flagSelectedRows();
  record.grid->setSelection(4, 1, 8, 1);
  flagSelectedRows();
  EXPECT_EQ(flaggedRowsOf(*record.table), rowsFrom(3, 8));
  EXPECT_EQ(record.grid->getSelection(), (std::vector<int>{4, 1, 8, 1})) << "the selection stays";
  expectNoEdit(record, "flagging");

  std::vector<SeenDialog> seen;
  {
    ScriptedDialogs dialogs({press("Yes")});
    unflagRows();
    // Copied out because dialogs ends with this block, while the checks come after it.
    seen = dialogs.seen;
  }
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Confirm");
  EXPECT_EQ(seen[0].text, "Really unflag 6 row(s)?");
  EXPECT_TRUE(record.table->flaggedRows.empty());
  expectNoEdit(record, "unflagging");
}

TEST(FlagCommands, UnflagAndDeleteAnswers) {
  struct Case {
    const char* name;
    std::function<void()> run;
    std::vector<int> flags;
    DialogAnswer answer;
    std::string title;
    std::string text;
    // True where the answer lets the command change the table. Only then is rowsAfter compared;
    // the other cases are held to the complete state taken before the command ran.
    bool acts;
    int rowsAfter;
  };
  const std::vector<Case> cases = {
      {"unflag, Enter", unflagRows, {1, 4}, pressEnter, "Confirm", "Really unflag 2 row(s)?", true, 6},
      {"unflag, No", unflagRows, {1, 4}, press("No"), "Confirm", "Really unflag 2 row(s)?", false, 6},
      {"unflag, close box", unflagRows, {1}, closeBox, "Confirm", "Really unflag 1 row(s)?", false, 6},
      {"unflag, nothing flagged", unflagRows, {}, press("Okay"), "Info", "There are no flagged rows.", false, 6},
      {"delete, Enter", deleteFlaggedRows, {1, 4}, pressEnter, "Confirm", "Really delete 2 flagged row(s)?", true, 4},
      {"delete, No", deleteFlaggedRows, {1, 4}, press("No"), "Confirm", "Really delete 2 flagged row(s)?", false, 6},
      {"delete, close box", deleteFlaggedRows, {4}, closeBox, "Confirm", "Really delete 1 flagged row(s)?", false, 6},
      {"delete, nothing flagged", deleteFlaggedRows, {}, press("Okay"), "Info", "There are no flagged rows.", false, 6},
  };
  // Each case gets its own windows, so flags, history and the modified mark of one answer cannot
  // reach the next.
  for (const Case& c : cases) {
    TestWindows opened;
    CsvWindow& record = documentWith(opened, numberedRows(6, 2), {0, 0, 0, 0}, c.flags);
    const DocumentState before = stateOf(record);
    std::vector<SeenDialog> seen;
    {
      ScriptedDialogs dialogs({c.answer});
      c.run();
      seen = dialogs.seen;
    }
    // Has to be an ASSERT: with no dialog seen, seen[0] below would read past the end of an empty
    // vector.
    ASSERT_EQ(seen.size(), 1u) << c.name;
    EXPECT_EQ(seen[0].title, c.title) << c.name;
    EXPECT_EQ(seen[0].text, c.text) << c.name;
    if (!c.acts) {
      EXPECT_EQ(stateOf(record), before) << c.name;
      expectNoEdit(record, c.name);
      continue;
    }
    EXPECT_TRUE(record.table->flaggedRows.empty()) << c.name;
    EXPECT_EQ(record.table->rowCount(), c.rowsAfter) << c.name;
  }
}

// Flags on the first and last row catch a loop that misses either end. Of ten rows, 0 and 9 are
// flagged, so one inversion leaves 1 to 8 and the second returns 9 and 0.
TEST(FlagCommands, InvertingTwiceGivesTheFirstFlagsBack) {
  TestWindows opened;
  CsvWindow& record = documentWith(opened, numberedRows(10, 2), {0, 0, 0, 0}, {0, 9});
  invertFlags();
  EXPECT_EQ(flaggedRowsOf(*record.table), rowsFrom(1, 8));
  invertFlags();
  EXPECT_EQ(flaggedRowsOf(*record.table), (std::vector<int>{9, 0}));
  expectNoEdit(record, "inverting");
}

TEST(FlagCommands, DeletingFlaggedRowsIsRecordedAndUndone) {
  struct Case {
    const char* name;
    std::vector<int> flags;
    std::vector<int> selection;
    Cells remaining;
    std::vector<int> selectionAfter;
  };
  const Cells rows = numberedRows(5, 2);
  // With all five rows flagged the first row remains, and the selection {3, 1, 4, 1} moves to row
  // 0 but keeps column 1. Flag 40 has no row in a table of five, so only row 2 goes, yet the flag
  // itself must be cleared too.
  const std::vector<Case> cases = {
      {"rows 1 and 3", {1, 3}, {1, 0, 1, 1}, {rows[0], rows[2], rows[4]}, {1, 0, 1, 1}},
      // The selection would otherwise point past the last row.
      {"every row", {0, 1, 2, 3, 4}, {3, 1, 4, 1}, {rows[0]}, {0, 1, 0, 1}},
      {"a flag outside the table too", {2, 40}, {0, 0, 0, 0}, {rows[0], rows[1], rows[3], rows[4]}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    TestWindows opened;
    CsvWindow& record = documentWith(opened, rows, c.selection, c.flags, false);
    const DocumentState before = stateOf(record);
    {
      ScriptedDialogs dialogs({press("Yes")});
      deleteFlaggedRows();
    }
    EXPECT_EQ(tableRows(*record.table), c.remaining) << c.name;
    EXPECT_TRUE(record.table->flaggedRows.empty()) << c.name;
    EXPECT_EQ(record.grid->rows(), record.table->rowCount()) << c.name;
    EXPECT_EQ(record.grid->getSelection(), c.selectionAfter) << c.name;
    EXPECT_TRUE(record.isModified()) << c.name;
    // Rows 1 and 3 are not neighbours but still share one history entry, which is why a single
    // undo below can restore the complete state.
    ASSERT_EQ(record.undoHistory.size(), 1u) << c.name;
    EXPECT_EQ(newestUndo(record), "Delete Flagged Rows") << c.name;
    undoCB(nullptr, nullptr);
    EXPECT_EQ(stateOf(record), before) << c.name << ": undo brings rows and flags back";
  }
}

TEST(FlagCommands, DeletingFlaggedRowsUnderAHeaderRowKeepsTheHeader) {
  TestWindows opened;
  // With the header on, the first line is no longer row 0, so flags 0 and 2 mean r1 and r3. The
  // result therefore keeps r0 as the header, followed by r2 and r4.
  CsvWindow& record = documentWith(opened, numberedRows(5, 2), {0, 0, 0, 0}, {0, 2}, true);
  const DocumentState before = stateOf(record);
  {
    ScriptedDialogs dialogs({press("Yes")});
    deleteFlaggedRows();
  }
  EXPECT_EQ(tableRows(*record.table), (Cells{{"r0c0", "r0c1"}, {"r2c0", "r2c1"}, {"r4c0", "r4c1"}}));
  undoCB(nullptr, nullptr);
  EXPECT_EQ(stateOf(record), before);
}

TEST(FlagCommands, FlagsStayOnRowNumbersThroughASortAndAreDrawnThere) {
  TestWindows opened;
  CsvWindow& record = documentWith(opened, {{"b"}, {"c"}, {"a"}}, {0, 0, 0, 0}, {0});
  // Sorting turns b, c, a into a, b, c. The flag was set on row 0 while that held "b" and is
  // expected on row 0 again, which now holds "a".
  record.table->sortRows(0, true, kSortText);
  // Moves the selection to row 2, so that neither of the cells whose colours are read below, in
  // rows 0 and 1, is a selected one.
  record.grid->setSelection(2, 0, 2, 0);
  EXPECT_EQ(record.table->getCell(0, 0), "a");
  EXPECT_EQ(flaggedRowsOf(*record.table), std::vector<int>{0});
  EXPECT_EQ(record.grid->cellLook(Fl_Table::CONTEXT_CELL, 0, 0).background,
            themeColor(app.themeName(), "cell_flagged_bg"));
  EXPECT_EQ(record.grid->cellLook(Fl_Table::CONTEXT_CELL, 1, 0).background, themeColor(app.themeName(), "cell_bg"));
}

TEST(FlagCommands, AltClickOnARowHeaderRecordsNoUndoEntry) {
  TestWindows opened;
  CsvWindow& record = documentWith(opened, numberedRows(6, 2), {0, 0, 0, 0});
  int x = 0, y = 0;
  rowHeaderCentre(record.grid, 2, x, y);
  clickAt(record.window, x, y, FL_ALT);
  EXPECT_EQ(flaggedRowsOf(*record.table), std::vector<int>{2});
  expectNoEdit(record, "Alt+click");
}

TEST(FlagCommands, LargeTablesGetTheProcessingWindow) {
  const std::vector<LongCommand> commands = {
      {"flag", flagSelectedRows, {}, "Flagging rows ..."},
      {"unflag", unflagRows, {press("Yes")}, "Unflagging rows ..."},
      {"invert", invertFlags, {}, "Inverting flagged rows ..."},
      {"delete", deleteFlaggedRows, {press("Yes")}, "Deleting flagged rows ..."},
  };
  for (const LongCommand& command : commands) {
    TestWindows opened;
    // Row 3 is flagged beforehand because unflagging and deleting would otherwise only report that
    // there are no flagged rows. The selection of rows 0 to 9 gives the flag command its work.
    CsvWindow& record = documentWith(opened, numberedRows(10001, 1), {0, 0, 9, 0}, {3});
    expectLongOperation(record, command, true, command.name);
  }
}
