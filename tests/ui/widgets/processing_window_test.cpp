// gtest first: toolkit headers pull in X11 macros (None, Bool).
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Button.H>

#include <memory>
#include <string>
#include <vector>

#include "table/csv_table.h"
#include "ui/app/csv_application.h"
#include "ui/app/themes.h"
#include "ui/document/csv_grid.h"
#include "ui/document/csv_window.h"
#include "ui/support/document_test_support.h"
#include "ui/widgets/widgets.h"

namespace {

// Puts a table of the given size and a grid into window record index for the
// scope, as an open document would have them, and makes it current.
class DocumentRecord {
 public:
  // The record only borrows the addresses of this object's table and grid, so both must stay in
  // place until the destructor puts the old pointers back. The old values are saved before they
  // are overwritten. The table has one column, as only the number of rows matters here.
  DocumentRecord(int recordIndex, int rows) : index(recordIndex), table(rows, 1), grid(0, 0, 100, 100) {
    CsvWindow& record = windows[recordIndex];
    savedTable = record.table;
    savedGrid = record.grid;
    record.table = &table;
    record.grid = &grid;
    grid.setTable(&table);
    savedCurrent = app.currentWindowIndex();
    app.currentWindow = recordIndex;
  }
  ~DocumentRecord() {
    // Ends any processing first, while the record still points at this grid and the grid is alive.
    // This also cleans up after a test that stopped early.
    app.hideProcessing();
    windows[index].table = savedTable;
    windows[index].grid = savedGrid;
    app.currentWindow = savedCurrent;
  }
  int index;
  CsvTable table;
  // Declared after table, so it is destroyed before the table it was given.
  CsvGrid grid;

 private:
  CsvTable* savedTable = nullptr;
  CsvGrid* savedGrid = nullptr;
  int savedCurrent = 0;
};

bool processingShown() { return app.processingWindow->shown() != 0; }

}  // namespace

TEST(Processing, ShowsOnlyForLargeTablesUnlessForced) {
  struct Case {
    const char* name;
    int rows;
    bool force;
    bool shows;
  };
  // The limit is exclusive: 10000 rows show nothing and 10001 do. The force flag overrides it,
  // even with no rows at all.
  const std::vector<Case> cases = {
      {"exactly 10000 rows is small", 10000, false, false},
      {"10001 rows", 10001, false, true},
      {"forced on an empty table", 0, true, true},
      {"small table", 5, false, false},
  };
  for (const Case& c : cases) {
    DocumentRecord document(0, c.rows);
    app.showProcessing("Sorting ...", c.force);
    EXPECT_EQ(processingShown(), c.shows) << c.name;
    // The grid's input goes off exactly when the window shows, so a small table stays usable
    // throughout.
    EXPECT_EQ(document.grid.inputEnabled(), !c.shows) << c.name;
    if (c.shows) {
      EXPECT_EQ(Fl::modal(), app.processingWindow) << c.name;
      EXPECT_STREQ(app.processingWindow->label(), "Processing") << c.name;
      EXPECT_STREQ(app.processingLabel->label(), "Sorting ...") << c.name;
    }
    // Also called in the cases where nothing was shown, where it must change nothing.
    app.hideProcessing();
    EXPECT_FALSE(processingShown()) << c.name;
    EXPECT_TRUE(document.grid.inputEnabled()) << c.name;
    EXPECT_EQ(Fl::modal(), nullptr) << c.name;
  }
}

TEST(Processing, TakesTheCurrentThemeAtEveryShowing) {
  DocumentRecord document(0, 0);
  for (const char* theme : {"Dark", "Solarized Bright"}) {
    // The same processing window serves both showings, so colours set only when it was created
    // would fail in the second pass.
    app.theme = theme;
    app.showProcessing("Opening file ...", true);
    EXPECT_EQ(app.processingWindow->color(), themeColor(theme, "win_bg")) << theme;
    EXPECT_EQ(app.processingLabel->color(), themeColor(theme, "win_bg")) << theme;
    EXPECT_EQ(app.processingLabel->labelcolor(), themeColor(theme, "win_text")) << theme;
    app.hideProcessing();
  }
  app.theme = "Bright";
}

TEST(Processing, CloseBoxAndEnterDoNotEndIt) {
  DocumentRecord document(0, 0);
  app.showProcessing("Saving ...", true);
  // FL_CLOSE makes FLTK run the window's callback, which for an ordinary window hides it. Here
  // neither that nor Enter may end the display, and Fl::check lets pending events run before the
  // test looks.
  Fl::handle(FL_CLOSE, app.processingWindow);
  Fl::e_keysym = FL_Enter;
  Fl::e_state = 0;
  app.processingWindow->handle(FL_KEYDOWN);
  Fl::check();
  EXPECT_TRUE(processingShown());
  EXPECT_FALSE(document.grid.inputEnabled());
  app.hideProcessing();
  EXPECT_FALSE(processingShown());
}

TEST(Processing, HideWithoutShowLeavesInputOn) {
  // With 20000 rows the table counts as large, so a hide that wrongly acted on the table size
  // would be noticed.
  DocumentRecord document(0, 20000);
  app.hideProcessing();
  EXPECT_TRUE(document.grid.inputEnabled());
  EXPECT_FALSE(processingShown());
}

TEST(Processing, EndSwitchesOnTheGridItSwitchedOff) {
  // Guards against a grid left without input when the current window changed
  // while the operation ran.
  DocumentRecord first(0, 0);
  DocumentRecord second(1, 0);
  // Creating second made record 1 current, so record 0 is chosen again before the operation
  // starts. At the end second is destroyed first and restores 0, then first restores the index
  // found at the start.
  app.currentWindow = 0;
  app.showProcessing("Replacing ...", true);
  EXPECT_FALSE(first.grid.inputEnabled());
  app.currentWindow = 1;
  app.hideProcessing();
  EXPECT_TRUE(first.grid.inputEnabled());
  EXPECT_TRUE(second.grid.inputEnabled());
}

TEST(Processing, NoTableInTheCurrentRecordIsASmallTable) {
  // A record gets its table at its first build: lend it none for the test.
  CsvTable* savedTable = windows[9].table;
  // With a null table the row count cannot be read, so showProcessing must cope with that in both
  // calls below: unforced it shows nothing, forced it shows the window.
  windows[9].table = nullptr;
  const int saved = app.currentWindowIndex();
  app.currentWindow = 9;
  app.showProcessing("Sorting ...", false);
  EXPECT_FALSE(processingShown());
  app.showProcessing("Opening file ...", true);
  EXPECT_TRUE(processingShown());
  app.hideProcessing();
  EXPECT_FALSE(processingShown());
  app.currentWindow = saved;
  windows[9].table = savedTable;
}

TEST(Processing, DocumentWindowIgnoresKeysInsideTheBracket) {
  OpenedWindows opened;
  CsvWindow& record = opened.open();
  app.setCurrentWindow(app.windowIndexOf(record.window));
  // Gives a known starting size of 14. One zoom key adds 2, so 16 at the end means that just the
  // second key counted; a first key that was held back and replayed later would not leave 16.
  record.grid->zoomReset();
  app.showProcessing("Opening file ...", true);
  pressKey(record.window, '=', FL_CTRL);
  EXPECT_EQ(record.grid->textSize(), 14) << "the zoom key was swallowed";
  app.hideProcessing();
  pressKey(record.window, '=', FL_CTRL);
  EXPECT_EQ(record.grid->textSize(), 16) << "input is back after the bracket";
  record.grid->zoomReset();
}
