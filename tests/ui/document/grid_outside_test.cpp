// gtest first: toolkit headers pull in X11 macros (None, Bool).
#include <gtest/gtest.h>

#include <FL/Fl_Multiline_Input.H>

#include <string>
#include <vector>

#include "ui/support/saving_test_support.h"

namespace {

struct OutsideCase {
  const char* name;
  int dx;  // pixels right of the last column's right edge (0: inside the columns)
  int dy;  // pixels below the last row's bottom edge (0: inside the rows)
};

}  // namespace

TEST(GridOutsideTheTable, TypingInTheEmptyAreaChangesAndMarksNothing) {
  // Guards against a click under the last row selecting a cell outside the
  // table: the typed text was discarded, yet the window got its modified
  // mark and closing asked to save.
  const std::vector<OutsideCase> cases = {
      {"below the last row", 0, 40}, {"right of the last column", 60, 0}, {"below and right", 60, 40}};
  for (const OutsideCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestWindows opened;
    CsvWindow& record = opened.open();
    record.grid->take_focus();
    int x = 0, y = 0;
    cellCentre(record.grid, c.dy > 0 ? 4 : 2, c.dx > 0 ? 3 : 1, x, y);
    x += c.dx > 0 ? 75 + c.dx : 0;
    y += c.dy > 0 ? 12 + c.dy : 0;
    clickAt(record.window, x, y);
    pressKey(record.window, 'x', 0, "x");
    EXPECT_FALSE(record.grid->isEditing()) << "no editor opens on a cell outside the table";
    pressKey(record.window, FL_Enter, 0);
    pressKey(record.window, FL_BackSpace, 0);
    EXPECT_EQ(record.table->rowCount(), 5);
    EXPECT_EQ(record.table->columnCount(), 4);
    EXPECT_FALSE(record.isModified());
    EXPECT_FALSE(record.hasContent());
    EXPECT_FALSE(record.canUndo());
    EXPECT_STREQ(record.window->label(), record.title.c_str());
  }
}
