// gtest first: toolkit headers pull in X11 macros (None, Bool).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/document/csv_menu.h"
#include "ui/edit/undo_history.h"
#include "ui/support/clean_app_state.h"
#include "ui/support/dialog_widgets.h"
#include "ui/support/saving_test_support.h"
#include "ui/support/table_command_support.h"
#include "ui/view/header_row_switch.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Sets the text input, optionally chooses an item of the choice labelled
// choiceLabel, then ends the dialog with end.
DialogAnswer fillThen(std::string text, const char* choiceLabel, int item, DialogAnswer end) {
  // Captures by copy because the answer runs after fillThen has returned. The label is copied as a
  // pointer only, so it must outlive the answer, as the string literals passed here do. With item
  // -1 the preset choice stays and the label is not used.
  return [=](Fl_Window* d) {
    if (Fl_Input* input = findChild<Fl_Input>(d)) input->value(text.c_str());
    if (item >= 0) chooseItem(d, choiceLabel, item);
    end(d);
  };
}

// Enter typed with the focus on widget (the input or a button), routed as
// the toolkit routes keys.
DialogAnswer enterOn(const char* buttonLabel) {
  // A null label puts the focus on the text input instead of a button.
  return [=](Fl_Window* d) {
    if (buttonLabel == nullptr) {
      findChild<Fl_Input>(d)->take_focus();
    } else {
      findChild<My_Fl_Button>(d, buttonLabel)->take_focus();
    }
    pressKey(d, FL_Enter);
  };
}

// What runAnswering noted. titles covers every dialog in order, while the other fields hold the
// first dialog's state before its answer touched it. preset stays -2 if no answers were given.
struct Seen {
  std::vector<std::string> titles;
  int preset = -2;
  std::string inputText;
  std::vector<std::string> items;
};

// Runs command on the current window with the answers; notes the first
// dialog's preset item, input text and items.
Seen runAnswering(void (CsvApplication::*command)(), const char* choiceLabel, std::vector<DialogAnswer> answers) {
  Seen seen;
  if (!answers.empty()) {
    // Copied out before its slot is overwritten, since the wrapper still has to call the original
    // answer. The wrapper may refer to seen, because the dialogs run and end inside the command
    // call below.
    DialogAnswer first = answers.front();
    answers.front() = [&seen, first, choiceLabel](Fl_Window* d) {
      // The notes come before first(d), which types into the input, may choose another item and
      // ends the dialog.
      seen.preset = chosenItem(d, choiceLabel);
      seen.inputText = inputText(d);
      seen.items = choiceItems(findChild<Fl_Choice>(d, choiceLabel));
      first(d);
    };
  }
  // Must exist before the command runs, as the command's dialogs take their answers from it.
  ScriptedDialogs dialogs(answers);
  (app.*command)();
  EXPECT_TRUE(dialogs.allAnswered());
  for (const SeenDialog& dialog : dialogs.seen) seen.titles.push_back(dialog.title);
  return seen;
}

// Column 0 holds one blank, two blanks, no blank and an empty cell, so one table covers each
// outcome of a split at a blank.
const Rows kWords = {{"one two", "x"}, {"a b c", "y"}, {"single", "z"}, {"", "w"}};

}  // namespace

