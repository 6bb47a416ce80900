// gtest first: toolkit headers pull in X11 macros (None, Bool).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/document/csv_menu.h"
#include "ui/support/table_command_support.h"

// Picks the font items from the menu of the window opened last and checks that its grid alone
// changes size, with no undo entry or modified mark.
TEST(FontSize, MenuItemsZoomTheCurrentGridWithinItsLimits) {
  struct Case {
    const char* name;
    std::vector<const char*> items;
    int size;
  };
  // From 14, one step gives 16; twelve steps of 2 would reach 38 and five down 4, so both limits
  // are hit. The last case stands at 12 before the default item brings 14 back.
  const std::vector<Case> cases = {
      {"bigger", {"&View/&Bigger Font"}, 16},
      {"bigger stops at 30", std::vector<const char*>(12, "&View/&Bigger Font"), 30},
      {"smaller stops at 8", std::vector<const char*>(5, "&View/&Smaller Font"), 8},
      {"default after both",
       {"&View/&Bigger Font", "&View/&Smaller Font", "&View/&Smaller Font", "&View/&Default Font Size"},
       14},
  };
  for (const Case& c : cases) {
    TestWindows opened;
    CsvWindow& other = opened.open();
    CsvWindow& record = documentWith(opened, numberedRows(2, 2), {0, 0, 0, 0});
    for (const char* path : c.items) {
      const int index = record.menu()->find_index(path);
      // A path not found gives -1, which must not index the menu array below.
      ASSERT_GE(index, 0) << path;
      record.menu()->picked(&record.menu()->menu()[index]);
    }
    EXPECT_EQ(record.grid->textSize(), c.size) << c.name;
    EXPECT_EQ(other.grid->textSize(), 14) << c.name << ": another window's grid changed";
    EXPECT_FALSE(record.isModified()) << c.name;
    EXPECT_FALSE(record.canUndo()) << c.name;
  }
}
