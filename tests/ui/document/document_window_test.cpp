/*
 * Checks how document windows are sized, placed, numbered and labelled, and how they react to
 * focus, clicks, keys, closing and a change of theme. The tests share the global app with its
 * window records, counter and theme, so they read the counter and the indexes at run time instead
 * of assuming a fresh start. Each test that needs windows opens them through its own
 * OpenedWindows, sends toolkit events straight to a window or calls the app, and then reads the
 * result back from the record, the grid or the app. A new document has 5 rows and 4 columns, which
 * the selections used here rely on.
 */
#include <gtest/gtest.h>

#include <FL/Fl_Box.H>
#include <FL/Fl_Light_Button.H>

#include <string>
#include <vector>

#include "ui/app/themes.h"
#include "ui/document/csv_menu.h"
#include "ui/support/document_test_support.h"
#include "ui/widgets/widgets.h"

TEST(DocumentWindow, SizeFollowsTheScreenWidth) {
  struct Case {
    int screenWidth, screenHeight, width, height;
  };
  // The share of the screen depends on its width alone: 85 % below 1500, 70 % from 1500 and 60 %
  // from 1800, for both width and height. Fractions are rounded up: 85 % of 1499 is 1274.15 and
  // gives 1275, and 85 % of 768 is 652.8 and gives 653.
  const std::vector<Case> cases = {
      {1499, 1000, 1275, 850}, {1500, 1000, 1050, 700}, {1799, 1000, 1260, 700},
      {1800, 1000, 1080, 600}, {1920, 1080, 1152, 648}, {1366, 768, 1162, 653},
  };
  for (const Case& c : cases) {
    const WindowSize size = windowSizeForScreen(c.screenWidth, c.screenHeight);
    EXPECT_EQ(size.width, c.width) << c.screenWidth << " x " << c.screenHeight;
    EXPECT_EQ(size.height, c.height) << c.screenWidth << " x " << c.screenHeight;
  }
}

TEST(DocumentWindow, NumbersAndPlacesEachNewWindow) {
  OpenedWindows opened;
  for (int i = 0; i < 5; ++i) {
    // Read before opening, because the new window takes this number for its title and its place.
    const int64_t number = app.windowCounter();
    CsvWindow& record = opened.open();
    EXPECT_EQ(record.title, "Empty " + std::to_string(number));
    EXPECT_STREQ(record.window->label(), record.title.c_str());
    // Each window is shifted 40 pixels right and down from the last, up to a limit. Number 0 gives
    // k = 1 and the exact centre, number 1 a shift of 40, number 2 of 80, and from number 3 on k
    // stays 4 and the shift 120.
    const int k = number + 1 < 4 ? static_cast<int>(number + 1) : 4;
    const int x = (Fl::w() - record.width) / 2 + 40 * k - 40;
    const int y = (Fl::h() - record.height) / 2 + 40 * k - 40;
    // The toolkit may pull a window that would stick out of the screen back onto it.
    if (x + record.width <= Fl::w() && y + record.height <= Fl::h()) {
      EXPECT_EQ(record.window->x(), x) << record.title;
      EXPECT_EQ(record.window->y(), y) << record.title;
    } else {
      // Being pulled back can only move the window left or up, so the computed place is an upper
      // limit here and the screen's edge the lower one.
      EXPECT_LE(record.window->x(), x) << record.title;
      EXPECT_LE(record.window->y(), y) << record.title;
      EXPECT_GE(record.window->x(), 0) << record.title;
      EXPECT_GE(record.window->y(), 0) << record.title;
    }
    EXPECT_EQ(app.currentWindowIndex(), app.windowIndexOf(record.window)) << "a new window is current at once";
    EXPECT_EQ(record.table->rowCount(), 5);
    EXPECT_EQ(record.grid->cols(), 4);
    EXPECT_EQ(record.grid->col_width(3), 150);
    EXPECT_EQ(record.grid->row_height(4), 25);
    EXPECT_EQ(record.grid->getSelection(), (std::vector<int>{0, 0, 0, 0}));
  }
}

