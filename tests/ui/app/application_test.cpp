/*
 * Tests the application object: its starting values, shared windows, fonts, recent files,
 * preferences and lookup of windows. Most tests build their own CsvApplication, whose constructor
 * reads the stored preferences, so a stored value has to be set before the object is made. The
 * window tests and one font test work on the global app and the windows array instead, where
 * OpenedWindows opens the documents. Tests that store preferences first name the keys in a
 * PreferenceGuard.
 */
#include <gtest/gtest.h>

#include <FL/Fl_Button.H>
#include <FL/fl_draw.H>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "ui/support/document_test_support.h"
#include "ui/widgets/widgets.h"

namespace {

// Puts a real file on disk, because the recent files list drops paths that do not exist.
std::string makeFile(const std::string& name) {
  const std::string path = testing::TempDir() + name;
  std::ofstream(path) << "a,b\n";
  return path;
}

}  // namespace

TEST(Application, StartsWithTheDocumentedValues) {
  CsvApplication fresh;
  EXPECT_FALSE(fresh.chooserOpen);
  EXPECT_EQ(fresh.currentWindowIndex(), 0);
  EXPECT_EQ(fresh.windowCounter(), 1);
  EXPECT_EQ(fresh.workDir, "");
  EXPECT_EQ(fresh.themeName(), "Bright");
  EXPECT_EQ(fresh.gridFont, "Helvetica");
  EXPECT_EQ(fresh.lastMatch(), std::make_pair(-1, -1));
  EXPECT_EQ(fresh.macroWindowX, -1);
  EXPECT_EQ(fresh.macroWindowY, -1);
  EXPECT_FALSE(fresh.updatesAllowed);
  EXPECT_EQ(fresh.macroIconSize, 15);
  EXPECT_EQ(fresh.columnHeaderFont, 0);
  EXPECT_EQ(fresh.rowHeaderFont, 0);
  // The numbers run on from 9900 in the order of the names, and the grid font tests below count
  // from kFirstGridFontNumber in the same order.
  const std::map<std::string, int> expectedFonts = {{"Consolas", 9900}, {"Courier New", 9901}, {"Helvetica", 9902}};
  EXPECT_EQ(fresh.fontMap(), expectedFonts);
}

TEST(Application, BuildsTheSharedWindowsHidden) {
  CsvApplication fresh;
  // The window pointers are asserted before use so that a missing window fails the test instead of
  // crashing it.
  ASSERT_NE(fresh.findWindow, nullptr);
  EXPECT_STREQ(fresh.findWindow->label(), "Find and Replace");
  EXPECT_EQ(fresh.findWindow->w(), 600);
  EXPECT_FALSE(fresh.findWindow->shown());
  EXPECT_STREQ(fresh.findNextButton->label(), "Find Next");
  EXPECT_STREQ(fresh.scopeBox->label(), "Scope: Full Table");
  ASSERT_NE(fresh.sortWindow, nullptr);
  EXPECT_EQ(fresh.sortWindow->w(), 640);
  EXPECT_EQ(fresh.sortWindow->h(), 180);
  EXPECT_EQ(fresh.sortWindow->children(), 0);
  ASSERT_NE(fresh.processingWindow, nullptr);
  EXPECT_FALSE(fresh.processingWindow->shown());
  EXPECT_STREQ(fresh.processingLabel->label(), "Please stand by while I'm working ...");
}

TEST(Application, FontForAnswersPerContext) {
  PreferenceGuard guard({"gridTextFont"});
  CsvApplication fresh;
  struct Case {
    const char* name;
    std::string gridFont;
    int context;
    int expected;
  };
  // Context 0 stands for cells, 1 for column headers and 2 for row headers. The headers keep font
  // 0 although the grid font is Courier New. Fallback rows compare with the object's own
  // fallbackFont, since that depends on what is stored on the machine.
  const std::vector<Case> cases = {
      {"cells in a registered font", "Courier New", 0, 9901},
      {"cells in an unregistered font fall back", "Menlo", 0, fresh.fallbackFont},
      {"column headers", "Courier New", 1, 0},
      {"row headers", "Courier New", 2, 0},
      {"unknown context falls back", "Courier New", 7, fresh.fallbackFont},
  };
  for (const Case& c : cases) {
    fresh.setGridFont(c.gridFont);
    EXPECT_EQ(fresh.fontFor(c.context), c.expected) << c.name;
  }
  // The last row of the table set Courier New, so this is the value that must have been stored.
  EXPECT_EQ(CsvApplication::getPreference(appPreferences, "gridTextFont", ""), "Courier New") << "setGridFont stores";
}

