// gtest first: toolkit headers pull in X11 macros (None, Bool).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "ui/document/csv_menu.h"
#include "ui/support/opening_support.h"
#include "ui/widgets/widgets.h"

namespace {

// Exercises the application's recent-files list and the submenu built from it, from the order of
// the list to the file an item opens. Most tests assign app.recentFiles, have a window's menu
// updated, read back its Fl_Menu_Item entries and then pick one directly or by Ctrl and a digit.
// An item acts by its position in the list, so list and menu have to change together. The list
// belongs to the whole application, which is why each test holds a guard that restores it.
constexpr const char* kRecentMenu = "&File/&Open Recent";

// The items of the "&Open Recent" submenu, in order.
std::vector<const Fl_Menu_Item*> recentItems(CsvMenu* bar) {
  std::vector<const Fl_Menu_Item*> items;
  const int submenu = bar->find_index(kRecentMenu);
  // find_index gives a negative number when the path is not in the menu. Going on with -1 would
  // start the walk at index 0 and list the top-level menus as recent files.
  if (submenu < 0) return items;
  // A submenu's children follow its title in the flat item array, and an item with a null label
  // ends them. next() steps over the contents of a nested submenu, so that would count as one item
  // here.
  for (const Fl_Menu_Item* item = &bar->menu()[submenu + 1]; item->label() != nullptr; item = item->next()) {
    items.push_back(item);
  }
  return items;
}

// Restores the application's recent files at the end of a test.
class RecentFilesGuard {
 public:
  // Declared first in each test, the guard is destroyed last, so the list is restored after the
  // test's windows are gone.
  RecentFilesGuard() : saved(app.recentFiles) {}
  ~RecentFilesGuard() { app.recentFiles = saved; }

 private:
  std::vector<std::string> saved;
};

// Asks for a menu update for this window only. Call recentItems after it, since pointers read
// earlier belong to the menu as it was.
void showRecent(CsvWindow& record, std::vector<std::string> paths) {
  app.recentFiles = std::move(paths);
  app.updateMenuFor(app.windowIndexOf(record.window));
}

}  // namespace

TEST(RecentFiles, NewestFirstWithoutRepeatsAndAtMostNine) {
  struct Case {
    const char* name;
    std::vector<std::string> before;
    std::string added;
    std::vector<std::string> after;
  };
  const std::vector<std::string> nine = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
  const std::vector<Case> cases = {
      {"into an empty list", {}, "a", {"a"}},
      {"a path already listed moves to the front", {"a", "b", "c"}, "c", {"c", "a", "b"}},
      {"the oldest of nine drops out", nine, "new", {"new", "1", "2", "3", "4", "5", "6", "7", "8"}},
      {"letter case makes another path", {"/d/A.csv"}, "/d/a.csv", {"/d/a.csv", "/d/A.csv"}},
  };
  RecentFilesGuard guard;
  for (const Case& c : cases) {
    // Each case starts from its own list, not from the result of the case before.
    app.recentFiles = c.before;
    app.addRecentFile(c.added);
    EXPECT_EQ(app.recentFiles, c.after) << c.name;
  }
}

TEST(RecentFiles, ItemLabelsShowTheFileNamesAsWritten) {
  // Guards against file names read as menu syntax: "/" and "_" would make
  // submenus and dividers, "&" would vanish into an underline, "@" a symbol.
  RecentFilesGuard guard;
  TestWindows opened;
  CsvWindow& record = opened.open();
  const std::vector<std::string> names = {"a&b.csv",   "_lead.csv",   "pipe|name.csv",        "tab\tname.csv",
                                          "@home.csv", "back\\slash", "\xC3\xA9t\xC3\xA9.csv"};
  std::vector<std::string> paths;
  for (const std::string& name : names) paths.push_back("/data/" + name);
  showRecent(record, paths);
  const std::vector<const Fl_Menu_Item*> items = recentItems(record.menu());
  const std::vector<std::string> labels = {"&a&&b.csv",  "&_lead.csv", "&pipe|name.csv",        "&tab\tname.csv",
                                           "&@home.csv", "&slash",     "&\xC3\xA9t\xC3\xA9.csv"};
  ASSERT_EQ(items.size(), labels.size()) << "one item per file, no submenus";
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i]->label(), labels[i]) << i;
    EXPECT_EQ(items[i]->labeltype(), plainLabelType()) << i << ": drawn without symbols";
    EXPECT_FALSE(items[i]->submenu()) << i;
    EXPECT_EQ(items[i]->flags & FL_MENU_DIVIDER, 0) << i;
    EXPECT_EQ(items[i]->shortcut(), FL_CTRL + static_cast<int>('1' + i)) << i;
  }

  showRecent(record, {});
  const std::vector<const Fl_Menu_Item*> empty = recentItems(record.menu());
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_STREQ(empty[0]->label(), "&(empty)");
  EXPECT_FALSE(empty[0]->active());
}

