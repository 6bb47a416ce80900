// gtest first: toolkit headers pull in X11 macros (None, Bool).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ui/document/csv_menu.h"
#include "ui/document/menu_items.h"
#include "ui/support/opening_support.h"

namespace {

// Items whose commands are not built yet: none any more.
const std::set<std::string> kLaterItems = {};

// Every dialog a command opens is closed by its close box.
std::vector<DialogAnswer> closeEverything() { return std::vector<DialogAnswer>(8, closeBox); }

// The Find and Replace window is no modal dialog: its close box is pressed
// once it is up.
void closeFindWindowWhenShown(void*) {
  // Runs every 10 ms and re-arms itself whether or not the window was up, because a command may
  // show it at any moment. It goes on until remove_timeout ends it.
  if (app.findWindow->shown()) closeBox(app.findWindow);
  Fl::repeat_timeout(0.01, closeFindWindowWhenShown);
}

}  // namespace

TEST(MenuWalk, EveryRowHasACommandOrIsAKnownLaterItem) {
  for (const MenuItemSpec& item : menuItems()) {
    if (item.command || (item.flags & (FL_SUBMENU | FL_MENU_INACTIVE))) continue;
    // With kLaterItems empty, count() is 0 for any path, so an active item without a command fails
    // here.
    EXPECT_TRUE(kLaterItems.count(item.path)) << item.path << " has no command";
  }
}

TEST(MenuWalk, EveryCommandRunsOnASmallTable) {
  ScratchFolder folder;
  PreferenceGuard guard({"myTheme", "gridTextFont", "myWorkDir"});
  const std::vector<std::string> savedRecent = app.recentFiles;
  for (const MenuItemSpec& item : menuItems()) {
    if (item.flags & (FL_SUBMENU | FL_MENU_INACTIVE)) continue;
    const std::string path = folder.file("walk.csv");
    // The file is written anew for each row, since an earlier command may have changed or saved
    // it.
    writeWholeFile(path, "name,city\nAnna,Oslo\nBob,Rome\n");
    TestWindows opened;
    opened.open();
    openQuietly(path);
    CsvWindow* record = recordShowing(path);
    ASSERT_NE(record, nullptr) << item.path;
    record->grid->setSelection(0, 0, 1, 1);
    ScriptedChooser chooser;  // every file question is cancelled
    ScriptedDialogs dialogs(closeEverything());
    // The timer has to be armed before the pick, as the command runs inside picked(), and removed
    // straight after it so that it does not reach into the next row's window.
    Fl::add_timeout(0.01, closeFindWindowWhenShown);
    record->menu()->picked(itemAt(record->menu(), item.path));
    Fl::remove_timeout(closeFindWindowWhenShown);
    EXPECT_FALSE(dialogs.timedOut) << item.path << ": a dialog did not end";
    // rfind with position 0 matches only at the start of the text, so it is a prefix test covering
    // each insert direction. The file has two columns, so an insert makes three; a deletion stays
    // at two because its question is closed unanswered.
    const bool addsColumn = menuItemText(item.path).rfind("&Insert Column", 0) == 0;
    // A command may have closed the window, and then there is no table left to count.
    if (record->isInUse()) {
      EXPECT_EQ(record->table->columnCount(), addsColumn ? 3 : 2) << item.path;
    }
  }
  app.recentFiles = savedRecent;
  app.setTheme("Bright");
}

TEST(MenuWalk, TheUndoSwitchRunsUnderBothLabels) {
  TestWindows opened;
  CsvWindow& record = opened.open();
  const int index = opened.indexOf(record);
  // The one scripted answer is for the question that disabling asks; enabling is given none.
  ScriptedDialogs dialogs({press("Yes")});
  record.menu()->picked(itemAt(record.menu(), "&Edit/&Disable Undo ..."));
  ASSERT_TRUE(record.isUndoDisabled());
  // The refresh swaps the label of the switch, so the item is looked up again afterwards instead
  // of keeping a pointer into the old menu.
  app.updateMenuFor(index);
  const Fl_Menu_Item* enable = itemAt(record.menu(), "&Edit/&Enable Undo");
  ASSERT_NE(enable, nullptr);
  record.menu()->picked(enable);
  EXPECT_FALSE(record.isUndoDisabled());
}

TEST(MenuWalk, OpeningShortcutsReachTheirCommands) {
  ScratchFolder folder;
  const std::string path = folder.file("keys.csv");
  writeWholeFile(path, "1,2\n3,4\n");
  TestWindows opened;
  CsvWindow& record = opened.open();
  {
    ScriptedChooser chooser({path});
    ScriptedDialogs dialogs;
    pressKey(record.window, 'o', FL_CTRL, "o");
    EXPECT_EQ(chooser.calls().size(), 1u) << "Ctrl+O asks for a file";
    EXPECT_TRUE(dialogs.seen.empty());
  }
  // The file went into the empty window that was already open, which the later key presses rely
  // on.
  ASSERT_EQ(recordShowing(path), &record);
  {
    ScriptedDialogs dialogs({closeBox});
    pressKey(record.window, 'o', FL_ALT | FL_SHIFT, "O");
    ASSERT_EQ(dialogs.seen.size(), 1u) << "Alt+Shift+O reopens with the format question";
    EXPECT_EQ(dialogs.seen[0].title, "Choose CSV Type");
  }
  {
    // The chooser returns the path that is already showing, so the command ends in a message and
    // not in a second window.
    ScriptedChooser chooser({path});
    ScriptedDialogs dialogs({press("Okay")});
    pressKey(record.window, 'o', FL_CTRL | FL_SHIFT, "O");
    EXPECT_EQ(chooser.calls().size(), 1u) << "Ctrl+Shift+O asks for a file";
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"File is already open!"});
  }
  // Nothing was edited, so closing needs no scripted answer to a save question.
  pressKey(record.window, 'w', FL_CTRL, "w");
  EXPECT_FALSE(record.isInUse()) << "Ctrl+W closes the window";
}