TEST(Application, FallbackFontComesFromTheStoredName) {
  PreferenceGuard guard({"gridTextFont"});
  const std::vector<std::pair<std::string, int>> cases = {
      {"FL_COURIER", FL_COURIER}, {"FL_TIMES", FL_TIMES}, {"FL_SCREEN", FL_SCREEN}, {"Menlo", FL_HELVETICA}};
  for (const auto& [stored, font] : cases) {
    // Has to come before the constructor below, which picks the fallback font from this entry.
    appPreferences.set("gridTextFont", stored.c_str());
    CsvApplication fresh;
    EXPECT_EQ(fresh.fallbackFont, font) << stored;
  }
}

TEST(Application, RecentFilesKeepStoredOrderWithoutMissingOrRepeatedPaths) {
  PreferenceGuard guard({"recent_file_0", "recent_file_1", "recent_file_2", "recent_file_3", "recent_file_4",
                         "recent_file_5", "recent_file_6", "recent_file_7", "recent_file_8"});
  // Empties all nine slots first, or paths stored by earlier use would show up in the list.
  for (int n = 0; n < 9; ++n) appPreferences.set(("recent_file_" + std::to_string(n)).c_str(), "");
  const std::string a = makeFile("recent_a.csv");
  const std::string c = makeFile("recent_c.csv");
  // Slot 0 and slot 2 hold the same path and slot 1 a missing file, so only the first and the last
  // of the four remain, in stored order.
  appPreferences.set("recent_file_0", a.c_str());
  appPreferences.set("recent_file_1", (testing::TempDir() + "missing_b.csv").c_str());
  appPreferences.set("recent_file_2", a.c_str());
  appPreferences.set("recent_file_3", c.c_str());
  CsvApplication fresh;
  EXPECT_EQ(fresh.recentFiles, (std::vector<std::string>{a, c}));
  std::remove(a.c_str());
  std::remove(c.c_str());
}

TEST(Application, AddRecentFileMovesToTheFrontAndKeepsNine) {
  CsvApplication fresh;
  // The constructor has loaded the stored list, which would upset the counts below.
  fresh.recentFiles.clear();
  for (int i = 0; i < 9; ++i) fresh.addRecentFile("f" + std::to_string(i));
  // The list now runs from f8 down to f0. Moving f3 to the front keeps nine entries with f0 last,
  // so "new" pushes out f0 and leaves f1 at the end.
  fresh.addRecentFile("f3");
  EXPECT_EQ(fresh.recentFiles.front(), "f3");
  EXPECT_EQ(fresh.recentFiles.size(), 9u) << "a repeated path is listed once";
  fresh.addRecentFile("new");
  EXPECT_EQ(fresh.recentFiles.size(), 9u);
  EXPECT_EQ(fresh.recentFiles.back(), "f1") << "the oldest entry went";
  fresh.addRecentFile("NEW");
  EXPECT_EQ(fresh.recentFiles[0], "NEW");
  EXPECT_EQ(fresh.recentFiles[1], "new") << "letter case makes another path";
}

TEST(Application, GetPreferenceCutsLongValuesAndGivesDefaults) {
  PreferenceGuard guard({"longValueForTest"});
  appPreferences.set("longValueForTest", std::string(6000, 'x').c_str());
  // A value of 6000 characters comes back cut to 4999 with no sign of the loss, so longer texts
  // cannot be kept whole this way.
  EXPECT_EQ(CsvApplication::getPreference(appPreferences, "longValueForTest", "").size(), 4999u);
  appPreferences.deleteEntry("longValueForTest");
  EXPECT_EQ(CsvApplication::getPreference(appPreferences, "longValueForTest", "fallback"), "fallback");
}

