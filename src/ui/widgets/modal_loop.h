// The wait loop of a modal dialog built for one call.
#pragma once

#include <FL/Fl.H>
#include <FL/Fl_Widget.H>
#include <FL/Fl_Window.H>

// Shows window modally and processes events until it is hidden, then lets
// the toolkit finish pending work (Fl::check). The caller destroys it.
// focus, when given, receives the keyboard focus once the window is up:
// without a window manager a new window gets no focus event of its own.
inline void runModalWindow(Fl_Window& window, Fl_Widget* focus = nullptr) {
  window.set_modal();
  window.show();
  if (focus != nullptr) focus->take_focus();
  while (window.shown()) Fl::wait();
  window.hide();
  Fl::check();
}
