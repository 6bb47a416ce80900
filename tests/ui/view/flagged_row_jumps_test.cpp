// gtest first: toolkit headers pull in X11 macros (None, Bool).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/support/table_command_support.h"
#include "ui/view/flagged_row_jumps.h"

// Drives the jump between flagged rows, mostly through jumpToFlaggedRow and once by keyboard, and
// reads the result from the grid's selection. The jump takes only a direction and acts on the
// current window, so every test first lets documentWith open one with its rows, flags and starting
// selection. A successful jump leaves a single selected cell, in the reached row and the left
// column of the old selection.
TEST(FlaggedRowJumps, NextAndPreviousWrapAroundInTheLeftColumn) {
  struct Case {
    const char* name;
    std::vector<int> selection;
    std::vector<bool> steps;  // true: next, false: previous
    std::vector<int> rowsReached;
  };
  const std::vector<Case> cases = {
      {"next from row 5, then wrapping", {5, 2, 6, 3}, {true, true, true}, {9, 2, 5}},
      {"previous from row 2 wraps to the last", {2, 1, 2, 1}, {false, false, false}, {9, 5, 2}},
      {"from a row before every flag", {0, 1, 0, 1}, {true, false}, {2, 9}},
  };
  for (const Case& c : cases) {
    TestWindows opened;
    CsvWindow& record = documentWith(opened, numberedRows(12, 4), c.selection, {2, 5, 9});
    // The steps of a case build on each other. With flags on 2, 5 and 9, next from top row 5 gives
    // 9, wraps to 2 and comes back to 5.
    for (size_t i = 0; i < c.steps.size(); ++i) {
      jumpToFlaggedRow(c.steps[i]);
      const int row = c.rowsReached[i];
      EXPECT_EQ(record.grid->getSelection(), (std::vector<int>{row, c.selection[1], row, c.selection[1]}))
          << c.name << ", step " << i;
    }
    // A jump only moves the selection, so it must leave no undo entry and no modified mark.
    EXPECT_FALSE(record.canUndo()) << c.name;
    EXPECT_FALSE(record.isModified()) << c.name;
  }
}

TEST(FlaggedRowJumps, WithoutFlagsItSaysSoAndAFlagOutsideTheTableIsNotSelected) {
  TestWindows opened;
  CsvWindow& record = documentWith(opened, numberedRows(10, 2), {4, 1, 4, 1});
  {
    ScriptedDialogs dialogs({press("Okay")});
    jumpToFlaggedRow(true);
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].title, "Information");
    EXPECT_EQ(dialogs.seen[0].text, "No flagged rows found.");
    EXPECT_TRUE(dialogs.allAnswered());
  }
  // Row 50 does not exist in a table of ten rows. The flag set is no longer empty, so the message
  // stays away, yet there is no row to select and the selection must stay as it was.
  record.table->setRowFlag(50, true);
  ScriptedDialogs none;
  jumpToFlaggedRow(true);
  jumpToFlaggedRow(false);
  EXPECT_TRUE(none.seen.empty());
  EXPECT_EQ(record.grid->getSelection(), (std::vector<int>{4, 1, 4, 1}));
}

TEST(FlaggedRowJumps, TheReachedRowIsScrolledIntoView) {
  TestWindows opened;
  CsvWindow& record = documentWith(opened, numberedRows(400, 2), {0, 0, 0, 0}, {350});
  pressKey(record.window, 'j', FL_CTRL, "j");  // Ctrl+J: next
  EXPECT_EQ(record.grid->getSelection(), (std::vector<int>{350, 0, 350, 0}));
  int top = 0, bottom = 0, left = 0, right = 0;
  // visible_cells fills both rows first, then both columns.
  record.grid->visible_cells(top, bottom, left, right);
  EXPECT_LE(top, 350);
  EXPECT_GE(bottom, 350);
  record.grid->setSelection(399, 1, 399, 1);
  pressKey(record.window, 'j', FL_CTRL | FL_SHIFT, "J");  // Ctrl+Shift+J: previous
  EXPECT_EQ(record.grid->getSelection(), (std::vector<int>{350, 1, 350, 1}));
}