// Each case runs one dialog on kWords and checks the table, grid, undo name, remembered separator
// and selection, then undoes. Cases that change nothing go through the same checks.
TEST(SplitColumn, SplitsAtTheFirstSeparatorOrLeavesTheTable) {
  struct Case {
    const char* name;
    DialogAnswer answer;
    Rows after;
    bool changed;
  };
  // Only the first blank splits: "a b c" gives "a" and "b c". A cell without the separator keeps
  // its text and gets an empty right neighbour.
  const Rows split = {{"one", "two", "x"}, {"a", "b c", "y"}, {"single", "", "z"}, {"", "", "w"}};
  // An empty table as the expected result marks a case whose separator is empty: a second dialog
  // follows and the words must stay. The separator "e t" drops out whole, so "one two" gives "on"
  // and "wo".
  const std::vector<Case> cases = {
      {"the Split button", fillThen(" ", "Column: ", -1, press("Split")), split, true},
      {"Enter in the input", fillThen(" ", "Column: ", -1, enterOn(nullptr)), split, true},
      {"Enter with the focus on Cancel", fillThen(" ", "Column: ", -1, enterOn("Cancel")), split, true},
      {"Enter given to the window", fillThen(" ", "Column: ", -1, pressEnter), split, true},
      {"another column", fillThen("", "Column: ", 1, press("Split")), {}, false},
      {"a separator of several bytes",
       fillThen("e t", "Column: ", -1, press("Split")),
       {{"on", "wo", "x"}, {"a b c", "", "y"}, {"single", "", "z"}, {"", "", "w"}},
       true},
      {"Cancel", fillThen(" ", "Column: ", -1, press("Cancel")), kWords, false},
      {"the close box", fillThen(" ", "Column: ", -1, closeBox), kWords, false},
      {"Escape", fillThen(" ", "Column: ", -1, [](Fl_Window* d) { pressKey(d, FL_Escape); }), kWords, false},
  };
  for (const Case& c : cases) {
    CleanAppState phase;  // each case starts without a remembered separator
    TestWindows opened;
    CsvWindow& record = documentWith(opened, kWords, {1, 0, 2, 0});
    // Decides both the number of answers, two when a second dialog follows, and the table to
    // expect, kWords instead of the empty one.
    const bool empty = c.after.empty();
    const Seen seen = runAnswering(
        &CsvApplication::splitColumnDialog,
        "Column: ", empty ? std::vector<DialogAnswer>{c.answer, press("Okay")} : std::vector<DialogAnswer>{c.answer});
    EXPECT_EQ(seen.titles[0], "Split Column") << c.name;
    EXPECT_EQ(seen.preset, 0) << c.name << ": the selected column";
    EXPECT_EQ(seen.items, (std::vector<std::string>{"A", "B"})) << c.name;
    EXPECT_EQ(tableRows(*record.table), empty ? kWords : c.after) << c.name;
    // The grid keeps a column count of its own, which has to follow the table's after a split.
    EXPECT_EQ(record.grid->cols(), record.table->columnCount()) << c.name;
    EXPECT_EQ(record.isModified(), c.changed) << c.name;
    EXPECT_EQ(newestUndo(record), c.changed ? "Split Column" : "") << c.name;
    // Only a split that took place is remembered; cancelled and empty input leaves the value
    // blank. The two changed results tell which separator was typed.
    EXPECT_EQ(app.lastSplitSeparator, c.changed ? (c.after == split ? " " : "e t") : "") << c.name;
    // The new column appears to the right of the selected one, so the selection keeps its place.
    EXPECT_EQ(record.grid->getSelection(), (std::vector<int>{1, 0, 2, 0})) << c.name;
    // Also runs where nothing was split; undo then has to leave the table alone.
    undoCB(nullptr, nullptr);
    EXPECT_EQ(tableRows(*record.table), kWords) << c.name << ": undo restores the table";
    EXPECT_EQ(record.grid->cols(), 2) << c.name;
  }
}

TEST(SplitColumn, AnEmptySeparatorSaysWhyNothingIsSplit) {
  TestWindows opened;
  CsvWindow& record = opened.open();
  fillTable(record, kWords);
  // A value from an earlier split, which the empty input must not overwrite.
  app.lastSplitSeparator = ",";
  const Seen seen = runAnswering(&CsvApplication::splitColumnDialog,
                                 "Column: ", {fillThen("", "", -1, press("Split")), press("Okay")});
  EXPECT_EQ(seen.titles, (std::vector<std::string>{"Split Column", "Warning"}));
  EXPECT_EQ(tableRows(*record.table), kWords);
  EXPECT_FALSE(record.isModified());
  EXPECT_FALSE(record.canUndo());
  EXPECT_EQ(app.lastSplitSeparator, ",") << "the remembered separator stays";
}

TEST(SplitColumn, TheNextDialogShowsTheLastConfirmedSeparator) {
  TestWindows opened;
  CsvWindow& record = opened.open();
  fillTable(record, kWords);
  std::vector<std::string> shown;
  // Only the first dialog is confirmed. The text noted for each is what the input held before the
  // new text was typed, so it shows what the previous dialogs left behind.
  for (const auto& [text, end] : std::vector<std::pair<std::string, DialogAnswer>>{
           {" ", press("Split")}, {";", press("Cancel")}, {"|", closeBox}, {"", closeBox}}) {
    shown.push_back(
        runAnswering(&CsvApplication::splitColumnDialog, "Column: ", {fillThen(text, "", -1, end)}).inputText);
  }
  // Empty at first, then the confirmed blank three times: neither the cancelled ";" nor the closed
  // "|" replaces it.
  EXPECT_EQ(shown, (std::vector<std::string>{"", " ", " ", " "}));
}

TEST(SplitColumn, TheNewColumnGetsAnEmptyHeaderName) {
  TestWindows opened;
  CsvWindow& record = opened.open();
  fillTable(record, {{"Full name", "Age"}, {"Ada Lovelace", "36"}});
  switchHeaderRow(record);
  // The selection is on column 1 while the answer chooses item 0, so the test shows that the
  // dialog's choice decides which column is split.
  record.grid->setSelection(0, 1, 0, 1);
  runAnswering(&CsvApplication::splitColumnDialog, "Column: ", {fillThen(" ", "Column: ", 0, press("Split"))});
  EXPECT_EQ(record.table->headerNames, (std::vector<std::string>{"Full name", "", "Age"}));
  EXPECT_EQ(record.table->getRowCells(0), (std::vector<std::string>{"Ada", "Lovelace", "36"}));
  // One undo must take back the header names along with the cells.
  undoCB(nullptr, nullptr);
  EXPECT_EQ(record.table->headerNames, (std::vector<std::string>{"Full name", "Age"}));
}

