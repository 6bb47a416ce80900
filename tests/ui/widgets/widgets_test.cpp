// gtest comes first: the image surface pulls in X11 headers whose macros
// (None, Bool) clash with gtest's names.
#include <gtest/gtest.h>

#include "ui/widgets/widgets.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Image_Surface.H>
#include <FL/fl_draw.H>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "icons/icons.h"
#include "table/model_hooks.h"
#include "ui/app/csv_application.h"
#include "ui/app/themes.h"
#include "ui/document/csv_grid.h"
#include "ui/document/csv_window.h"
#include "ui/support/modal_answer.h"

namespace {

// Records the user data of each callback run as a number, so a test can tell which path ended the
// dialog and how often. Its constructor leaves the window as the open FLTK group; tests call end()
// when no more children are to be added.
class LoggingWindow : public My_Fl_Small_Window {
 public:
  LoggingWindow() : My_Fl_Small_Window(200, 100, "keys") {
    // This replaces the window's default callback, so closing is logged and does not hide the
    // window. Only the function is set here and the user data stays as it was: a null pointer is
    // logged as 0, and a value handed over for one call, such as 42, is logged as that number.
    callback([](Fl_Widget* w, void* data) {
      static_cast<LoggingWindow*>(w)->calls.push_back(reinterpret_cast<intptr_t>(data));
    });
  }
  void onFocus() override { ++focusCalls; }
  std::vector<intptr_t> calls;
  int focusCalls = 0;
};

// A child that counts the events it is handed.
class Probe : public Fl_Box {
 public:
  Probe(int x, int y, int w, int h) : Fl_Box(x, y, w, h) {}
  int handle(int event) override {
    ++events;
    // Claiming each event makes a parent's handle() return 1 once the probe has been reached, and
    // the counter shows whether it was reached at all.
    return 1;
  }
  int events = 0;
};

// Switches the current document window's input off for the scope, through
// the grid switch or the model's busy flag, as a long operation does.
class InputOff {
 public:
  // Exactly one of grid and busy is set, depending on the flag, and the destructor uses grid to
  // know whether there is a pointer to put back.
  explicit InputOff(bool throughGrid) {
    if (throughGrid) {
      // With every window closed no record is current: borrow record 0.
      if (app.currentWindowIndex() < 0) app.setCurrentWindow(0);
      CsvWindow& record = windows[app.currentWindowIndex()];
      savedGrid = record.grid;
      grid = std::make_unique<CsvGrid>(0, 0, 10, 10);
      grid->setInputEnabled(false);
      record.grid = grid.get();
    } else {
      busy = std::make_unique<ModelBusyScope>();
    }
  }
  ~InputOff() {
    if (grid) windows[app.currentWindowIndex()].grid = savedGrid;
  }

 private:
  CsvGrid* savedGrid = nullptr;
  std::unique_ptr<CsvGrid> grid;
  std::unique_ptr<ModelBusyScope> busy;
};

// Pixel (x, y) of an RGB image as 0xRRGGBB00.
Fl_Color pixelAt(Fl_RGB_Image* image, int x, int y) {
  // The offset assumes rows without padding and at least three bytes per pixel. In a 60 by 30
  // image with depth 3, pixel (59, 29) starts at (29 * 60 + 59) * 3 = 5397, the last three of 5400
  // bytes. FLTK's fl_rgb_color() turns pure black into the index FL_BLACK, so compare with other
  // colours only.
  const auto* data = reinterpret_cast<const unsigned char*>(image->data()[0]);
  const unsigned char* p = data + (y * image->w() + x) * image->d();
  return fl_rgb_color(p[0], p[1], p[2]);
}

// Draws the widget into an off-screen surface of its own size and returns the pixels, owned by the
// caller. No window has to be shown.
std::unique_ptr<Fl_RGB_Image> render(Fl_Widget* widget) {
  Fl_Image_Surface surface(widget->w(), widget->h());
  surface.set_current();
  surface.draw(widget, 0, 0);
  std::unique_ptr<Fl_RGB_Image> image(surface.image());
  // Drawing goes back to the display before the surface is destroyed at the end of the function;
  // otherwise FLTK would keep a destroyed surface as its current one.
  Fl_Display_Device::display_device()->set_current();
  return image;
}

}  // namespace

