// gtest first: toolkit headers pull in X11 macros (None, Bool).
#include <gtest/gtest.h>

#include <FL/Fl_Box.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Light_Button.H>

#include <string>
#include <vector>

#include "ui/app/csv_application.h"
#include "ui/app/preferences.h"
#include "ui/app/themes.h"
#include "ui/document/csv_grid.h"
#include "ui/document/csv_menu.h"
#include "ui/document/csv_window.h"
#include "ui/support/dialog_widgets.h"
#include "ui/support/document_test_support.h"
#include "ui/widgets/widgets.h"

namespace {

// Reads the theme name back from the preferences, not from app, so the tests see what was really
// stored. A missing entry comes back as an empty string, which equals none of the expected names.
// The size passed along limits a name to 99 characters plus the terminator.
std::string storedTheme() {
  char buffer[100];
  appPreferences.get("myTheme", buffer, "", sizeof buffer);
  return buffer;
}

}  // namespace

TEST(ThemeSwitch, MakesTheNameCurrentAndStoresIt) {
  PreferenceGuard keep({"myTheme"});
  struct Case {
    const char* name;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"Dark", "Dark"},
      {"Solarized Dark", "Solarized Dark"},
      {"Solarized Bright", "Solarized Bright"},
      {"Nonexistent", "Bright"},
      {"dark", "Bright"},
      {"", "Bright"},
  };
  for (const Case& c : cases) {
    // Each case starts from Dark so that falling back to Bright is a visible change. Without this
    // step "dark" would follow "Nonexistent" with Bright already current, and would pass even if
    // setTheme did nothing.
    app.setTheme("Dark");
    app.setTheme(c.name);
    EXPECT_EQ(app.themeName(), c.expected) << c.name;
    EXPECT_EQ(storedTheme(), c.expected) << c.name;
  }
  app.setTheme("Bright");
}

TEST(ThemeSwitch, RecoloursTheFindAndReplaceWindow) {
  PreferenceGuard keep({"myTheme"});
  ASSERT_NE(app.findWindow, nullptr);
  // Bright comes last, so the shared app object ends the test in the theme that the other tests
  // here also leave behind.
  for (const char* theme : {"Dark", "Solarized Bright", "Bright"}) {
    app.setTheme(theme);
    EXPECT_EQ(app.findWindow->color(), themeColor(theme, "win_bg")) << theme;
    const Fl_Color text = themeColor(theme, "win_text");
    for (Fl_Widget* widget : std::vector<Fl_Widget*>{app.findInput, app.replaceInput, app.ignoreCaseCheck,
                                                     app.regexCheck, app.findStatusBox, app.scopeBox}) {
      // A widget pointer may be null here; such a widget is passed over and the others are still
      // checked.
      if (widget != nullptr) {
        EXPECT_EQ(widget->labelcolor(), text) << theme;
      }
    }
    if (app.findNextButton != nullptr) {
      EXPECT_TRUE(sameStyle(app.findNextButton->style(), buttonStyleOf(theme, kHighlightedButton))) << theme;
    }
    for (My_Fl_Button* button : {app.replaceButton, app.replaceFindButton, app.replaceAllButton, app.flagMatchesButton,
                                 app.unflagMatchesButton}) {
      if (button != nullptr) {
        EXPECT_TRUE(sameStyle(button->style(), buttonStyleOf(theme, kOrdinaryButton))) << theme;
      }
    }
  }
}

TEST(ThemeSwitch, RecoloursAnOpenDocumentWindowAtOnce) {
  PreferenceGuard keep({"myTheme"});
  OpenedWindows opened;
  // The window is opened before the first theme change, so every pass checks widgets that already
  // exist. No event loop runs between setTheme and the checks: the colours must be set by the time
  // setTheme returns.
  CsvWindow& record = opened.open();
  ASSERT_TRUE(record.isInUse());
  for (const char* theme : {"Dark", "Solarized Dark", "Bright"}) {
    app.setTheme(theme);
    EXPECT_EQ(record.window->color(), themeColor(theme, "win_bg")) << theme;
    EXPECT_EQ(record.toolbar->color(), themeColor(theme, "toolbar_bg")) << theme;
    EXPECT_EQ(record.menuBar->color(), themeColor(theme, "toolbar_bg")) << theme;
    EXPECT_EQ(record.statusBox->color(), themeColor(theme, "statusbar_bg")) << theme;
    EXPECT_EQ(record.grid->color(), themeColor(theme, "table_bg")) << theme;
    // selection_color() is the colour for the button's on state, so it is compared with its own
    // theme entry and not with a background.
    EXPECT_EQ(record.headerButton->selection_color(), themeColor(theme, "header_button_on")) << theme;
  }
}
