#include "ui/widgets/widgets.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include "table/model_hooks.h"
#include "ui/app/csv_application.h"
#include "ui/app/themes.h"
#include "ui/document/csv_grid.h"
#include "ui/document/csv_window.h"

void ButtonStyle::drawFrame(int x, int y, int w, int h) const {
  fl_rectf(x, y, w, h, background);
  fl_color(border);
  if (borderWidth > 1) fl_rect(x + 1, y + 1, w - 2, h - 2);
  fl_rect(x, y, w, h);
}

ButtonStyle buttonStyleOf(const std::string& themeName, int kind) {
  const bool highlighted = kind == kHighlightedButton;
  return ButtonStyle{
      themeColor(themeName, highlighted ? "hightlight_button_bg" : "button_bg"),
      themeColor(themeName, highlighted ? "hightlight_button_text" : "button_text"),
      themeColor(themeName, highlighted ? "hightlight_button_border" : "button_border"),
      themeColor(themeName, "win_bg"),
      themeColor(themeName, highlighted ? "highlight_button_border_width" : "button_border_width"),
  };
}

ButtonStyle createButtonStyle(int kind) { return buttonStyleOf(app.themeName(), kind); }

My_Fl_Button::My_Fl_Button(int x, int y, int w, int h, const char* label)
    : Fl_Button(x, y, w, h, label), style_(buttonStyleOf("Bright", kOrdinaryButton)) {}

void My_Fl_Button::draw() {
  if (type() == FL_HIDDEN_BUTTON) return;
  // The box and the pressed state are not drawn: the style is the whole look.
  style_.drawFrame(x(), y(), w(), h());
  const Fl_Color ownColor = labelcolor();
  labelcolor(style_.text);
  draw_label();
  labelcolor(ownColor);
  if (Fl::focus() == this && visible_focus()) draw_focus();
}

bool currentInputEnabled() {
  if (modelIsBusy()) return false;
  const int index = app.currentWindowIndex();
  if (index < 0 || index >= kMaxWindows) return true;
  const CsvGrid* grid = windows[index].grid;
  return grid == nullptr || grid->inputEnabled();
}

My_Fl_Small_Window::My_Fl_Small_Window(int w, int h) : Fl_Window(w, h) {}

My_Fl_Small_Window::My_Fl_Small_Window(int w, int h, const char* title) : Fl_Window(w, h, title) {}

namespace {

bool isPlainEnter() { return Fl::event_key() == FL_Enter && (Fl::event_state() & (FL_CTRL | FL_ALT | FL_SHIFT)) == 0; }

// Showing and hiding are no user input; swallowing them would keep child
// widgets from learning that their window appeared.
bool isUserInput(int event) { return event != FL_SHOW && event != FL_HIDE; }

}  // namespace

int My_Fl_Small_Window::handle(int event) {
  if (event == FL_FOCUS) {
    onFocus();
  } else if (event == FL_KEYDOWN && isPlainEnter()) {
    // Enter ends a dialog even while a long operation has input off.
    do_callback(this, reinterpret_cast<void*>(kEnterData));
    return 1;
  }
  if (isUserInput(event) && !currentInputEnabled()) return 1;
  return Fl_Window::handle(event);
}

My_Fl_Search_Window::My_Fl_Search_Window(int w, int h) : My_Fl_Small_Window(w, h) {}

namespace {

void drawPlainLabel(const Fl_Label* label, int x, int y, int w, int h, Fl_Align align) {
  fl_font(label->font, label->size);
  fl_color(label->color);
  fl_draw(label->value, x, y, w, h, align, label->image, 0);
}

void measurePlainLabel(const Fl_Label* label, int& w, int& h) {
  fl_font(label->font, label->size);
  w = 0;  // 0: no wrapping
  fl_measure(label->value, w, h, 0);
}

}  // namespace

Fl_Labeltype plainLabelType() {
  // The first free label type; no other part of the program registers one.
  static const Fl_Labeltype type = [] {
    Fl::set_labeltype(FL_FREE_LABELTYPE, drawPlainLabel, measurePlainLabel);
    return FL_FREE_LABELTYPE;
  }();
  return type;
}