TEST(DocumentWindow, AReusedRecordGetsTheNextNumberAndNoMark) {
  OpenedWindows opened;
  CsvWindow& first = opened.open();
  const int index = app.windowIndexOf(first.window);
  // Leaves a mark on the record before it is closed, so that one carried over to the next window
  // would be noticed.
  first.setModified(true);
  app.closeWindow(index);
  EXPECT_FALSE(first.isInUse());
  // The title must follow this running counter and not the index of the record, which is the same
  // as before.
  const int64_t number = app.windowCounter();
  const int reused = app.newWindow();
  ASSERT_EQ(reused, index) << "the first free record is taken";
  EXPECT_EQ(windows[reused].title, "Empty " + std::to_string(number));
  EXPECT_FALSE(windows[reused].isModified());
  EXPECT_STREQ(windows[reused].window->label(), windows[reused].title.c_str());
}

TEST(DocumentWindow, ModifiedMarkFollowsTheFlag) {
  OpenedWindows opened;
  CsvWindow& record = opened.open();
  record.setTitle("data.csv");
  record.setModified(true);
  EXPECT_STREQ(record.window->label(), "data.csv *");
  EXPECT_TRUE(record.isModified());
  record.setModified(false);
  EXPECT_STREQ(record.window->label(), "data.csv");
}

TEST(DocumentWindow, ScopeTextDescribesTheSelection) {
  OpenedWindows opened;
  CsvWindow& record = opened.open();
  struct Case {
    const char* name;
    int top, left, bottom, right;
    const char* text;
  };
  // A column counts as whole only when the selection runs from row 0 to row 4. A single cell means
  // the full table, just as selecting everything does. The block's text counts rows from 1, so
  // rows 0 to 1 and columns 0 to 1 read A:1 > B:2.
  const std::vector<Case> cases = {
      {"single cell", 2, 1, 2, 1, "Full Table"},        {"every cell", 0, 0, 4, 3, "Full Table"},
      {"one whole column", 0, 1, 4, 1, "Column 'B'"},   {"several whole columns", 0, 0, 4, 2, "Columns 'A' > 'C'"},
      {"a block", 0, 0, 1, 1, "Selection (A:1 > B:2)"},
  };
  for (const Case& c : cases) {
    record.grid->setSelection(c.top, c.left, c.bottom, c.right);
    EXPECT_EQ(record.selectionScopeText(), c.text) << c.name;
  }
  // Sets the header fields directly and takes no line out of the table, so rows 0 to 4 are still a
  // whole column.
  record.table->hasHeader = true;
  record.table->headerNames = {"Id", "Name", "Price", "City"};
  record.grid->setSelection(0, 2, 4, 2);
  EXPECT_EQ(record.selectionScopeText(), "Column 'Price'");
}

TEST(DocumentWindow, SelectionStatusNamesTheCells) {
  OpenedWindows opened;
  CsvWindow& record = opened.open();
  // Row 4 and column 2 read C5, since rows are shown from 1. With header names a colon separates
  // name and row, so rows 0 to 2 become Name:1 and City:3.
  record.grid->setSelection(4, 2, 4, 2);
  record.updateSelectionStatus();
  EXPECT_EQ(record.statusText, "Selection: C5");
  EXPECT_STREQ(record.statusBox->label(), "Selection: C5");
  record.table->hasHeader = true;
  record.table->headerNames = {"Name", "City", "", ""};
  record.grid->setSelection(0, 0, 2, 1);
  record.updateSelectionStatus();
  EXPECT_EQ(record.statusText, "Selection: Name:1 > City:3");
}

