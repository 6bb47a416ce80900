// gtest first: toolkit headers pull in X11 macros (None, Bool).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/data/consistency_check.h"
#include "ui/support/table_command_support.h"

namespace {

// A two-column table whose column 1 holds these cells.
Cells withSecondColumn(const std::vector<std::string>& cells) {
  Cells rows;
  // Column 0 gets "row 0", "row 1" and so on, uniform text that gives the check nothing to flag
  // when it is the column examined.
  for (size_t r = 0; r < cells.size(); ++r) rows.push_back({"row " + std::to_string(r), cells[r]});
  return rows;
}

// Runs the check, answering its one notice; the notice's text, or why not.
std::string checkAnswering(const char* button) {
  // The answer has to be in place before the check runs, because the notice is modal and waits for
  // a button.
  ScriptedDialogs dialogs({press(button)});
  // Both callback arguments are null, so the check must find its table through the current window.
  checkDataConsistencyCB(nullptr, nullptr);
  // Returning a text in place of failing here lets the caller's comparison print it with the case
  // name. It also keeps seen[0] from being read when no notice came up.
  if (dialogs.seen.size() != 1 || !dialogs.allAnswered()) return "not one notice with " + std::string(button);
  return dialogs.seen[0].title + ": " + dialogs.seen[0].text;
}

}  // namespace

TEST(ConsistencyCheck, FlagsTheRowsOutOfLineAndSaysHowMany) {
  struct Case {
    const char* name;
    std::vector<std::string> column;
    // Top, left, bottom, right. Only the left column matters: {0, 1, 0, 1} selects a single cell,
    // yet row 2 of that column is flagged.
    std::vector<int> selection;
    std::vector<int> flagsBefore;
    std::string notice;
    std::vector<int> flagsAfter;
  };
  const std::vector<Case> cases = {
      {"numbers and one e-mail address",
       {"12", "7", "x@example.com", "300"},
       {0, 1, 0, 1},
       {},
       "Info: 1 inconsistent row(s) were found and flagged.",
       {2}},
      {"earlier flags stay",
       {"1", "2", "3", "when"},
       {2, 1, 3, 1},
       {0},
       "Info: 1 inconsistent row(s) were found and flagged.",
       {3, 0}},
      {"dates throughout",
       {"2024-01-31", "31.01.2024", "1|2|3"},
       {0, 1, 2, 1},
       {},
       "Info: No inconsistent rows were found.",
       {}},
      {"the left column of a wider selection",
       {"a", "b", "c"},
       {0, 0, 0, 1},
       {},
       "Info: No inconsistent rows were found.",
       {}},
      {"a selection outside the table", {"1", "x"}, {0, 2, 0, 2}, {}, "Info: No column selected!", {}},
  };
  for (const Case& c : cases) {
    TestWindows opened;
    CsvWindow& record = documentWith(opened, withSecondColumn(c.column), c.selection, c.flagsBefore);
    EXPECT_EQ(checkAnswering("OK"), c.notice) << c.name;
    // Flagged rows are listed highest first, so new row 3 comes before the earlier flag on row 0.
    // That earlier flag is not counted in the notice.
    EXPECT_EQ(flaggedRowsOf(*record.table), c.flagsAfter) << c.name;
    // Flags are not part of the undo history and do not make the document count as changed.
    EXPECT_FALSE(record.canUndo()) << c.name;
    EXPECT_FALSE(record.isModified()) << c.name;
  }
}

TEST(ConsistencyCheck, ASecondRunReportsTheSameRowsAndFlagsNothingNew) {
  TestWindows opened;
  CsvWindow& record = documentWith(opened, withSecondColumn({"1", "2", "x", "3", "y"}), {0, 1, 0, 1});
  EXPECT_EQ(checkAnswering("OK"), "Info: 2 inconsistent row(s) were found and flagged.");
  // The count is of inconsistent rows found, not of flags newly set, so it stays 2 although both
  // rows are flagged by now.
  EXPECT_EQ(checkAnswering("OK"), "Info: 2 inconsistent row(s) were found and flagged.");
  EXPECT_EQ(flaggedRowsOf(*record.table), (std::vector<int>{4, 2}));
}

TEST(ConsistencyCheck, AltCRunsItAndLargeTablesGetTheProcessingWindow) {
  TestWindows opened;
  Cells rows;
  for (int r = 0; r < 10001; ++r) rows.push_back({std::to_string(r)});
  // The only cell that is not a number, hence the single flagged row 77.
  rows[77][0] = "seventy-seven";
  CsvWindow& record = documentWith(opened, rows, {0, 0, 0, 0});
  // Must exist before the key press, as the processing window is gone again by the time the
  // results are read.
  ProcessingProbe probe(record.grid);
  {
    ScriptedDialogs dialogs({press("OK")});
    // Goes through the window's key handling and not straight to the callback, so the shortcut is
    // tested as well.
    pressKey(record.window, 'c', FL_ALT, "c");
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].text, "1 inconsistent row(s) were found and flagged.");
  }
  EXPECT_TRUE(probe.shown);
  EXPECT_EQ(probe.message, "Checking data consistency ...");
  EXPECT_TRUE(probe.inputOffWhileShown);
  EXPECT_EQ(flaggedRowsOf(*record.table), std::vector<int>{77});
}
