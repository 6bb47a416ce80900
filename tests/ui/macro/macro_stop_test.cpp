// gtest first: toolkit headers pull in X11 macros (None, Bool).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/macro/macro_store.h"
#include "ui/support/macro_window_support.h"
#include "ui/support/stop_timer.h"
#include "ui/support/table_command_support.h"

namespace {

// A table of rows, each "rN"; above 10000 rows the processing window shows.
Cells numberedRows(int rows) {
  // Two columns a row: numberedRows(2) gives {"r0", "x"} and {"r1", "x"}. The distinct first cells
  // would reveal a row restored in the wrong place.
  Cells cells;
  for (int r = 0; r < rows; ++r) cells.push_back({"r" + std::to_string(r), "x"});
  return cells;
}

TEST(MacroStop, AnEndlessMacroIsStoppedAndTheTableRestored) {
  // Guards against an endless macro freezing the program for ever.
  struct Case {
    const char* name;
    StopBy way;
    int rows;
    const char* script;
  };
  // Each script prints and changes a cell before it loops, so there is something to keep and
  // something to take back. 10001 rows is the smallest table above the limit for the processing
  // window. The last script catches whatever is thrown inside its loop, so a stop that a script
  // can catch would never end it.
  const std::vector<Case> cases = {
      {"Escape, small table", StopBy::kEscape, 3, "println('before'); setCell(0, 0, 'changed'); while (true) {}"},
      {"Stop button, large table", StopBy::kStopButton, 10001,
       "println('before'); setCell(0, 0, 'changed'); while (true) {}"},
      {"endless tail recursion", StopBy::kEscape, 3,
       "println('before'); setCell(0, 0, 'changed'); function f() { return f(); } f();"},
      {"flags come back; the script catches the stop", StopBy::kEscape, 3,
       "println('before'); flagRow(2); setCell(1, 1, 'y'); for (;;) { try { while (true) {} } catch (e) {} }"},
  };
  for (const Case& c : cases) {
    TestWindows opened;
    const Cells before = numberedRows(c.rows);
    // Row 1 is flagged beforehand. The last script flags row 2 as well, and the run must end with
    // row 1 alone.
    CsvWindow& record = documentWith(opened, before, {0, 0, 1, 1}, {1});
    storeMacro("endless", c.script);
    app.currentMacroName = "endless";
    std::string output;
    bool pressed = false;
    bool buttonShown = false;
    EXPECT_TRUE(withMacroWindow([&](const MacroWindowWidgets& w) {
      // Must exist before Execute is pressed: do_callback returns only when the run has ended, so
      // nothing after it could stop the script.
      StopTimer stop(c.way);
      w.execute->do_callback();
      // The timer and the widgets live only inside this function, so their results are copied out
      // for the checks below.
      pressed = stop.pressed();
      buttonShown = stop.buttonShown();
      output = w.outputText();
    })) << c.name;
    EXPECT_TRUE(pressed) << c.name;
    if (c.way == StopBy::kStopButton) {
      EXPECT_TRUE(buttonShown) << c.name << ": the processing window offers Stop";
    }
    // Printed text stays although the table is restored, and "Macro stopped." takes the place of
    // "Done."
    EXPECT_EQ(output, "Executing macro ...\nbefore \nMacro stopped.\n") << c.name;
    // Compared inside EXPECT_TRUE, so a failure does not print two tables of 10001 rows.
    EXPECT_TRUE(tableRows(*record.table) == before) << c.name;
    EXPECT_EQ(flaggedRowsOf(*record.table), std::vector<int>{1}) << c.name;
    EXPECT_TRUE(record.undoHistory.empty()) << c.name << ": a stopped run leaves no undo entry";
    EXPECT_FALSE(record.isModified()) << c.name;
    EXPECT_FALSE(app.processingStopButton->visible()) << c.name << ": Stop is offered only while a script runs";
    EXPECT_FALSE(app.processingWindow->shown()) << c.name;
  }
}

TEST(MacroStop, AfterAStoppedRunMacrosRunAsBefore) {
  TestWindows opened;
  CsvWindow& record = documentWith(opened, {{"1", "2"}}, {0, 0, 0, 0});
  // kept is set before the endless loop; the second run reads it, which shows that the script's
  // globals outlive a stopped run.
  storeMacro("endless", "var kept = 'k'; while (true) {}");
  app.currentMacroName = "endless";
  std::string output;
  EXPECT_TRUE(withMacroWindow([&](const MacroWindowWidgets& w) {
    {
      // The inner block ends the timer before the second run, which is meant to finish by itself.
      StopTimer stop(StopBy::kEscape);
      w.execute->do_callback();
    }
    w.setEditorText("setCell(0, 1, kept);");
    w.execute->do_callback();
    output = w.outputText();
  }));
  // Only the second run's text is there, so each run starts with an empty output.
  EXPECT_EQ(output, "Executing macro ...\nDone.\n");
  EXPECT_EQ(record.table->getCell(0, 1), "k");
  EXPECT_EQ(newestUndo(record), "Execute Macro");
  EXPECT_TRUE(record.isModified());
}

TEST(MacroStop, WithUndoOffAStoppedRunStillRestoresTheTable) {
  TestWindows opened;
  CsvWindow& record = documentWith(opened, {{"1", "2"}}, {0, 0, 0, 0});
  record.disableUndo();
  // Both marks are cleared after undo is switched off, so whatever they show at the end comes from
  // the run.
  record.setModified(false);
  record.modifiedWhileUndoOff = false;
  storeMacro("endless", "setCell(0, 0, 'changed'); while (true) {}");
  app.currentMacroName = "endless";
  EXPECT_TRUE(withMacroWindow([&](const MacroWindowWidgets& w) {
    StopTimer stop(StopBy::kStopButton);
    w.execute->do_callback();
  }));
  // With undo off there is no history to go back through, yet the rows must return all the same.
  EXPECT_EQ(tableRows(*record.table), (Cells{{"1", "2"}}));
  EXPECT_FALSE(record.isModified());
  EXPECT_FALSE(record.modifiedWhileUndoOff);
}

}  // namespace