// The style depends on the global theme as well as on the kind: the window background comes out
// the same for both kinds under Dark, and the highlighted border grows from 1 to 2 under Bright.
TEST(ButtonStyles, KindOneIsHighlightedEveryOtherOrdinary) {
  app.theme = "Dark";
  const ButtonStyle highlighted = createButtonStyle(1);
  EXPECT_EQ(highlighted.background, 0x195fd900u);
  EXPECT_EQ(highlighted.text, 0xffffff00u);
  EXPECT_EQ(highlighted.border, 0x1653be00u);
  EXPECT_EQ(highlighted.windowBackground, 0x32323200u);
  EXPECT_EQ(highlighted.borderWidth, 1u);
  for (int kind : {0, 2, -1}) {
    const ButtonStyle ordinary = createButtonStyle(kind);
    EXPECT_EQ(ordinary.background, 0xc0c0c000u) << kind;
    EXPECT_EQ(ordinary.text, 0x00000000u) << kind;
    EXPECT_EQ(ordinary.border, 0xa9a9a900u) << kind;
    EXPECT_EQ(ordinary.windowBackground, 0x32323200u) << kind;
  }
  app.theme = "Bright";
  EXPECT_EQ(createButtonStyle(1).borderWidth, 2u);
}

// Probes pixels along the diagonal from the corner. (0, 0) is border at each tested width, (1, 1)
// tells one pixel from two, and (2, 2) must be background even for width 3, which shows that the
// frame stops at two pixels. The label is empty so that no text covers a probed pixel.
TEST(ButtonDrawing, FrameWidthAndPressedLook) {
  struct Case {
    const char* name;
    uint32_t borderWidth;
    bool pressed;
    Fl_Color expectedAtOneOne;
  };
  const Fl_Color background = 0x20406000;
  const Fl_Color border = 0xe0c0a000;
  const std::vector<Case> cases = {
      {"one-pixel frame", 1, false, background},
      {"two-pixel frame", 2, false, border},
      {"three looks like two", 3, false, border},
      {"pressed looks like released", 2, true, border},
  };
  for (const Case& c : cases) {
    Fl_Window window(60, 30);
    auto* button = new My_Fl_Button(0, 0, 60, 30, "");
    window.end();
    button->setStyle(ButtonStyle{background, 0x00000000, border, 0xffffff00, c.borderWidth});
    button->box(FL_DOWN_BOX);
    // A pressed button has to give the same pixels as a released one, so the last case repeats the
    // expectations of the two-pixel case.
    button->value(c.pressed ? 1 : 0);
    std::unique_ptr<Fl_RGB_Image> image = render(button);
    EXPECT_EQ(pixelAt(image.get(), 0, 0), border) << c.name;
    EXPECT_EQ(pixelAt(image.get(), 59, 29), border) << c.name;
    EXPECT_EQ(pixelAt(image.get(), 1, 1), c.expectedAtOneOne) << c.name;
    EXPECT_EQ(pixelAt(image.get(), 2, 2), background) << c.name;
    EXPECT_EQ(pixelAt(image.get(), 30, 3), background) << c.name;
  }
}