// Guards against a separator of stray bytes cutting a character of a cell in two.
TEST(SplitColumn, ASeparatorThatIsNotUtf8CannotCutACharacter) {
  TestWindows opened;
  CsvWindow& record = opened.open();
  fillTable(record, {{"a\xC2\xA9"
                      "b"}});
  // A9 is the second byte of the character C2 A9. A match on raw bytes would leave a lone C2 in
  // the first cell; instead the cell stays whole and the new one is empty.
  runAnswering(&CsvApplication::splitColumnDialog, "Column: ", {fillThen("\xA9", "", -1, press("Split"))});
  EXPECT_EQ(record.table->getRowCells(0), (std::vector<std::string>{"a\xC2\xA9"
                                                                    "b",
                                                                    ""}));
}

TEST(MergeColumns, JoinsNeighboursWithTheGlueOrLeavesTheTable) {
  struct Case {
    const char* name;
    int selectedCol;
    int preset;
    DialogAnswer answer;
    Rows after;
  };
  const Rows table = {{"a", "b", "c"}, {"d", "", "f"}};
  // The glue is also written next to an empty cell: "d" and "" with "-" give "d-". Three columns
  // form two pairs, so with column 2 selected the preset is pair 1, the last one.
  const std::vector<Case> cases = {
      {"the first pair with a glue", 0, 0, fillThen("-", "", -1, press("Merge")), {{"a-b", "c"}, {"d-", "f"}}},
      {"the last column selected presets the last pair",
       2,
       1,
       fillThen("+", "", -1, pressEnter),
       {{"a", "b+c"}, {"d", "+f"}}},
      {"Enter in the input", 1, 1, fillThen("", "", -1, enterOn(nullptr)), {{"a", "bc"}, {"d", "f"}}},
      {"another pair", 1, 1, fillThen(" & ", "Columns: ", 0, press("Merge")), {{"a & b", "c"}, {"d & ", "f"}}},
      {"Cancel", 0, 0, fillThen("-", "", -1, press("Cancel")), table},
      {"the close box", 0, 0, fillThen("-", "", -1, closeBox), table},
  };
  for (const Case& c : cases) {
    CleanAppState phase;  // each case starts without a remembered glue
    TestWindows opened;
    CsvWindow& record = documentWith(opened, table, {0, c.selectedCol, 1, c.selectedCol});
    const Seen seen = runAnswering(&CsvApplication::mergeColumns, "Columns: ", {c.answer});
    // The cancelled cases expect the starting table itself, so a difference from it stands for a
    // merge.
    const bool changed = c.after != table;
    EXPECT_EQ(seen.titles, (std::vector<std::string>{"Merge Columns"})) << c.name;
    EXPECT_EQ(seen.items, (std::vector<std::string>{"A - B", "B - C"})) << c.name;
    EXPECT_EQ(seen.preset, c.preset) << c.name;
    EXPECT_EQ(tableRows(*record.table), c.after) << c.name;
    EXPECT_EQ(record.grid->cols(), record.table->columnCount()) << c.name;
    EXPECT_EQ(record.isModified(), changed) << c.name;
    EXPECT_EQ(newestUndo(record), changed ? "Merge Column" : "") << c.name;
    const std::vector<int> s = record.grid->getSelection();
    // With column 2 selected, a merge leaves columns 0 and 1 only, and a selection left at 2 would
    // point past the table.
    EXPECT_LT(s[3], record.table->columnCount()) << c.name << ": the selection stays in the table";
    undoCB(nullptr, nullptr);
    EXPECT_EQ(tableRows(*record.table), table) << c.name << ": undo restores the table";
    // Undo has to bring back the selection too, even where the merge had to move it.
    EXPECT_EQ(record.grid->getSelection(), (std::vector<int>{0, c.selectedCol, 1, c.selectedCol})) << c.name;
  }
}

// A single column has no neighbour to join, so the warning is the only dialog and nothing is
// recorded for undo.
TEST(MergeColumns, OneColumnIsReportedBeforeAnyQuestion) {
  TestWindows opened;
  CsvWindow& record = opened.open();
  fillTable(record, {{"a"}, {"b"}});
  const Seen seen = runAnswering(&CsvApplication::mergeColumns, "Columns: ", {press("Okay")});
  EXPECT_EQ(seen.titles, (std::vector<std::string>{"Warning"}));
  EXPECT_EQ(tableRows(*record.table), (Rows{{"a"}, {"b"}}));
  EXPECT_FALSE(record.isModified());
  EXPECT_FALSE(record.canUndo());
}

