// gtest first: toolkit headers pull in X11 macros (None, Bool).
#include <gtest/gtest.h>

#include <FL/Fl_Button.H>

#include <string>
#include <vector>

#include "ui/document/csv_menu.h"
#include "ui/support/document_test_support.h"
#include "ui/widgets/widgets.h"

namespace {

// Restores the application's recent files at the end of a test.
class RecentList {
 public:
  explicit RecentList(std::vector<std::string> paths) : saved(app.recentFiles) { app.recentFiles = std::move(paths); }
  ~RecentList() { app.recentFiles = saved; }

 private:
  std::vector<std::string> saved;
};

}  // namespace

TEST(MenuRefresh, NeverReentersWhateverWidgetHoldsTheFocus) {
  // Guards against a stack overflow: the refresh hides and shows the menu
  // bar, showing it hands the focus back to the window that held it, and the
  // window's focus handling refreshed the menus again, without end.
  OpenedWindows opened;
  CsvWindow& other = opened.open();
  CsvWindow& record = opened.open();
  const int index = app.windowIndexOf(record.window);
  RecentList recent({"/tmp/refresh-a.csv", "/tmp/refresh-b.csv"});
  struct Case {
    const char* name;
    Fl_Widget* holder;
  };
  const std::vector<Case> cases = {
      {"the window itself", record.window},
      {"the grid", record.grid},
      {"the menu bar", record.menu()},
      {"a toolbar button", record.toolbar->child(0)},
      {"nothing", nullptr},
      {"another document window", other.window},
  };
  for (const Case& c : cases) {
    Fl::focus(c.holder);
    app.setCurrentWindow(index);
    app.updateMenuFor(index);
    EXPECT_EQ(app.currentWindowIndex(), index) << c.name;
    EXPECT_EQ(app.currentMenu, record.menu()) << c.name;
    EXPECT_TRUE(record.menu()->visible()) << c.name;
    EXPECT_GE(record.menu()->find_index("&File/&Open Recent/&refresh-b.csv"), 0) << c.name;
  }
}

TEST(MenuRefresh, AFocusEventStillMakesItsWindowCurrent) {
  OpenedWindows opened;
  CsvWindow& first = opened.open();
  CsvWindow& second = opened.open();
  RecentList recent({"/tmp/refresh-c.csv"});
  ASSERT_EQ(app.currentWindowIndex(), app.windowIndexOf(second.window));
  // The window manager gives the focus to the top-level window, not a child.
  Fl::focus(first.window);
  first.window->handle(FL_FOCUS);
  EXPECT_EQ(app.currentWindowIndex(), app.windowIndexOf(first.window));
  EXPECT_EQ(app.currentMenu, first.menu());
  EXPECT_GE(first.menu()->find_index("&File/&Open Recent/&refresh-c.csv"), 0);
}
