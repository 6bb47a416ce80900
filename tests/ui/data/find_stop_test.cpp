// gtest first: toolkit headers pull in X11 macros (None, Bool).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/support/find_window_support.h"
#include "ui/support/stop_timer.h"
#include "ui/support/table_command_support.h"

namespace {

// (a+)+$ tries every split of the letters before the b: about 2^40 steps,
// which the engine's own step limit ends only after many seconds.
const std::string kCatastrophic = std::string(40, 'a') + "b";
// On "aaab" the three letters split in four ways (aaa, aa+a, a+aa, a+a+a), and each further letter
// doubles that. On "aa" the end follows the letters and the match succeeds at once.
constexpr const char* kPattern = "(a+)+$";

TEST(FindStop, ACatastrophicExpressionIsStoppedAndTheTableKept) {
  // Guards against a regular expression freezing the program for seconds.
  struct Case {
    const char* name;
    // A pointer to member, so the button is looked up in app only when the case runs.
    My_Fl_Button* CsvApplication::*button;
    StopBy way;
    Cells rows;
    std::vector<int> selection;
  };
  // Each case is laid out so that the search reaches the long cell. Find Next starts after the
  // selected cell and passes "c", which does not match. Replace has no last hit and so works on
  // the selected cell, the long one. The last two first change or flag the row with "aa", so they
  // show that work done before the stop is taken back.
  const std::vector<Case> cases = {
      {"Find Next", &CsvApplication::findNextButton, StopBy::kEscape, {{"b", "c"}, {kCatastrophic, "d"}}, {0, 0, 0, 0}},
      {"Replace", &CsvApplication::replaceButton, StopBy::kEscape, {{"aa", "c"}, {kCatastrophic, "d"}}, {1, 0, 1, 0}},
      {"Replace All after a replacement",
       &CsvApplication::replaceAllButton,
       StopBy::kEscape,
       {{"aa", "c"}, {kCatastrophic, "d"}},
       {0, 0, 0, 0}},
      {"Flag Matching Rows after a flag",
       &CsvApplication::flagMatchesButton,
       StopBy::kStopButton,
       {{"aa", "c"}, {kCatastrophic, "d"}},
       {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    TestWindows opened;
    CsvWindow& record = documentWith(opened, c.rows, c.selection);
    record.setLastMatch(-1, -1);
    fillSearchFields({kPattern, "X", false, true});
    bool pressed = false;
    {
      StopTimer stop(c.way);
      (app.*c.button)->do_callback();
      // Read inside the block because stop is destroyed at its end. Without this check a search
      // that ended by itself could pass for a stopped one.
      pressed = stop.pressed();
    }
    EXPECT_TRUE(pressed) << c.name;
    EXPECT_EQ(findStatus(), "Search stopped.") << c.name;
    EXPECT_EQ(tableRows(*record.table), c.rows) << c.name;
    EXPECT_TRUE(record.table->flaggedRows.empty()) << c.name;
    // Unlike a replacement that finds nothing, which does leave an entry, a stopped one must
    // remove what it recorded.
    EXPECT_TRUE(record.undoHistory.empty()) << c.name << ": a stopped search leaves no undo entry";
    EXPECT_FALSE(record.isModified()) << c.name;
    EXPECT_EQ(record.lastMatch(), (std::pair<int, int>{-1, -1})) << c.name;
  }
}

TEST(FindStop, AStoppedFindKeepsTheLastHit) {
  TestWindows opened;
  // The selection is the long cell, but the search starts after it and wraps to "aa" in column 0,
  // so the first Find Next hits without touching the long cell.
  CsvWindow& record = documentWith(opened, {{"aa", kCatastrophic}}, {0, 1, 0, 1});
  fillSearchFields({kPattern, "", false, true});
  app.findNextButton->do_callback();
  ASSERT_EQ(record.lastMatch(), (std::pair<int, int>{0, 0}));
  {
    StopTimer stop(StopBy::kEscape);
    app.findNextButton->do_callback();
  }
  EXPECT_EQ(findStatus(), "Search stopped.");
  EXPECT_EQ(record.lastMatch(), (std::pair<int, int>{0, 0})) << "the next Find Next goes on from the same hit";
  // The plain "a" goes on from the kept hit in column 0 to column 1. Had the hit been lost, the
  // search would start after the selected cell and land on column 0.
  fillSearchFields({"a", "", false, true});
  app.findNextButton->do_callback();
  EXPECT_EQ(record.lastMatch(), (std::pair<int, int>{1, 0})) << "searching works as before after a stop";
}

}  // namespace
