// gtest first: toolkit headers pull in X11 macros (None, Bool).
#include <gtest/gtest.h>

#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Preferences.H>

#include <string>
#include <vector>

#include "ui/edit/preferences_window.h"
#include "ui/support/saving_test_support.h"

namespace {

// The consent as the preference file on disk holds it, read by a store of
// its own ("<none>" without an entry).
std::string consentInTheFile() {
  Fl_Preferences fromFile(Fl_Preferences::USER, kPreferenceVendor, "quillset");
  char value[16] = {};
  fromFile.get("updateCheckAllowed", value, "<none>", sizeof value);
  return value;
}

// Sets the check button as a click does: the value, then its callback.
void tick(Fl_Check_Button* box, bool on) {
  // Setting the value from code runs no callback in FLTK, so without the second call the window
  // would not learn of the change.
  box->value(on ? 1 : 0);
  box->do_callback();
}

}  // namespace

TEST(PreferencesWindow, TheConsentBoxWritesYesAndNoAtOnce) {
  struct Case {
    const char* name;
    DialogAnswer close;
  };
  const std::vector<Case> cases = {{"Enter", pressEnter}, {"the close box", closeBox}};
  for (const Case& c : cases) {
    PreferenceGuard guard({"updateCheckAllowed"});
    // Consent starts refused, so the box must open unticked. tickedAtOpening starts as true, so
    // the check on it also fails when the box is never looked at.
    app.setUpdateCheckAllowed(false);
    std::vector<std::string> steps;
    bool tickedAtOpening = true;
    const bool ended =
        answerModal([] { showPreferencesWindow(nullptr, nullptr); },
                    [&](Fl_Window* window) {
                      EXPECT_STREQ(window->label(), "Quillset Preferences");
                      auto* box = findChild<Fl_Check_Button>(window, " Regularly check for updates");
                      // Without the box no step is recorded, and the comparison of steps below
                      // fails.
                      if (box == nullptr) return window->hide();
                      tickedAtOpening = box->value() != 0;
                      tick(box, true);
                      // Joins the flag in memory with the entry on disk right after the click,
                      // while the window is still open: "on yes" shows that nothing waits for the
                      // closing.
                      steps.push_back(std::string(app.updatesAllowed ? "on " : "off ") + consentInTheFile());
                      tick(box, false);
                      steps.push_back(std::string(app.updatesAllowed ? "on " : "off ") + consentInTheFile());
                      c.close(window);
                    });
    EXPECT_TRUE(ended) << c.name << " did not close the window";
    EXPECT_FALSE(tickedAtOpening) << c.name;
    EXPECT_EQ(steps, (std::vector<std::string>{"on yes", "off no"})) << c.name;
    EXPECT_FALSE(app.updatesAllowed) << c.name << ": closing changes nothing further";
    EXPECT_EQ(consentInTheFile(), "no") << c.name;
  }
}

TEST(PreferencesWindow, TheBoxShowsTheConsentInForce) {
  PreferenceGuard guard({"updateCheckAllowed"});
  PreferenceGuard::clear({"updateCheckAllowed"});
  app.setUpdateCheckAllowed(true);
  bool ticked = false;
  answerModal([] { showPreferencesWindow(nullptr, nullptr); },
              [&](Fl_Window* window) {
                if (auto* box = findChild<Fl_Check_Button>(window)) ticked = box->value() != 0;
                closeBox(window);
              });
  // The flag belongs to the shared app object and outlasts this test, so it is put back before the
  // checks. This writes no entry either, or the last check would fail.
  app.setUpdateCheckAllowed(false);
  EXPECT_TRUE(ticked);
  EXPECT_EQ(CsvApplication::getPreference(appPreferences, "updateCheckAllowed", "<none>"), "<none>")
      << "opening and closing writes nothing";
}
