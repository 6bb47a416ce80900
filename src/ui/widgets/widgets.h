// The widget classes every dialog, toolbar and the Find and Replace window
// are built from, and the helpers that make toolbar buttons and images.
#pragma once

#include <FL/Fl_Button.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Window.H>

#include <cstdint>
#include <string>

// The paint of a My_Fl_Button, copied from the theme when the button is
// styled; it does not follow later theme changes.
struct ButtonStyle {
  Fl_Color background;
  Fl_Color text;
  Fl_Color border;
  Fl_Color windowBackground;  // carried along; the square frame does not use it
  uint32_t borderWidth;       // 1 or 2 in the built-in themes; 3+ looks like 2

  // Fills (x, y, w, h) with the background and outlines it in the border
  // colour, twice (outer and inner) when the border width exceeds 1.
  void drawFrame(int x, int y, int w, int h) const;
};

constexpr int kHighlightedButton = 1;  // a dialog's default button
constexpr int kOrdinaryButton = 0;

// Kind kHighlightedButton gives the highlighted style, any other kind the
// ordinary one, read from the named theme.
ButtonStyle buttonStyleOf(const std::string& themeName, int kind);
// The same from the current theme at the moment of the call.
ButtonStyle createButtonStyle(int kind);

// A push button painted from its ButtonStyle; it looks the same pressed and
// released. Until a creator styles it, it carries Bright's ordinary style.
class My_Fl_Button : public Fl_Button {
 public:
  My_Fl_Button(int x, int y, int w, int h, const char* label = nullptr);
  void setStyle(const ButtonStyle& style) { style_ = style; }
  const ButtonStyle& style() const { return style_; }

 protected:
  void draw() override;

 private:
  ButtonStyle style_;
};

// False while a long operation runs: the current document window's grid has
// its input switched off, or a model operation (a sort with its event pass)
// must not be re-entered. Dialog windows swallow input then.
bool currentInputEnabled();

// What a dialog window's Enter passes its callback as user data.
constexpr intptr_t kEnterData = 42;

// The window class of every dialog. Enter without Ctrl, Alt or Shift calls
// the window's callback with data kEnterData, also while input is off; the
// close box calls it with the user data (left at 0 by every dialog). While
// input is off every other event that reaches the window is swallowed.
class My_Fl_Small_Window : public Fl_Window {
 public:
  My_Fl_Small_Window(int w, int h);
  My_Fl_Small_Window(int w, int h, const char* title);

  int handle(int event) override;
  // Called when the window receives the focus event; does nothing here.
  virtual void onFocus() {}

  // How the dialog ended, recorded by the dialog's callbacks.
  int result = 0;
};

// The class of the non-modal Find and Replace window; behaves as its base.
class My_Fl_Search_Window : public My_Fl_Small_Window {
 public:
  My_Fl_Search_Window(int w, int h);
};

// A horizontal row of tool buttons, 6 pixels apart. Its group is ended at
// once; buttons enter it only through addToolbarButton / addToolbarToggle.
class My_Toolbar : public Fl_Pack {
 public:
  My_Toolbar(int x, int y, int w, int h);
};

// A new image of size x size pixels scaled from the XPM text; the unscaled
// pixmap is discarded. The caller owns the result. Transparent pixels stay
// transparent.
Fl_Image* scaledPixmap(const char* const* xpm, int size);

// Adds a plain, boxless, never visibly focused button of size x size pixels
// (40 when size is 0) to the toolbar and returns it (owned by the toolbar).
// tooltip: null for none; the pointer is kept, so it must outlive the button.
// image: shown instead of a label when given (not owned). Without an image
// the button shows a copy of label, or of the tooltip when label is empty,
// in the theme's "toolbar_text" at labelSize (the default when <= 0).
Fl_Button* addToolbarButton(My_Toolbar* toolbar, const char* tooltip, Fl_Image* image, Fl_Callback* callback,
                            void* data, int size, const std::string& label, int labelSize);

// Adds a flat light button showing a copy of label (also its tooltip) in the
// theme's toolbar colours, its light "header_button_on"; width 0 leaves it
// 0 x 22, any other width makes it width x 32. Owned by the toolbar.
Fl_Light_Button* addToolbarToggle(My_Toolbar* toolbar, const char* label, Fl_Callback* callback, void* data, int width);

// A label type that draws the text as written: "@" starts no symbol. Use it
// for labels that show user text (file names, header names, status texts).
Fl_Labeltype plainLabelType();
