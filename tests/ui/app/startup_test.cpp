/*
 * Runs startUp() on prepared preferences and checks both what it applies to the shared app object
 * and what it leaves in appPreferences. A test sets the preferences, calls startUp(), then reads
 * app, the current entry of windows and the stored values. The last test enters runProgram()
 * instead and leaves it by closing the window from a timer, to see what the shutdown stores. app
 * outlives a single test, so two tests end by resetting a setting on it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table/model_hooks.h"
#include "text/platform.h"
#include "ui/app/startup.h"
#include "ui/app/themes.h"
#include "ui/support/document_test_support.h"
#include "ui/support/modal_answer.h"

namespace {

const std::vector<std::string> kStartKeys = {"myWorkDir", "myTheme", "gridTextFont", "showedOnboarding",
                                             "updateCheckAllowed"};

std::string stored(const char* key) { return CsvApplication::getPreference(appPreferences, key, "<none>"); }

}  // namespace

TEST(StartUp, FirstRunAppliesAndStoresTheDefaults) {
  PreferenceGuard guard(kStartKeys);
  PreferenceGuard::clear(kStartKeys);
  OpenedWindows opened;
  startUp();
  EXPECT_EQ(app.workDir, homeDirectory());
  EXPECT_EQ(app.themeName(), "Bright");
  EXPECT_EQ(app.gridFont, "Menlo");
  // gridFont keeps the configured name even when no such font is registered; only the lookup falls
  // back.
  EXPECT_EQ(app.fontFor(0), app.fallbackFont) << "Menlo is not registered";
  EXPECT_FALSE(app.updatesAllowed);
  EXPECT_EQ(stored("myWorkDir"), homeDirectory());
  EXPECT_EQ(stored("myTheme"), "Bright");
  EXPECT_EQ(stored("gridTextFont"), "Menlo");
  EXPECT_EQ(stored("showedOnboarding"), "MY_VERSION");

  CsvWindow& first = windows[app.currentWindowIndex()];
  ASSERT_TRUE(first.isInUse());
  EXPECT_TRUE(first.window->shown());
  EXPECT_EQ(first.title, "Empty " + std::to_string(first.windowNumber));
  EXPECT_FALSE(first.hasContent());

  reportStatus("Parsed 25000 lines.");
  EXPECT_EQ(first.statusText, "Parsed 25000 lines.") << "the reader's progress reaches the status line";
}

TEST(StartUp, AppliesTheStoredSettings) {
  PreferenceGuard guard(kStartKeys);
  OpenedWindows opened;
  appPreferences.set("myWorkDir", "/data/tables");
  appPreferences.set("myTheme", "Dark");
  appPreferences.set("gridTextFont", "Courier New");
  startUp();
  EXPECT_EQ(app.workDir, "/data/tables");
  EXPECT_EQ(app.themeName(), "Dark");
  EXPECT_EQ(app.fontFor(0), 9901);
  const CsvWindow& first = windows[app.currentWindowIndex()];
  EXPECT_EQ(first.window->color(), themeColor("Dark", "win_bg"));
  // app is shared by the tests, so Dark must not stay on for those that run after this one.
  app.setTheme("Bright");
}

TEST(StartUp, ReplacesAnUnknownThemeByBright) {
  PreferenceGuard guard(kStartKeys);
  OpenedWindows opened;
  appPreferences.set("myTheme", "Purple");
  startUp();
  EXPECT_EQ(app.themeName(), "Bright");
  EXPECT_EQ(stored("myTheme"), "Bright");
}

// The match is exact: "no" becomes "MY_VERSION", while "No", "NO" and an empty value stay as they
// were.
TEST(StartUp, MarksTheOnboardingOnlyForExactlyNo) {
  PreferenceGuard guard(kStartKeys);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"no", "MY_VERSION"}, {"MY_VERSION", "MY_VERSION"}, {"", ""}, {"No", "No"}, {"NO", "NO"}};
  for (const auto& [before, after] : cases) {
    OpenedWindows opened;
    appPreferences.set("showedOnboarding", before.c_str());
    startUp();
    EXPECT_EQ(stored("showedOnboarding"), after) << "stored '" << before << "'";
  }
}

TEST(StartUp, AllowsTheUpdateCheckOnlyForExactlyYes) {
  PreferenceGuard guard(kStartKeys);
  const std::vector<std::pair<std::string, bool>> cases = {
      {"yes", true}, {"Yes", false}, {"YES", false}, {"no", false}, {"", false}};
  for (const auto& [value, allowed] : cases) {
    OpenedWindows opened;
    appPreferences.set("updateCheckAllowed", value.c_str());
    startUp();
    EXPECT_EQ(app.updatesAllowed, allowed) << "stored '" << value << "'";
  }
  app.setUpdateCheckAllowed(false);
}

namespace {

void closeCurrentWindow(void*) { app.closeWindow(-1); }

void endEveryWindow(void* timedOut) {
  *static_cast<bool*>(timedOut) = true;
  while (Fl_Window* window = Fl::first_window()) window->hide();
}

}  // namespace

TEST(StartUp, ClosingTheLastWindowEndsTheProgramWithTheRecentFilesStored) {
  // Guards against losing the recent files when the program ends by the
  // close of its last window: only Quit wrote them.
  app.recentFiles = {"/data/newest.csv", "/data/older.csv"};
  // Slot 0 must be overwritten and slot 4, beyond the two recent files, must be emptied.
  appPreferences.set("recent_file_0", "/data/stale.csv");
  appPreferences.set("recent_file_4", "/data/stale.csv");
  bool timedOut = false;
  // Timers fire only inside the event loop, so the close happens while runProgram() is running.
  Fl::add_timeout(0.05, closeCurrentWindow);
  Fl::add_timeout(kWatchdogSeconds, endEveryWindow, &timedOut);
  runProgram();
  Fl::remove_timeout(closeCurrentWindow);
  // The timer holds the address of the local timedOut, so it must be gone before this test
  // returns.
  Fl::remove_timeout(endEveryWindow, &timedOut);
  ASSERT_FALSE(timedOut) << "closing the window did not end the event loop";
  EXPECT_EQ(stored("recent_file_0"), "/data/newest.csv");
  EXPECT_EQ(stored("recent_file_1"), "/data/older.csv");
  for (int i = 2; i < 9; ++i) EXPECT_EQ(stored(("recent_file_" + std::to_string(i)).c_str()), "") << i;
}
