#include "ui/widgets/event_values.h"

#include <FL/Fl.H>

namespace {

// The text put back outlives the handler that put it back: the code that
// dispatched the event may read it after the handler returns.
std::string& restoredText() {
  static std::string text;
  return text;
}

// Each value of the event but its number and text, beside the toolkit's
// own: reading and putting back go through this one list, so that neither
// can miss a value the other copies.
template <typename Values, typename Copy>
void pairValues(Values& values, Copy copy) {
  copy(values.x, Fl::e_x);
  copy(values.y, Fl::e_y);
  copy(values.xRoot, Fl::e_x_root);
  copy(values.yRoot, Fl::e_y_root);
  copy(values.dx, Fl::e_dx);
  copy(values.dy, Fl::e_dy);
  copy(values.state, Fl::e_state);
  copy(values.clicks, Fl::e_clicks);
  copy(values.isClick, Fl::e_is_click);
  copy(values.keysym, Fl::e_keysym);
  copy(values.originalKeysym, Fl::e_original_keysym);
}

}  // namespace

EventValues EventValues::current(int event) {
  EventValues values;
  values.event = event;
  pairValues(values, [](auto& mine, const auto& toolkit) { mine = toolkit; });
  if (Fl::e_text != nullptr && Fl::e_length > 0) values.text.assign(Fl::e_text, static_cast<size_t>(Fl::e_length));
  return values;
}

void EventValues::restore() const {
  Fl::e_number = event;
  pairValues(*this, [](const auto& mine, auto& toolkit) { toolkit = mine; });
  restoredText() = text;
  Fl::e_text = const_cast<char*>(restoredText().c_str());
  Fl::e_length = static_cast<int>(restoredText().size());
}