TEST(RecentFiles, AnItemOpensItsFileEvenWhenNamedLikeACommand) {
  // Guards against dispatch by label, under which a recent file called
  // "Quit" quit the program and one called "Close" closed the window.
  RecentFilesGuard guard;
  ScratchFolder folder;
  for (const char* name : {"Quit", "Close", "Save", "New"}) {
    const std::string path = folder.file(name);
    writeWholeFile(path, "1,2\n3,4\n");
    TestWindows opened;
    CsvWindow& record = opened.open();
    showRecent(record, {path});
    // Counted with the empty window already open, so an equal count afterwards means that no
    // window was closed or added.
    const int inUse = recordsInUse();
    const std::vector<const Fl_Menu_Item*> items = recentItems(record.menu());
    ASSERT_EQ(items.size(), 1u) << name;
    ScriptedDialogs dialogs;
    record.menu()->picked(items[0]);
    EXPECT_TRUE(dialogs.seen.empty()) << name;
    EXPECT_EQ(recordShowing(path), &record) << name << ": the file went into the empty window";
    EXPECT_EQ(recordsInUse(), inUse) << name;
  }
}

TEST(RecentFiles, TwoFilesOfOneNameAreTwoItemsEachReachable) {
  RecentFilesGuard guard;
  ScratchFolder folder;
  const std::string first = folder.file("one");
  const std::string second = folder.file("two");
  mkdir(first.c_str(), 0700);
  mkdir(second.c_str(), 0700);
  const std::string inFirst = first + "/data.csv";
  const std::string inSecond = second + "/data.csv";
  writeWholeFile(inFirst, "1,2\n3,4\n");
  // Three columns here against two in the first file, so the column count tells which of the two
  // was loaded.
  writeWholeFile(inSecond, "5,6,7\n8,9,10\n");

  TestWindows opened;
  CsvWindow& record = opened.open();
  showRecent(record, {inFirst, inSecond});
  const std::vector<const Fl_Menu_Item*> items = recentItems(record.menu());
  ASSERT_EQ(items.size(), 2u);
  EXPECT_STREQ(items[0]->label(), "&data.csv");
  EXPECT_STREQ(items[1]->label(), "&data.csv");
  ScriptedDialogs dialogs;
  // Ctrl+2 picks the second entry through the menu bar's shortcut handling.
  pressKey(record.window, '2', FL_CTRL, "2");
  ASSERT_EQ(recordShowing(inSecond), &record);
  EXPECT_EQ(record.table->columnCount(), 3);
  // Opening moves a path to the front, which changes what each shortcut means for the next key
  // press.
  EXPECT_EQ(app.recentFiles.front(), inSecond);

  // The list is now {second, first}: Ctrl+2 is the other file.
  pressKey(record.window, '2', FL_CTRL, "2");
  CsvWindow* other = recordShowing(inFirst);
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, &record);
  EXPECT_EQ(other->table->columnCount(), 2);
  EXPECT_TRUE(dialogs.seen.empty());
}

