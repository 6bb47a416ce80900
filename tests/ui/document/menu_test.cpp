/*
 * Opens document windows and checks their menu bar against the table of menu rows, looking items
 * up by path and reading their state or handing them to picked(). A row is known in two ways: its
 * path places it on the bar, and the text taken from that path leads back to the row. Marks for
 * theme and font are read from a bar opened after the preference is set, whereas the undo items
 * and recent files are read after updateMenuFor has refreshed a bar already open.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ui/document/csv_menu.h"
#include "ui/document/menu_items.h"
#include "ui/support/document_test_support.h"

namespace {

// A path that is not on the bar counts as unmarked, so false alone does not prove that the item
// exists.
bool marked(CsvMenu* bar, const char* path) {
  const Fl_Menu_Item* item = itemAt(bar, path);
  return item && item->value();
}

}  // namespace

TEST(MenuTable, EveryFixedItemHasAUniqueTextAndIsOnTheBar) {
  OpenedWindows opened;
  CsvMenu* bar = opened.open().menu();
  std::set<std::string> texts;
  for (const MenuItemSpec& item : menuItems()) {
    if (item.flags & FL_SUBMENU) continue;
    EXPECT_TRUE(texts.insert(menuItemText(item.path)).second) << "repeated text " << item.path;
    EXPECT_NE(itemAt(bar, item.path), nullptr) << item.path;
    // Compares addresses: the text must lead back to this very row, so the loop has to bind a
    // reference to the table and not a copy.
    EXPECT_EQ(findMenuItem(menuItemText(item.path)), &item) << item.path;
  }
  for (const char* font : {"&View/&Font/Consolas", "&View/&Font/Courier New", "&View/&Font/Helvetica"}) {
    EXPECT_NE(itemAt(bar, font), nullptr) << font;
  }
  // The placeholder is there only while the recent list is empty, so this part depends on no
  // recent files being set.
  const Fl_Menu_Item* placeholder = itemAt(bar, "&File/&Open Recent/&(empty)");
  ASSERT_NE(placeholder, nullptr);
  EXPECT_FALSE(placeholder->active());
}

TEST(MenuTable, RadioMarksFollowTheStoredThemeAndFont) {
  PreferenceGuard guard({"myTheme", "gridTextFont"});
  OpenedWindows opened;
  appPreferences.set("myTheme", "Dark");
  appPreferences.set("gridTextFont", "Menlo");
  CsvMenu* bar = opened.open().menu();
  EXPECT_TRUE(marked(bar, "&View/&Themes/&Dark"));
  EXPECT_FALSE(marked(bar, "&View/&Themes/&Bright"));
  for (const char* font : {"&View/&Font/Consolas", "&View/&Font/Courier New", "&View/&Font/Helvetica"}) {
    EXPECT_FALSE(marked(bar, font)) << "Menlo marks no font: " << font;
  }
  // The change is looked for on a second window's bar, built after the preference was set.
  appPreferences.set("gridTextFont", "Courier New");
  CsvMenu* second = opened.open().menu();
  EXPECT_TRUE(marked(second, "&View/&Font/Courier New"));
}

TEST(MenuTable, PickingAnItemRunsItsCommandByText) {
  PreferenceGuard guard({"myTheme", "gridTextFont"});
  OpenedWindows opened;
  CsvWindow& record = opened.open();
  CsvMenu* bar = record.menu();
  bar->picked(itemAt(bar, "&View/&Themes/&Solarized Dark"));
  EXPECT_EQ(app.themeName(), "Solarized Dark");
  bar->picked(itemAt(bar, "&View/&Font/Consolas"));
  EXPECT_EQ(app.gridFont, "Consolas");
  const int64_t before = app.windowCounter();
  bar->picked(itemAt(bar, "&File/&New"));
  EXPECT_EQ(app.windowCounter(), before + 1);
  app.setTheme("Bright");
}

TEST(MenuTable, ItemsWithoutACommandDoNothing) {
  OpenedWindows opened;
  CsvWindow& record = opened.open();
  CsvMenu* bar = record.menu();
  for (const MenuItemSpec& item : menuItems()) {
    if (item.command || (item.flags & (FL_SUBMENU | FL_MENU_INACTIVE))) continue;
    bar->picked(itemAt(bar, item.path));
    EXPECT_TRUE(record.isInUse()) << item.path;
    EXPECT_FALSE(record.isModified()) << item.path;
  }
}

TEST(MenuTable, RefreshShowsTheUndoSwitchAndRecentFiles) {
  OpenedWindows opened;
  CsvWindow& record = opened.open();
  const int index = app.windowIndexOf(record.window);
  CsvMenu* bar = record.menu();
  const std::vector<std::string> savedRecent = app.recentFiles;

  record.undoDisabled = true;
  // The labels keep only the last part of each path, whether it is split by slashes or
  // backslashes, and UTF-8 letters survive. The position gives the shortcut: the third path gets
  // Ctrl+3.
  app.recentFiles = {"/data/new.csv", "C:\\old\\b.csv", "/x/\xC3\xA9t\xC3\xA9.csv"};
  app.updateMenuFor(index);
  EXPECT_NE(itemAt(bar, "&Edit/&Enable Undo"), nullptr);
  EXPECT_FALSE(itemAt(bar, "&Edit/&Undo")->active());
  const Fl_Menu_Item* newest = itemAt(bar, "&File/&Open Recent/&new.csv");
  ASSERT_NE(newest, nullptr);
  EXPECT_EQ(newest->shortcut(), FL_CTRL + '1');
  ASSERT_NE(itemAt(bar, "&File/&Open Recent/&b.csv"), nullptr);
  EXPECT_EQ(itemAt(bar, "&File/&Open Recent/&\xC3\xA9t\xC3\xA9.csv")->shortcut(), FL_CTRL + '3');
  EXPECT_EQ(itemAt(bar, "&File/&Open Recent/&(empty)"), nullptr);

  record.undoDisabled = false;
  app.recentFiles.clear();
  app.updateMenuFor(index);
  EXPECT_NE(itemAt(bar, "&Edit/&Disable Undo ..."), nullptr);
  EXPECT_TRUE(itemAt(bar, "&Edit/&Undo")->active());
  EXPECT_NE(itemAt(bar, "&File/&Open Recent/&(empty)"), nullptr);
  EXPECT_EQ(app.currentMenu, bar);
  app.recentFiles = savedRecent;
}