TEST(SmallWindow, EnterWithoutModifiersCalls42) {
  struct Case {
    const char* name;
    int key;
    int state;
    bool gives42;
  };
  const std::vector<Case> cases = {
      {"plain Enter", FL_Enter, 0, true},
      {"Caps Lock does not matter", FL_Enter, FL_CAPS_LOCK, true},
      {"Num Lock does not matter", FL_Enter, FL_NUM_LOCK, true},
      {"the system key does not matter", FL_Enter, FL_META, true},
      {"Shift+Enter", FL_Enter, FL_SHIFT, false},
      {"Ctrl+Enter", FL_Enter, FL_CTRL, false},
      {"Alt+Enter", FL_Enter, FL_ALT, false},
      {"keypad Enter is another key", FL_KP_Enter, 0, false},
      {"Ctrl+W does not close a dialog", 'w', FL_CTRL, false},
      {"Ctrl+plus", '+', FL_CTRL, false},
      {"Ctrl+minus", '-', FL_CTRL, false},
      {"Escape", FL_Escape, 0, false},
  };
  for (const Case& c : cases) {
    LoggingWindow window;
    window.end();
    const int used = sendKey(&window, c.key, c.state);
    if (c.gives42) {
      // Comparing the whole vector also rules out a second callback run for the same key press.
      EXPECT_EQ(window.calls, std::vector<intptr_t>{42}) << c.name;
      EXPECT_EQ(used, 1) << c.name;
    } else {
      EXPECT_TRUE(window.calls.empty()) << c.name;
    }
    // The 42 is passed for that one call only. Were it stored as user data, a later close through
    // the window frame would report 42 too and look like Enter.
    EXPECT_EQ(window.user_data(), nullptr) << c.name << ": the stored user data stays";
  }
}

// FLTK answers FL_CLOSE by running the window's callback with its stored user data. That is null
// here, so the log shows 0 and a callback can tell closing from Enter's 42.
TEST(SmallWindow, CloseBoxPassesTheUserDataZero) {
  LoggingWindow window;
  window.end();
  window.show();
  Fl::handle(FL_CLOSE, &window);
  EXPECT_EQ(window.calls, std::vector<intptr_t>{0});
  // The logging callback does not hide the window, so the test does it.
  window.hide();
}

TEST(SmallWindow, InputOffSwallowsEverythingButEnter) {
  for (bool throughGrid : {true, false}) {
    const char* name = throughGrid ? "grid input off" : "model busy";
    LoggingWindow window;
    auto* probe = new Probe(0, 0, 200, 100);
    window.end();

    // A group passes FL_PUSH to the child under the mouse, so the position is set inside the
    // probe, which covers the whole window. Without it the push could miss the probe and the later
    // count would prove nothing.
    Fl::e_x = 10;
    Fl::e_y = 10;
    EXPECT_EQ(window.handle(FL_SHORTCUT), 1);
    EXPECT_EQ(window.handle(FL_PUSH), 1);
    // This count is the baseline: after input goes off it must not grow. The check below is a
    // lower bound, so extra events that FLTK may send along do no harm.
    const int eventsWithInputOn = probe->events;
    EXPECT_GE(eventsWithInputOn, 2) << name << ": the probe takes events while input is on";

    // Declared after the window and inside the loop body, so input is back on before the window is
    // destroyed and before the next round starts.
    InputOff off(throughGrid);
    EXPECT_FALSE(currentInputEnabled()) << name;
    // A swallowed event returns 1, not 0, because FLTK takes 0 as unused and may offer the event
    // elsewhere.
    EXPECT_EQ(window.handle(FL_PUSH), 1) << name;
    EXPECT_EQ(window.handle(FL_SHORTCUT), 1) << name;
    EXPECT_EQ(window.handle(FL_MOUSEWHEEL), 1) << name;
    EXPECT_EQ(sendKey(&window, 'a', 0, "a"), 1) << name;
    EXPECT_EQ(sendKey(&window, FL_Enter, FL_SHIFT), 1) << name;
    EXPECT_EQ(probe->events, eventsWithInputOn) << name << ": nothing reached the children";
    EXPECT_TRUE(window.calls.empty()) << name;

    EXPECT_EQ(sendKey(&window, FL_Enter, 0), 1) << name;
    EXPECT_EQ(window.calls, std::vector<intptr_t>{42}) << name << ": Enter still ends the dialog";
  }
  // Runs after both scopes have ended and shows that each way of switching input off was undone.
  EXPECT_TRUE(currentInputEnabled());
}

