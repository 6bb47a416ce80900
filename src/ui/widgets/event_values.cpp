#include "ui/widgets/event_values.h"

#include <FL/Fl.H>

namespace {

// The text put back outlives the handler that put it back: the code that
// dispatched the event may read it after the handler returns.
std::string& restoredText() {
  static std::string text;
  return text;
}

}  // namespace

EventValues EventValues::current(int event) {
  EventValues values;
  values.event = event;
  values.x = Fl::e_x;
  values.y = Fl::e_y;
  values.xRoot = Fl::e_x_root;
  values.yRoot = Fl::e_y_root;
  values.dx = Fl::e_dx;
  values.dy = Fl::e_dy;
  values.state = Fl::e_state;
  values.clicks = Fl::e_clicks;
  values.isClick = Fl::e_is_click;
  values.keysym = Fl::e_keysym;
  values.originalKeysym = Fl::e_original_keysym;
  if (Fl::e_text != nullptr && Fl::e_length > 0) values.text.assign(Fl::e_text, static_cast<size_t>(Fl::e_length));
  return values;
}

void EventValues::restore() const {
  Fl::e_number = event;
  Fl::e_x = x;
  Fl::e_y = y;
  Fl::e_x_root = xRoot;
  Fl::e_y_root = yRoot;
  Fl::e_dx = dx;
  Fl::e_dy = dy;
  Fl::e_state = state;
  Fl::e_clicks = clicks;
  Fl::e_is_click = isClick;
  Fl::e_keysym = keysym;
  Fl::e_original_keysym = originalKeysym;
  restoredText() = text;
  Fl::e_text = const_cast<char*>(restoredText().c_str());
  Fl::e_length = static_cast<int>(restoredText().size());
}
