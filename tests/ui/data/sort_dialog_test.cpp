// gtest first: toolkit headers pull in X11 macros (None, Bool).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/document/csv_menu.h"
#include "ui/edit/undo_history.h"
#include "ui/support/dialog_widgets.h"
#include "ui/support/saving_test_support.h"
#include "ui/support/table_command_support.h"
#include "ui/view/header_row_switch.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Column 1 holds digits only (one cell empty), column 2 mixed-case letters.
const Rows kFruit = {{"pear", "10", "b"}, {"apple", "9", "C"}, {"fig", "100", "a"}, {"kiwi", "", "D"}};

// Builds the expected table from row indexes into kFruit, so {3, 1, 0, 2} reads kiwi, apple, pear,
// fig. An index outside 0 to 3 is not caught.
Rows fruitIn(const std::vector<int>& order) {
  Rows rows;
  for (int i : order) rows.push_back(kFruit[static_cast<size_t>(i)]);
  return rows;
}

// Chooses column, order and type items (-1 leaves the preset), then ends the
// dialog with end.
DialogAnswer sortWith(int column, int order, int type, DialogAnswer end) {
  // Captures by value because the returned answer runs after sortWith has returned. The choices
  // must come before end, which finishes the dialog.
  return [=](Fl_Window* d) {
    if (column >= 0) chooseItem(d, "Column: ", column);
    if (order >= 0) chooseItem(d, "Order: ", order);
    if (type >= 0) chooseItem(d, "Type: ", type);
    end(d);
  };
}

struct Presets {
  std::string title;
  // No item has index -2, so a test that expects preset 0 or 1 fails if the answer never ran,
  // instead of passing on a default.
  int column = -2, order = -2, type = -2;
};

// Runs the Sort window for column on the current window, noting its presets.
Presets sortAnswering(int column, const DialogAnswer& answer) {
  Presets seen;
  // The presets are read before answer runs, because answer may choose other items and then closes
  // the window. Capturing by reference works since the dialog is answered inside app.sortDialog,
  // while seen and answer still exist.
  ScriptedDialogs dialogs({[&](Fl_Window* d) {
    seen = {d->label() ? d->label() : "", chosenItem(d, "Column: "), chosenItem(d, "Order: "), chosenItem(d, "Type: ")};
    answer(d);
  }});
  app.sortDialog(column);
  EXPECT_TRUE(dialogs.allAnswered());
  return seen;
}

}  // namespace

TEST(SortDialog, SortsAsChosenOrLeavesTheTable) {
  struct Case {
    const char* name;
    int column;  // passed to the dialog
    DialogAnswer answer;
    // Type item 0 sorts as numbers, 1 as text and 2 as text ignoring case. Item 0 is preset for a
    // column of digits, where empty cells do not count against it, and item 1 for the columns with
    // letters.
    int presetType;
    Rows after;
    bool sorted;
  };
  // Column 1 shows the difference between the types: as numbers the order is empty, 9, 10, 100, as
  // text it is empty, 10, 100, 9. In column 2 plain text gives C, D, a, b, while ignoring case
  // gives a, b, C, D.
  const std::vector<Case> cases = {
      {"digits only start as numbers; the button sorts", 1, press("Sort"), 0, fruitIn({3, 1, 0, 2}), true},
      {"Enter sorts as text", 1, sortWith(-1, -1, 1, pressEnter), 0, fruitIn({3, 0, 2, 1}), true},
      {"text descending", 2, sortWith(-1, 1, -1, press("Sort")), 1, fruitIn({0, 2, 3, 1}), true},
      {"text ascending puts capitals first", 2, press("Sort"), 1, fruitIn({1, 3, 2, 0}), true},
      {"ignoring case", 2, sortWith(-1, -1, 2, press("Sort")), 1, fruitIn({2, 0, 1, 3}), true},
      {"another column than the preset", 1, sortWith(0, -1, 1, press("Sort")), 0, fruitIn({1, 2, 3, 0}), true},
      {"the close box sorts nothing", 0, sortWith(-1, 1, -1, closeBox), 1, kFruit, false},
      {"Escape sorts nothing", 0, [](Fl_Window* d) { pressKey(d, FL_Escape); }, 1, kFruit, false},
      {"a column outside the table presets the first", 7, closeBox, 1, kFruit, false},
  };
  for (const Case& c : cases) {
    TestWindows opened;
    CsvWindow& record = documentWith(opened, kFruit, {1, 1, 2, 2});
    const Presets presets = sortAnswering(c.column, c.answer);
    EXPECT_EQ(presets.title, "Sort By") << c.name;
    // The table has three columns, so column 7 falls back to 0, and the type preset then follows
    // the letters in column 0.
    EXPECT_EQ(presets.column, c.column < 3 ? c.column : 0) << c.name;
    EXPECT_EQ(presets.order, 0) << c.name;
    EXPECT_EQ(presets.type, c.presetType) << c.name;
    EXPECT_EQ(tableRows(*record.table), c.after) << c.name;
    EXPECT_EQ(record.isModified(), c.sorted) << c.name;
    EXPECT_EQ(newestUndo(record), c.sorted ? "Sort Table" : "") << c.name;
    EXPECT_EQ(record.grid->getSelection(), (std::vector<int>{1, 1, 2, 2})) << c.name << ": the selection stays";
    EXPECT_EQ(app.sortWindow->children(), 0) << c.name << ": the shared window is emptied";
    EXPECT_FALSE(app.sortWindow->shown()) << c.name;
    // Runs for the cancelled cases as well: with nothing recorded, undo has to leave the rows as
    // they are, so kFruit is expected either way.
    undoCB(nullptr, nullptr);
    EXPECT_EQ(tableRows(*record.table), kFruit) << c.name << ": undo restores the rows";
  }
}