TEST(SmallWindow, FocusEventCallsOnFocusAlsoWhileInputIsOff) {
  LoggingWindow window;
  window.end();
  window.handle(FL_FOCUS);
  EXPECT_EQ(window.focusCalls, 1);
  // The scope lasts to the end of the test, so the second focus event arrives while the model is
  // busy and must still raise the count from 1 to 2.
  ModelBusyScope busy;
  EXPECT_EQ(window.handle(FL_FOCUS), 1);
  EXPECT_EQ(window.focusCalls, 2);
}

TEST(SmallWindow, SearchWindowIsASmallWindowThatStartsUntitled) {
  My_Fl_Search_Window window(300, 200);
  window.end();
  EXPECT_EQ(window.label(), nullptr);
  // The callback stores its data in result, so the 42 that Enter passes can be read from the
  // window afterwards.
  window.callback([](Fl_Widget* w, void* data) {
    static_cast<My_Fl_Small_Window*>(w)->result = static_cast<int>(reinterpret_cast<intptr_t>(data));
  });
  sendKey(&window, FL_Enter, 0);
  EXPECT_EQ(window.result, 42);
}

TEST(Toolbar, IsAnEndedHorizontalPack) {
  Fl_Window window(400, 60);
  auto* toolbar = new My_Toolbar(20, 25, 400, 40);
  // An FLTK group opens itself on construction and collects the widgets made next. The toolbar
  // must therefore have ended itself, which makes its parent, the window, current again.
  EXPECT_EQ(Fl_Group::current(), &window) << "widgets made after the toolbar do not fall into it";
  window.end();
  EXPECT_EQ(toolbar->type(), Fl_Pack::HORIZONTAL);
  EXPECT_EQ(toolbar->spacing(), 6);
  EXPECT_EQ(toolbar->children(), 0);
}

TEST(Toolbar, ButtonsTakeSizeLabelAndTooltipAsTheirCallersAsk) {
  // The test owns the icon and keeps it alive longer than the buttons made in the loop. The button
  // is later expected to hold this same pointer, not a copy.
  std::unique_ptr<Fl_Image> icon(scaledPixmap(kOpenIconXpm, kToolbarIconSize));
  struct Case {
    const char* name;
    const char* tooltip;
    Fl_Image* image;
    int size;
    std::string label;
    int labelSize;
    int expectedSide;
    const char* expectedLabel;  // null: no label
    int expectedLabelSize;
  };
  // Read from a plain button, so the expectation follows FLTK's default. A labelSize of 0 in the
  // cases means that this default is kept.
  const int defaultSize = Fl_Button(0, 0, 1, 1).labelsize();
  const std::vector<Case> cases = {
      {"icon button", "Open file", icon.get(), 28, "", 0, 28, nullptr, defaultSize},
      {"size 0 gives 40", "Format", nullptr, 0, "UTF-8\nCOMMA", 10, 40, "UTF-8\nCOMMA", 10},
      {"empty label takes the tooltip", "Information", nullptr, 30, "", 0, 30, "Information", defaultSize},
      {"no tooltip, no label", nullptr, nullptr, 20, "", 0, 20, "", defaultSize},
  };
  app.theme = "Dark";
  for (const Case& c : cases) {
    Fl_Window window(400, 60);
    auto* toolbar = new My_Toolbar(0, 0, 400, 40);
    window.end();
    // Its address is the callback's user data, so it has to outlive the button's callback run at
    // the end of the round.
    int marker = 0;
    Fl_Button* button = addToolbarButton(
        toolbar, c.tooltip, c.image, [](Fl_Widget*, void* data) { ++*static_cast<int*>(data); }, &marker, c.size,
        c.label, c.labelSize);
    EXPECT_EQ(button->parent(), toolbar) << c.name;
    EXPECT_EQ(Fl_Group::current(), &window) << c.name << ": the toolbar's group is ended";
    // The window was ended before the button was added, yet adding it leaves the window current,
    // since ending the toolbar returns to its parent. Clearing this keeps the next round's widgets
    // out of a window that is about to be destroyed.
    Fl_Group::current(nullptr);
    EXPECT_EQ(button->w(), c.expectedSide) << c.name;
    EXPECT_EQ(button->h(), c.expectedSide) << c.name;
    EXPECT_EQ(button->box(), FL_NO_BOX) << c.name;
    EXPECT_FALSE(button->visible_focus()) << c.name;
    EXPECT_EQ(button->image(), c.image) << c.name;
    if (c.tooltip != nullptr) {
      EXPECT_STREQ(button->tooltip(), c.tooltip) << c.name;
    } else {
      EXPECT_EQ(button->tooltip(), nullptr) << c.name;
    }
    if (c.expectedLabel == nullptr) {
      EXPECT_EQ(button->label(), nullptr) << c.name;
    } else {
      EXPECT_STREQ(button->label(), c.expectedLabel) << c.name;
      EXPECT_EQ(button->labelcolor(), themeColor("Dark", "toolbar_text")) << c.name;
    }
    EXPECT_EQ(button->labelsize(), c.expectedLabelSize) << c.name;
    button->do_callback();
    EXPECT_EQ(marker, 1) << c.name;
  }
  // The theme is global and outlives the test, so it is set back for the tests that follow.
  app.theme = "Bright";
}

