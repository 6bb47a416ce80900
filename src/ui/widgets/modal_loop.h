// The wait loop of a modal dialog built for one call.
#pragma once

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

// Shows window modally and processes events until it is hidden, then lets
// the toolkit finish pending work (Fl::check). The caller destroys it.
inline void runModalWindow(Fl_Window& window) {
  window.set_modal();
  window.show();
  while (window.shown()) Fl::wait();
  window.hide();
  Fl::check();
}