TEST(Application, WindowIndexOfAndSetCurrentWindow) {
  OpenedWindows opened;
  My_Fl_Double_Window stranger(0, 0, 10, 10);
  // An FLTK window becomes the current group when it is built, and without end() widgets made
  // later would be added to it.
  stranger.end();
  EXPECT_EQ(app.windowIndexOf(&stranger), -1);
  EXPECT_EQ(app.windowIndexOf(nullptr), -1) << "free records hold no window";
  CsvWindow& record = opened.open();
  const int index = app.windowIndexOf(record.window);
  ASSERT_GE(index, 0);
  EXPECT_EQ(&windows[index], &record);

  // The flags are saved because the test switches all records off, including the one of the window
  // opened above. They must be back before the test ends.
  bool inUse[kMaxWindows];
  for (int i = 0; i < kMaxWindows; ++i) inUse[i] = windows[i].inUse;
  for (CsvWindow& w : windows) w.inUse = false;
  windows[2].inUse = true;
  // A value that is neither the old nor the expected index, so the 2 below can come only from the
  // call.
  app.currentWindow = 5;
  // -1 asks for a record to be picked, while an index of 0 or more is taken as given: 7 is
  // accepted below although that record is not in use.
  app.setCurrentWindow(-1);
  EXPECT_EQ(app.currentWindowIndex(), 2) << "lowest record in use";
  windows[2].inUse = false;
  app.setCurrentWindow(-1);
  EXPECT_EQ(app.currentWindowIndex(), 2) << "nothing in use leaves it";
  app.setCurrentWindow(7);
  EXPECT_EQ(app.currentWindowIndex(), 7);
  for (int i = 0; i < kMaxWindows; ++i) windows[i].inUse = inUse[i];
  app.setCurrentWindow(index);
}

namespace {

// Writes over the stack below the caller, as any later call does.
[[gnu::noinline]] void overwriteStack() {
  volatile char scratch[8192];
  for (size_t i = 0; i < sizeof scratch; ++i) scratch[i] = 'x';
}

int measuredWidth(int font, const char* text) {
  fl_font(font, 14);
  return static_cast<int>(fl_width(text));
}

}  // namespace

TEST(GridFonts, RegisteredNamesReadBackAfterOtherCalls) {
  // Guards against names registered from a temporary: the toolkit keeps the
  // pointer, and the font descriptor later read whatever the stack held.
  CsvApplication fresh;
  // Has to run after the constructor and before the names are read, or a pointer into an old stack
  // frame might still show the right text.
  overwriteStack();
  // FLTK takes the first character of a font name as its style, and a space means plain, neither
  // bold nor italic.
  const std::vector<std::string> registered = {" Consolas", " Courier New", " Helvetica"};
  for (int i = 0; i < 3; ++i) {
    const char* name = Fl::get_font(static_cast<Fl_Font>(kFirstGridFontNumber + i));
    // Building a std::string from a null pointer is undefined, so the test stops here first.
    ASSERT_NE(name, nullptr) << i;
    EXPECT_EQ(std::string(name), registered[static_cast<size_t>(i)]) << i;
  }
}

TEST(GridFonts, EachFontOfTheViewMenuDrawsItsOwnGlyphs) {
  // Guards against a font choice that changed nothing on screen: with dead
  // names every grid font fell back to the same face.
  OpenedWindows opened;
  opened.open();
  // Eight narrow and four wide letters: in a fixed-width face all twelve advance alike, in
  // Helvetica they do not, so the totals differ.
  const char* sample = "iiiiiiiiWWWW";
  // Set directly and not through setGridFont, which would also store the choice in the
  // preferences. The last assignment leaves the global object on Helvetica, its starting value.
  app.gridFont = "Courier New";
  const int courier = measuredWidth(app.fontFor(0), sample);
  app.gridFont = "Consolas";
  const int consolas = measuredWidth(app.fontFor(0), sample);
  app.gridFont = "Helvetica";
  const int helvetica = measuredWidth(app.fontFor(0), sample);
  EXPECT_NE(courier, helvetica) << "a fixed-width face measures narrow and wide letters alike";
  EXPECT_NE(consolas, helvetica);
  // Compares with the third registered number directly, which ties the result of fontFor to that
  // font and not just to some face that differs from the others.
  EXPECT_EQ(measuredWidth(app.fontFor(0), "i"), measuredWidth(kFirstGridFontNumber + 2, "i"));
}

TEST(Application, WindowIndexOfTakesAnyWindow) {
  // Guards against casting every shown window (the Find and Replace window,
  // a dialog) to the document window's class to look it up.
  OpenedWindows opened;
  CsvWindow& record = opened.open();
  // The lookup must work from the base class pointer alone, as callers holding any shown window
  // have no more than that.
  const Fl_Window* asWindow = record.window;
  EXPECT_EQ(app.windowIndexOf(asWindow), app.windowIndexOf(record.window));
  EXPECT_EQ(app.windowIndexOf(app.findWindow), -1);
  Fl_Window dialog(10, 10);
  dialog.end();
  EXPECT_EQ(app.windowIndexOf(&dialog), -1);
}