TEST(Toolbar, ToggleIsFlatInTheThemeColoursWithItsLabelAsTooltip) {
  app.theme = "Solarized Dark";
  struct Case {
    int width;
    int expectedWidth;
    int expectedHeight;
  };
  // The width also decides the height: 65 gives a toggle 32 high, while 0 is kept as the width and
  // gives a height of 22.
  for (const Case& c : std::vector<Case>{{65, 65, 32}, {0, 0, 22}}) {
    Fl_Window window(400, 60);
    auto* toolbar = new My_Toolbar(0, 0, 400, 40);
    window.end();
    Fl_Light_Button* toggle = addToolbarToggle(toolbar, "Header", nullptr, nullptr, c.width);
    EXPECT_EQ(Fl_Group::current(), &window);
    Fl_Group::current(nullptr);
    EXPECT_EQ(toggle->parent(), toolbar);
    EXPECT_EQ(toggle->w(), c.expectedWidth);
    EXPECT_EQ(toggle->h(), c.expectedHeight);
    EXPECT_STREQ(toggle->label(), "Header");
    EXPECT_STREQ(toggle->tooltip(), "Header");
    EXPECT_EQ(toggle->box(), FL_FLAT_BOX);
    EXPECT_EQ(toggle->color(), themeColor("Solarized Dark", "toolbar_bg"));
    EXPECT_EQ(toggle->labelcolor(), themeColor("Solarized Dark", "toolbar_text"));
    EXPECT_EQ(toggle->selection_color(), themeColor("Solarized Dark", "header_button_on"));
    EXPECT_FALSE(toggle->visible_focus());
  }
  app.theme = "Bright";
}