// Guards against status texts drawn as symbols: "@" must show as written.
TEST(DocumentWindow, StatusLineShowsUserTextAsWritten) {
  OpenedWindows opened;
  CsvWindow& record = opened.open();
  record.setStatusText("@timestamp missing");
  EXPECT_STREQ(record.statusBox->label(), "@timestamp missing");
  // Comparing the label text is not enough: the toolkit stores "@timestamp" unchanged and turns it
  // into a symbol only when drawing. The label type decides that, so it is checked as well.
  EXPECT_EQ(record.statusBox->labeltype(), plainLabelType());
  EXPECT_EQ(record.formatButton->labeltype(), plainLabelType());
}

TEST(DocumentWindow, FocusMakesAWindowCurrent) {
  OpenedWindows opened;
  CsvWindow& first = opened.open();
  CsvWindow& second = opened.open();
  EXPECT_EQ(app.currentWindowIndex(), app.windowIndexOf(second.window));
  // The second window became current by being opened last, so only this event can move the choice
  // back to the first. The menu has to move with it.
  first.window->handle(FL_FOCUS);
  EXPECT_EQ(app.currentWindowIndex(), app.windowIndexOf(first.window));
  EXPECT_EQ(app.currentMenu, first.menu());
}

TEST(DocumentWindow, AClickMakesAWindowCurrentWithoutAFocusEvent) {
  // Without a window manager a click brings no focus event; commands went to the wrong window.
  OpenedWindows opened;
  CsvWindow& first = opened.open();
  CsvWindow& second = opened.open();
  ASSERT_EQ(app.currentWindowIndex(), app.windowIndexOf(second.window));
  // handle is called directly, without a real mouse event, so the position the toolkit would have
  // filled in is set by hand.
  Fl::e_x = 20;
  Fl::e_y = 80;
  first.window->handle(FL_PUSH);
  first.window->handle(FL_RELEASE);
  EXPECT_EQ(app.currentWindowIndex(), app.windowIndexOf(first.window));
  EXPECT_EQ(app.currentMenu, first.menu());
}

TEST(DocumentWindow, ClosingMakesTheNextShownWindowCurrent) {
  OpenedWindows opened;
  CsvWindow& first = opened.open();
  CsvWindow& second = opened.open();
  first.window->handle(FL_FOCUS);
  // -1 closes the current window, which is the first one after the focus event above. The second
  // is then the only one of the two still shown and has to take over.
  app.closeWindow(-1);
  EXPECT_FALSE(first.window->shown());
  EXPECT_TRUE(first.table->rowCount() == 0) << "a closed record's table is emptied";
  EXPECT_EQ(app.currentWindowIndex(), app.windowIndexOf(second.window));
}