TEST(SortDialog, TheMenuPresetsTheFirstColumnWhateverIsSelected) {
  TestWindows opened;
  // The selection lies in column 1, so a preset taken from it would show up as 1 instead of 0. The
  // values also tell the types apart: numbers give empty, 7, 12, but text would put 12 before 7.
  CsvWindow& record = documentWith(opened, {{"7", "x"}, {"", "y"}, {"12", "z"}}, {1, 1, 1, 1});
  Presets presets;
  {
    ScriptedDialogs dialogs({[&](Fl_Window* d) {
      presets = {"", chosenItem(d, "Column: "), chosenItem(d, "Order: "), chosenItem(d, "Type: ")};
      pressEnter(d);
    }});
    record.menu()->picked(itemAt(record.menu(), "&Data/&Sort ..."));
    EXPECT_TRUE(dialogs.allAnswered());
  }
  EXPECT_EQ(presets.column, 0);
  EXPECT_EQ(presets.type, 0) << "digits only, empty cells included, start as numbers";
  EXPECT_EQ(tableRows(*record.table), (Rows{{"", "y"}, {"7", "x"}, {"12", "z"}}));
}

TEST(SortDialog, ARightClickOnAColumnHeaderOpensItForThatColumn) {
  TestWindows opened;
  CsvWindow& record = opened.open();
  fillTable(record, kFruit);
  int x = 0, headerY = 0;
  columnHeaderCentre(record.grid, 2, x, headerY);
  Presets presets;
  {
    // The answer has to be in place before the click, because the dialog opens and is answered
    // while clickAt is still running.
    ScriptedDialogs dialogs({[&](Fl_Window* d) {
      presets.column = chosenItem(d, "Column: ");
      press("Sort")(d);
    }});
    clickAt(record.window, x, headerY, 0, FL_RIGHT_MOUSE);
    EXPECT_TRUE(dialogs.allAnswered());
    EXPECT_EQ(dialogs.seen.size(), 1u);
  }
  EXPECT_EQ(presets.column, 2);
  EXPECT_EQ(tableRows(*record.table), fruitIn({1, 3, 2, 0}));
  EXPECT_EQ(Fl::focus(), record.grid) << "the grid has the keys again";
}

TEST(SortDialog, FlagsStayOnRowNumbersAndTheHeaderRowStays) {
  TestWindows opened;
  CsvWindow& record = opened.open();
  fillTable(record, {{"Name", "Size"}, {"b", "2"}, {"c", "3"}, {"a", "1"}});
  // Turns the first line into the header, so row 0 is now "b". getCell and the flags count from
  // there, whereas tableRows still lists the header line first.
  switchHeaderRow(record);
  record.table->setRowFlag(0, true);
  sortAnswering(0, press("Sort"));
  EXPECT_EQ(record.table->headerNames, (std::vector<std::string>{"Name", "Size"}));
  EXPECT_EQ(tableRows(*record.table), (Rows{{"Name", "Size"}, {"a", "1"}, {"b", "2"}, {"c", "3"}}));
  // The flag was set on "b" and must now sit on "a", the new row 0. The count of 1 rules out a
  // second flag left behind on the row that moved.
  EXPECT_TRUE(record.table->isRowFlagged(0));
  EXPECT_EQ(record.table->flaggedCount(), 1);
  undoCB(nullptr, nullptr);
  EXPECT_EQ(record.table->getCell(0, 0), "b");
  EXPECT_TRUE(record.table->hasHeaderRow());
}

