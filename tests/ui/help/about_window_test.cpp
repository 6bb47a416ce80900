// gtest first: toolkit headers pull in X11 macros (None, Bool).
#include <gtest/gtest.h>

#include <FL/Fl_Box.H>
#include <FL/Fl_Help_View.H>

#include <regex>
#include <string>
#include <vector>

#include "ui/help/about_window.h"
#include "ui/support/saving_test_support.h"

namespace {

// Opens the real About window through its menu callback, copies what it shows into a plain struct
// while the window is still up, and closes it. The copy is taken inside the callback that answers
// the modal window, whereas most of the checks run after the window has ended, so they work on the
// struct alone. A second test leaves the window out and checks how the compiler's date and time
// strings become the build date text.
struct AboutSeen {
  int width = 0;
  int height = 0;
  std::string title;
  std::string text;
  bool textFits = false;
  bool showsName = false;
  bool showsIcon = false;
};

AboutSeen lookAt(Fl_Window* window) {
  AboutSeen seen;
  seen.width = window->w();
  seen.height = window->h();
  // A window without a label returns null, and building a std::string from null is undefined, so
  // null becomes an empty title.
  seen.title = window->label() ? window->label() : "";
  if (Fl_Help_View* view = findChild<Fl_Help_View>(window)) {
    seen.text = view->value() ? view->value() : "";
    // Both corners count: in a window 510 high, a view at y 400 with height 120 ends at 520 and
    // does not fit.
    seen.textFits = view->x() >= 0 && view->y() >= 0 && view->x() + view->w() <= window->w() &&
                    view->y() + view->h() <= window->h();
  }
  seen.showsName = findChild<Fl_Box>(window, "Quillset") != nullptr;
  // Looks at direct children only; an image on a widget nested in a group would not be found.
  for (int i = 0; i < window->children(); ++i) {
    if (window->child(i)->image() != nullptr) seen.showsIcon = true;
  }
  return seen;
}

}  // namespace

TEST(AboutWindow, ShowsTheProductAndClosesByEnterOrTheCloseBox) {
  struct Case {
    const char* name;
    DialogAnswer close;
  };
  const std::vector<Case> cases = {{"Enter", pressEnter}, {"the close box", closeBox}};
  for (const Case& c : cases) {
    AboutSeen seen;
    const bool ended = answerModal([] { aboutCB(nullptr, nullptr); },
                                   [&](Fl_Window* window) {
                                     seen = lookAt(window);
                                     c.close(window);
                                   });
    EXPECT_TRUE(ended) << c.name << " did not close the window";
    EXPECT_EQ(Fl::modal(), nullptr) << c.name;
    EXPECT_EQ(seen.width, 640) << c.name;
    EXPECT_EQ(seen.height, 510) << c.name;
    EXPECT_EQ(seen.title, "") << c.name;
    EXPECT_TRUE(seen.showsName) << c.name;
    EXPECT_TRUE(seen.showsIcon) << c.name;
    // Guards against a text view that reaches past the window's bottom edge.
    EXPECT_TRUE(seen.textFits) << c.name;
    EXPECT_NE(seen.text.find("Version: 1.8-beta1"), std::string::npos) << c.name;
    // Guards against a licence line that points at a licence file the program does not come with.
    EXPECT_NE(seen.text.find("<p>Licence: all rights reserved by the Quillset developers.</p>"), std::string::npos)
        << c.name;
    // The text is still markup, so the closing "<" pins the end of the date: "T08:30<" matches,
    // while a time with seconds, "T08:30:12<", does not.
    EXPECT_TRUE(std::regex_search(seen.text, std::regex("Build date: \\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d<")))
        << c.name << ": " << seen.text;
  }
}

TEST(AboutWindow, BuildDateIsWrittenYearMonthDayAndTime) {
  struct Case {
    const char* date;
    const char* time;
    const char* text;
  };
  // The dates have the form of __DATE__, which pads a one-digit day with a blank, hence "Mar  9".
  // Seconds are dropped, not rounded: 23:59:59 gives 23:59. A date that cannot be read comes back
  // unchanged and without the time.
  const std::vector<Case> cases = {
      {"Mar  9 2024", "08:30:12", "2024-03-09T08:30"},
      {"Dec 31 1999", "23:59:59", "1999-12-31T23:59"},
      {"Jan 01 2030", "00:00:00", "2030-01-01T00:00"},
      {"someday", "08:30:12", "someday"},
  };
  for (const Case& c : cases) EXPECT_EQ(buildDateText(c.date, c.time), c.text) << c.date;
}