TEST(RecentFiles, APositionNoLongerInTheListDoesNothing) {
  RecentFilesGuard guard;
  TestWindows opened;
  CsvWindow& record = opened.open();
  showRecent(record, {"/tmp/a.csv", "/tmp/b.csv"});
  const std::vector<const Fl_Menu_Item*> items = recentItems(record.menu());
  ASSERT_EQ(items.size(), 2u);
  // Shortens the list without a menu update: items[1] can still be picked, but position 1 is now
  // past the end of a list of one.
  app.recentFiles = {"/tmp/a.csv"};
  const int inUse = recordsInUse();
  ScriptedDialogs dialogs;
  record.menu()->picked(items[1]);
  // The only valid position is 0, so -1 and 5 test both sides of the range.
  app.openRecentFile(-1);
  app.openRecentFile(5);
  EXPECT_TRUE(dialogs.seen.empty());
  EXPECT_EQ(recordsInUse(), inUse);
}

TEST(RecentFiles, EveryWindowShowsTheListThatItsItemsOpen) {
  // Guards against a window whose menu still shows the old list: its items
  // open by position, so an item would open another file than it names.
  RecentFilesGuard guard;
  ScratchFolder folder;
  const std::string older = folder.file("older.csv");
  const std::string newer = folder.file("newer.csv");
  writeWholeFile(older, "1,2\n");
  writeWholeFile(newer, "3,4\n");
  TestWindows opened;
  CsvWindow& other = opened.open();
  showRecent(other, {older});
  opened.open();
  // No showRecent follows, so the new entry can reach the other window's menu only through the
  // opening itself.
  openQuietly(newer);
  const std::vector<const Fl_Menu_Item*> items = recentItems(other.menu());
  ASSERT_EQ(items.size(), 2u);
  EXPECT_STREQ(items[0]->label(), "&newer.csv");
  EXPECT_STREQ(items[1]->label(), "&older.csv");
  ScriptedDialogs dialogs;
  // Position 1 must be the older file by now. A menu left as it was would offer "older.csv" at
  // position 0, where the list holds the newer one.
  other.menu()->picked(items[1]);
  EXPECT_NE(recordShowing(older), nullptr) << "the item opens the file it names";
  EXPECT_TRUE(dialogs.seen.empty());
}

TEST(RecentFiles, AFocusEventDuringAPickOpensTheItemPicked) {
  // Guards against the wrong command: under a window manager the focus
  // comes back to the window when the menu lets go of the keyboard, before
  // the menu runs the item it holds. The refresh on that focus rebuilt the
  // recent items, the held item pointed elsewhere, and "Close" ran instead:
  // the window holding a document went, and no notice came.
  RecentFilesGuard guard;
  ScratchFolder folder;
  const std::string r2 = folder.file("r2.csv");
  const std::string b2 = folder.file("b2.csv");
  writeWholeFile(r2, "1,2\n3,4\n");
  writeWholeFile(b2, "5,6\n7,8\n");
  TestWindows opened;
  CsvWindow& first = windowShowing(opened, r2);
  CsvWindow& second = windowShowing(opened, b2);
  ASSERT_EQ(recordShowing(r2), &first);
  ASSERT_EQ(recordShowing(b2), &second);
  ASSERT_EQ(app.currentWindowIndex(), opened.indexOf(second));
  const std::vector<const Fl_Menu_Item*> items = recentItems(second.menu());
  ASSERT_EQ(items.size(), 2u);
  ASSERT_STREQ(items[1]->label(), "&r2.csv");
  const int inUse = recordsInUse();

  ScriptedDialogs dialogs({press("Okay")});
  second.window->handle(FL_FOCUS);
  second.menu()->picked(items[1]);
  EXPECT_EQ(dialogs.messages(), std::vector<std::string>{"File is already open!"});
  EXPECT_TRUE(dialogs.allAnswered());
  EXPECT_EQ(recordShowing(b2), &second) << "the window holding a document stays";
  EXPECT_EQ(recordShowing(r2), &first);
  EXPECT_EQ(recordsInUse(), inUse) << "the window made for the open went again, and only it";
  EXPECT_EQ(app.currentWindowIndex(), opened.indexOf(second));
}