TEST(SortDialog, HeaderNamesAreItemsAsWritten) {
  // Menu items normally give several of these characters a meaning: "/" opens a submenu, "|"
  // separates items, "&" marks a shortcut, a leading "_" adds a divider and "@" starts a symbol.
  // The empty name is listed by its column letter, G for the seventh.
  const std::vector<std::string> names = {"a/b", "x|y", "&z", "_u", "t\tv", "@c", ""};
  TestWindows opened;
  CsvWindow& record = opened.open();
  Rows rows = {names};
  // The two rows differ only in column 4, with 9 before 5. Had one of the names been split or
  // dropped, item 4 would belong to another column, whose equal values give no reason to swap the
  // rows.
  rows.push_back({"1", "2", "3", "4", "9", "6", "7"});
  rows.push_back({"1", "2", "3", "4", "5", "6", "7"});
  fillTable(record, rows);
  switchHeaderRow(record);
  std::vector<std::string> items;
  sortAnswering(0, [&](Fl_Window* d) {
    items = choiceItems(findChild<Fl_Choice>(d, "Column: "));
    chooseItem(d, "Column: ", 4);
    press("Sort")(d);
  });
  EXPECT_EQ(items, (std::vector<std::string>{"a/b", "x|y", "&z", "_u", "t\tv", "@c", "G"}));
  EXPECT_EQ(record.table->getCell(0, 4), "5") << "item 4 sorts by column 4";
}

TEST(SortDialog, TheWindowCurrentAtTheStartIsSorted) {
  TestWindows opened;
  CsvWindow& first = opened.open();
  CsvWindow& second = opened.open();
  fillTable(first, kFruit);
  fillTable(second, kFruit);
  app.setCurrentWindow(opened.indexOf(first));
  sortAnswering(0, [&](Fl_Window* d) {
    // Switches windows while the dialog is open. Both tables hold the same unsorted rows, so a
    // sort that looked up the current window only after the answer would visibly change the second
    // one.
    app.setCurrentWindow(opened.indexOf(second));
    press("Sort")(d);
  });
  EXPECT_EQ(tableRows(*first.table), fruitIn({1, 2, 3, 0}));
  EXPECT_EQ(newestUndo(first), "Sort Table");
  EXPECT_EQ(tableRows(*second.table), kFruit);
  EXPECT_FALSE(second.canUndo());
  EXPECT_FALSE(second.isModified());
}

TEST(SortDialog, LargeTablesSortBehindTheProcessingWindow) {
  // 10000 rows are the largest of the two sizes that must still sort without the processing
  // window; 20000 rows must show it.
  for (const int rows : {10000, 20000}) {
    TestWindows opened;
    CsvWindow& record = opened.open();
    Rows all;
    // 7919 shares no factor with 10000 or 20000, so each number from 0 to rows - 1 occurs exactly
    // once, in mixed order: with 10000 rows it starts 0, 7919, 5838. That is why the last row must
    // hold rows - 1. With 20000 rows a text sort would end in 9999 instead of 19999.
    for (int r = 0; r < rows; ++r) all.push_back({std::to_string((r * 7919) % rows)});
    fillTable(record, all);
    // Has to exist before the sort starts, since it gathers the messages shown meanwhile.
    ProcessingWatch watch;
    sortAnswering(0, press("Sort"));
    EXPECT_EQ(watch.messages, rows > 10000 ? std::vector<std::string>{"Sorting ..."} : std::vector<std::string>{})
        << rows;
    EXPECT_EQ(record.table->getCell(0, 0), "0") << rows;
    EXPECT_EQ(record.table->getCell(rows - 1, 0), std::to_string(rows - 1)) << rows;
    EXPECT_TRUE(record.grid->inputEnabled()) << rows;
  }
}