TEST(DocumentWindow, CtrlKeysSelectAllAndZoom) {
  OpenedWindows opened;
  CsvWindow& record = opened.open();
  CsvGrid* grid = record.grid;
  struct Case {
    const char* name;
    int key;
    int state;
    bool selectsAll;
    int fontSize;
  };
  // One zoom step changes the size by 2 from the normal 14, so 16 means zoomed in and 12 zoomed
  // out.
  const std::vector<Case> cases = {
      {"Ctrl+A selects every cell", 'a', FL_CTRL, true, 14},
      {"Ctrl+Shift+A does not", 'a', FL_CTRL | FL_SHIFT, false, 14},
      {"Ctrl+Alt+A does not", 'a', FL_CTRL | FL_ALT, false, 14},
      {"Ctrl+= zooms in", '=', FL_CTRL, false, 16},
      {"Ctrl++ zooms in", '+', FL_CTRL, false, 16},
      {"Ctrl+- zooms out", '-', FL_CTRL, false, 12},
      {"Ctrl+Shift+- does nothing", '-', FL_CTRL | FL_SHIFT, false, 14},
      // Guards against "Ctrl +" doing nothing on a US keyboard, where "+" is Shift with "=".
      {"Ctrl+Shift+= zooms in", '=', FL_CTRL | FL_SHIFT, false, 16},
      {"Ctrl with Shift and a + key zooms in", '+', FL_CTRL | FL_SHIFT, false, 16},
      {"Ctrl with keypad + zooms in", FL_KP + '+', FL_CTRL, false, 16},
      {"Ctrl with keypad - zooms out", FL_KP + '-', FL_CTRL, false, 12},
      {"Ctrl+Alt+= does nothing", '=', FL_CTRL | FL_ALT, false, 14},
      {"Ctrl+Shift+0 does not reset", '0', FL_CTRL | FL_SHIFT, false, 16},
      {"Ctrl+0 resets", '0', FL_CTRL, false, 14},
  };
  for (const Case& c : cases) {
    // Puts selection and zoom back before each key, so that no case sees the effect of the one
    // before it.
    grid->setSelection(1, 1, 1, 1);
    grid->zoomReset();
    // From the normal size a reset would change nothing. Starting at 16 lets Ctrl+0 be seen to
    // return to 14 and Ctrl+Shift+0 to leave 16 alone.
    if (c.key == '0') grid->zoomIn();
    pressKey(record.window, c.key, c.state);
    const std::vector<int> all = {0, 0, 4, 3};
    EXPECT_EQ(grid->getSelection() == all, c.selectsAll) << c.name;
    EXPECT_EQ(grid->textSize(), c.fontSize) << c.name;
  }
  grid->zoomIn();
  pressKey(record.window, 0xE0, FL_CTRL);
  EXPECT_EQ(grid->textSize(), 14) << "the key that types a-grave resets as Ctrl+0 does";
}

TEST(DocumentWindow, IgnoresEveryEventWhileInputIsOff) {
  OpenedWindows opened;
  CsvWindow& first = opened.open();
  CsvWindow& second = opened.open();
  first.window->handle(FL_FOCUS);
  // Switched off on the grid, yet the window must ignore events too. It still answers 1, which
  // tells the toolkit that the event was used and need not be offered elsewhere.
  second.grid->setInputEnabled(false);
  EXPECT_EQ(second.window->handle(FL_FOCUS), 1);
  EXPECT_EQ(app.currentWindowIndex(), app.windowIndexOf(first.window)) << "focus was swallowed";
  Fl::e_keysym = '=';
  Fl::e_state = FL_CTRL;
  EXPECT_EQ(second.window->handle(FL_SHORTCUT), 1);
  EXPECT_EQ(second.grid->textSize(), 14) << "the key was swallowed";
  second.grid->setInputEnabled(true);
  // The same event that was swallowed above now takes effect, which shows that the switch held it
  // back and that turning input on again is enough.
  second.window->handle(FL_FOCUS);
  EXPECT_EQ(app.currentWindowIndex(), app.windowIndexOf(second.window));
}

TEST(DocumentWindow, ThemeRecoloursAnOpenWindow) {
  OpenedWindows opened;
  CsvWindow& record = opened.open();
  // The window is already open, so its widgets must be recoloured in place; colours read only when
  // a window is built would fail here.
  app.setTheme("Dark");
  EXPECT_EQ(record.window->color(), themeColor("Dark", "win_bg"));
  EXPECT_EQ(record.statusBox->color(), themeColor("Dark", "statusbar_bg"));
  EXPECT_EQ(record.statusBox->labelcolor(), themeColor("Dark", "statusbar_text"));
  EXPECT_EQ(record.grid->color(), themeColor("Dark", "table_bg"));
  EXPECT_EQ(record.menuBar->textcolor(), themeColor("Dark", "toolbar_text"));
  EXPECT_EQ(record.headerButton->selection_color(), themeColor("Dark", "header_button_on"));
  // Proves that the change works in both directions, and does not leave the shared app on the Dark
  // theme.
  app.setTheme("Bright");
  EXPECT_EQ(record.window->color(), themeColor("Bright", "win_bg"));
}