// In toolkit menu labels "/" opens a submenu, "&" marks a shortcut and "|" can separate items, so
// names with these characters would be garbled if added unescaped.
TEST(MergeColumns, HeaderNamesAreShownLiterallyAndTheFirstNameStays) {
  TestWindows opened;
  CsvWindow& record = opened.open();
  fillTable(record, {{"a/b", "x|y", "&z"}, {"1", "2", "3"}});
  switchHeaderRow(record);
  const Seen seen =
      runAnswering(&CsvApplication::mergeColumns, "Columns: ", {fillThen("", "Columns: ", 1, press("Merge"))});
  EXPECT_EQ(seen.items, (std::vector<std::string>{"a/b - x|y", "x|y - &z"}));
  EXPECT_EQ(record.table->headerNames, (std::vector<std::string>{"a/b", "x|y"}));
  // Pair 1 joins "2" and "3" with an empty glue; the merged column keeps "x|y" and the name "&z"
  // goes.
  EXPECT_EQ(record.table->getRowCells(0), (std::vector<std::string>{"1", "23"}));
}

// Guards against a command that looks up the current window again after its dialog and so changes
// the wrong table.
TEST(ColumnDialogs, TheWindowCurrentAtTheStartChanges) {
  for (const bool merge : {false, true}) {
    TestWindows opened;
    CsvWindow& first = opened.open();
    CsvWindow& second = opened.open();
    fillTable(first, {{"a b", "c"}});
    fillTable(second, {{"a b", "c"}});
    app.setCurrentWindow(opened.indexOf(first));
    runAnswering(merge ? &CsvApplication::mergeColumns : &CsvApplication::splitColumnDialog,
                 merge ? "Columns: " : "Column: ", {[&](Fl_Window* d) {
                   // Switches windows while the dialog is open, before it is confirmed. The first
                   // window must still get the change: a split gives "a", "b", "c", a merge with a
                   // blank gives "a b c".
                   app.setCurrentWindow(opened.indexOf(second));
                   fillThen(" ", "", -1, press(merge ? "Merge" : "Split"))(d);
                 }});
    EXPECT_EQ(first.table->getRowCells(0),
              merge ? (std::vector<std::string>{"a b c"}) : (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(first.isModified());
    EXPECT_EQ(second.table->getRowCells(0), (std::vector<std::string>{"a b", "c"}));
    EXPECT_FALSE(second.canUndo());
  }
}

TEST(ColumnDialogs, LargeTablesChangeBehindTheProcessingWindow) {
  struct Case {
    const char* name;
    void (CsvApplication::*command)();
    const char* confirm;
    int rows;
    std::vector<std::string> messages;
  };
  // The pair of split cases pins the limit: 10000 rows show no message, 10001 rows do.
  const std::vector<Case> cases = {
      {"split, small", &CsvApplication::splitColumnDialog, "Split", 10000, {}},
      {"split, large", &CsvApplication::splitColumnDialog, "Split", 10001, {"Splitting ..."}},
      {"merge, large", &CsvApplication::mergeColumns, "Merge", 10001, {"Merging ..."}},
  };
  for (const Case& c : cases) {
    TestWindows opened;
    CsvWindow& record = opened.open();
    fillTable(record, Rows(static_cast<size_t>(c.rows), std::vector<std::string>{"l r", "s"}));
    // Has to be in place before the command starts, or it would miss the messages.
    ProcessingWatch watch;
    runAnswering(c.command, "Column: ", {fillThen(" ", "", -1, press(c.confirm))});
    EXPECT_EQ(watch.messages, c.messages) << c.name;
    // Input must be enabled again once the work is done, or the grid would stay dead to the user.
    EXPECT_TRUE(record.grid->inputEnabled()) << c.name;
    EXPECT_EQ(newestUndo(record), c.command == &CsvApplication::mergeColumns ? "Merge Column" : "Split Column")
        << c.name;
  }
}

TEST(ColumnDialogs, TheMenuItemsOpenThem) {
  for (const char* path : {"&Edit/&Split Column ...", "&Edit/&Merge Columns ..."}) {
    TestWindows opened;
    CsvWindow& record = opened.open();
    ScriptedDialogs dialogs({closeBox});
    record.menu()->picked(itemAt(record.menu(), path));
    // Stops the test here on a wrong count, because the next check reads the first entry.
    ASSERT_EQ(dialogs.seen.size(), 1u) << path;
    EXPECT_EQ(dialogs.seen[0].title,
              std::string(path).find("Split") != std::string::npos ? "Split Column" : "Merge Columns");
  }
}
