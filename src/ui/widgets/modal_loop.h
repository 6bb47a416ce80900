// The wait loop of a modal dialog built for one call.
#pragma once

#include <FL/Fl.H>
#include <FL/Fl_Widget.H>
#include <FL/Fl_Window.H>

// The window that a dialog shown now stands over: the modal dialog on top,
// else the current document window; null when neither is shown.
Fl_Window* dialogOwner();

// Shows window modally over dialogOwner(). The toolkit asks the window
// manager to keep a dialog over the first window of its list, the one shown
// last, which need not be the window the dialog is about: a window manager
// raising that one hid the dialog.
inline void showModalOverOwner(Fl_Window& window) {
  window.set_modal();
  if (Fl_Window* owner = dialogOwner()) Fl::first_window(owner);
  window.show();
}

// Shows window modally and processes events until it is hidden, then lets
// the toolkit finish pending work (Fl::check). The caller destroys it.
// focus, when given, receives the keyboard focus once the window is up:
// without a window manager a new window gets no focus event of its own.
inline void runModalWindow(Fl_Window& window, Fl_Widget* focus = nullptr) {
  showModalOverOwner(window);
  if (focus != nullptr) focus->take_focus();
  while (window.shown()) Fl::wait();
  window.hide();
  Fl::check();
}