TEST(ScaledPixmap, ScalesToTheAskedSizeAndKeepsTransparency) {
  // Left half transparent, right half red: the scaled image keeps both.
  std::vector<std::string> rows(48, std::string(24, ' ') + std::string(24, 'r'));
  // The header reads width, height, number of colours and characters per pixel: 48 by 48, two
  // colours, one character each. A space stands for transparent and r for red.
  std::vector<const char*> xpm = {"48 48 2 1", "  c None", "r c #FF0000"};
  // Only pointers into the strings are stored, so rows must stay alive and unchanged until the
  // pixmap has been scaled.
  for (const std::string& row : rows) xpm.push_back(row.c_str());
  std::unique_ptr<Fl_Image> scaled(scaledPixmap(xpm.data(), 24));
  ASSERT_NE(scaled, nullptr);
  EXPECT_EQ(scaled->w(), 24);
  EXPECT_EQ(scaled->h(), 24);
  // An assertion that stops the test, because the offsets below multiply by 4 and read the alpha
  // byte at index 3.
  ASSERT_EQ(scaled->d(), 4);
  const auto* data = reinterpret_cast<const unsigned char*>(scaled->data()[0]);
  // Row 12, column 3 starts at byte (12 * 24 + 3) * 4 = 1164, and column 20 at 1232. The edge
  // between the halves moves from column 24 to 12 in the scaled image, so both samples lie well
  // away from it and blending at the edge cannot affect them.
  const unsigned char* left = data + (12 * 24 + 3) * 4;
  const unsigned char* right = data + (12 * 24 + 20) * 4;
  EXPECT_EQ(left[3], 0) << "transparent stays transparent";
  EXPECT_EQ(right[0], 255);
  EXPECT_EQ(right[1], 0);
  EXPECT_EQ(right[3], 255);
}

TEST(ScaledPixmap, OurIconsHaveTheirSizes) {
  struct Case {
    const char* name;
    const char* const* xpm;
    int sourceSize;
  };
  const std::vector<Case> cases = {
      {"open", kOpenIconXpm, 48},
      {"save", kSaveIconXpm, 48},
      {"save as", kSaveAsIconXpm, 48},
      {"information", kInformationIconXpm, 48},
      {"add column left", kAddColumnLeftIconXpm, 48},
      {"add column right", kAddColumnRightIconXpm, 48},
      {"add row above", kAddRowAboveIconXpm, 48},
      {"add row below", kAddRowBelowIconXpm, 48},
      {"delete column", kDeleteColumnIconXpm, 48},
      {"delete row", kDeleteRowIconXpm, 48},
      {"exclamation", kExclamationIconXpm, 96},
      {"question", kQuestionIconXpm, 96},
      {"add macro", kAddMacroIconXpm, 96},
      {"delete macro", kDeleteMacroIconXpm, 96},
      {"product", kProductIconXpm, 128},
  };
  for (const Case& c : cases) {
    // Fl_Pixmap takes its size from the XPM header, so this checks the icon data itself, before
    // scaling brings each icon down to 24.
    Fl_Pixmap pixmap(c.xpm);
    EXPECT_EQ(pixmap.w(), c.sourceSize) << c.name;
    EXPECT_EQ(pixmap.h(), c.sourceSize) << c.name;
    std::unique_ptr<Fl_Image> scaled(scaledPixmap(c.xpm, 24));
    EXPECT_EQ(scaled->w(), 24) << c.name;
  }
}

TEST(PlainLabel, AtSignStartsNoSymbol) {
  // Guards against header names like "@timestamp" being drawn as a symbol.
  Fl_Window window(300, 40);
  // Two boxes with the same text, size and font; only the label type set below differs, so a
  // difference in measured width must come from the reading of the at sign.
  auto* plain = new Fl_Box(0, 0, 300, 40, "@timestamp");
  auto* symbolic = new Fl_Box(0, 0, 300, 40, "@timestamp");
  window.end();
  plain->labeltype(plainLabelType());
  // A width of 0 on entry asks for the natural width without wrapping.
  int plainWidth = 0, plainHeight = 0, symbolWidth = 0, symbolHeight = 0;
  plain->measure_label(plainWidth, plainHeight);
  symbolic->measure_label(symbolWidth, symbolHeight);
  // fl_width() measures in the current font, so the label's font has to be selected first. The
  // tolerance of 1 covers rounding, as the label is measured in whole pixels and fl_width()
  // returns a fraction.
  fl_font(plain->labelfont(), plain->labelsize());
  EXPECT_NEAR(plainWidth, fl_width("@timestamp"), 1.0);
  EXPECT_NE(plainWidth, symbolWidth) << "the normal label type reads the text as a symbol";
}
