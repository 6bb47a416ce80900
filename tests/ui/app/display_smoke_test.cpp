// Guards against a test setup in which GUI tests silently run without a display.
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <gtest/gtest.h>

TEST(Display, AWindowCanBeShownAndClosed) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "the test command must provide a display";
  Fl_Window window(200, 100, "smoke");
  window.end();
  window.show();
  Fl::check();
  EXPECT_TRUE(window.shown());
  window.hide();
  Fl::check();
  EXPECT_FALSE(window.shown());
}
