// gtest first: toolkit headers pull in X11 macros (None, Bool).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/data/flag_commands.h"
#include "ui/edit/row_column_commands.h"
#include "ui/support/table_command_support.h"

TEST(CommandWindow, ACommandWorksOnTheWindowCurrentWhenItStarted) {
  // Guards against a command that asks first and then changes whichever
  // window became current while the question was open.
  struct Case {
    const char* name;
    std::function<void()> run;
    std::vector<int> selection;
  };
  const std::vector<Case> cases = {
      {"delete columns", deleteColumns, {0, 1, 1, 1}},
      {"delete rows", deleteRows, {1, 0, 2, 0}},
      {"unflag rows", unflagRows, {0, 0, 0, 0}},
      {"delete flagged rows", deleteFlaggedRows, {0, 0, 0, 0}},
  };
  for (const int rows : {6, 10001}) {
    for (const Case& c : cases) {
      const std::string name = std::string(c.name) + " on " + std::to_string(rows) + " rows";
      TestWindows opened;
      CsvWindow& other = documentWith(opened, numberedRows(rows, 3), {0, 0, 0, 0}, {1, 3});
      CsvWindow& started = documentWith(opened, numberedRows(rows, 3), c.selection, {1, 3});
      const DocumentState otherBefore = stateOf(other);
      const DocumentState startedBefore = stateOf(started);
      const int otherIndex = opened.indexOf(other);
      ScriptedDialogs dialogs({[&](Fl_Window* dialog) {
        app.setCurrentWindow(otherIndex);
        press("Yes")(dialog);
      }});
      c.run();
      EXPECT_TRUE(dialogs.allAnswered()) << name;
      EXPECT_EQ(stateOf(other), otherBefore) << name << ": the window made current meanwhile changed";
      EXPECT_FALSE(other.canUndo()) << name;
      EXPECT_FALSE(other.isModified()) << name;
      EXPECT_FALSE(stateOf(started) == startedBefore) << name << ": the starting window did not change";
      EXPECT_TRUE(started.grid->inputEnabled()) << name;
      EXPECT_TRUE(other.grid->inputEnabled()) << name;
    }
  }
}

TEST(CommandWindow, AChangeToANewWindowIsKeptWhenItsCloseBoxWaits) {
  // Guards against marking a new window modified before it counts as holding
  // content: the mark's event pass handled the waiting close box, which then
  // closed the window without the save question and lost the change.
  TestWindows opened;
  CsvWindow& record = opened.open();
  ASSERT_FALSE(record.hasContent());
  record.grid->setSelection(0, 0, 0, 0);
  const auto pressCloseBox = [](void* window) { static_cast<Fl_Window*>(window)->do_callback(); };
  Fl::add_timeout(0.0, pressCloseBox, record.window);
  ScriptedDialogs dialogs({press("Cancel")});
  addRow(false);
  Fl::remove_timeout(pressCloseBox, record.window);
  EXPECT_TRUE(dialogs.allAnswered()) << "the save question was not asked";
  EXPECT_TRUE(record.isInUse());
  EXPECT_TRUE(record.isModified());
}
