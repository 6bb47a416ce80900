// Events that the X server has delivered but the toolkit has not handled
// yet: the next event pass (an Fl::check inside a status update, a progress
// report, a dialog) handles them and overwrites the toolkit's event state.
// Include gtest before this header: X11 defines macros such as None and Bool.
#pragma once

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include "ui/support/document_test_support.h"

namespace queued_events {

// A pointer event of the X type over window at window coordinates.
inline XEvent pointerEvent(int type, Fl_Window* window, int x, int y) {
  XEvent event{};
  // The motion and button events share these fields, at the same places.
  event.xbutton.type = type;
  event.xbutton.display = fl_display;
  event.xbutton.window = fl_xid(window);
  event.xbutton.root = RootWindow(fl_display, fl_screen);
  event.xbutton.x = x;
  event.xbutton.y = y;
  event.xbutton.x_root = window->x() + x;
  event.xbutton.y_root = window->y() + y;
  event.xbutton.same_screen = True;
  return event;
}

// Queues event for its window; true when it waits in the toolkit's queue.
inline bool queue(XEvent& event) {
  // Event mask 0: delivered to the client that made the window, this one.
  XSendEvent(fl_display, event.xany.window, False, 0, &event);
  XSync(fl_display, False);
  return XQLength(fl_display) > 0;
}

// A key event of the X type (KeyPress, KeyRelease) for keysym over window.
inline XEvent keyEvent(int type, Fl_Window* window, KeySym keysym) {
  XEvent event{};
  event.xkey.type = type;
  event.xkey.display = fl_display;
  event.xkey.window = fl_xid(window);
  event.xkey.root = RootWindow(fl_display, fl_screen);
  event.xkey.keycode = XKeysymToKeycode(fl_display, keysym);
  event.xkey.same_screen = True;
  return event;
}

}  // namespace queued_events

// Queues a pointer motion over window at window coordinates (x, y), with
// no button and no key held. True when it waits in the toolkit's queue.
inline bool queuePointerMotion(Fl_Window* window, int x, int y) {
  XEvent event = queued_events::pointerEvent(MotionNotify, window, x, y);
  event.xmotion.state = 0;
  return queued_events::queue(event);
}

// A press and release at window coordinates, as clickAt, with a pointer
// motion queued before the release: the user moved on while the program
// was still handling the click.
inline bool clickWithQueuedMotion(Fl_Window* window, int x, int y, int state = 0, int button = FL_LEFT_MOUSE,
                                  bool doubleClick = false) {
  setMouseEvent(window, x, y, state, button, doubleClick, true);
  Fl::handle(FL_PUSH, window);
  const bool queued = queuePointerMotion(window, x + 30, y + 7);
  setMouseEvent(window, x, y, state, button, doubleClick, false);
  Fl::handle(FL_RELEASE, window);
  Fl::e_clicks = 0;
  Fl::check();
  return queued;
}

// A click at window coordinates (press and release, no key held) queued
// for window, as the user's next click waits while the program is busy.
// True when both wait in the toolkit's queue.
inline bool queueClick(Fl_Window* window, int x, int y) {
  XEvent press = queued_events::pointerEvent(ButtonPress, window, x, y);
  press.xbutton.button = Button1;
  XEvent release = queued_events::pointerEvent(ButtonRelease, window, x, y);
  release.xbutton.button = Button1;
  release.xbutton.state = Button1Mask;
  return queued_events::queue(press) && queued_events::queue(release);
}

// A key press and release of keysym queued for window. True when queued.
inline bool queueKeyStroke(Fl_Window* window, KeySym keysym) {
  XEvent press = queued_events::keyEvent(KeyPress, window, keysym);
  XEvent release = queued_events::keyEvent(KeyRelease, window, keysym);
  return queued_events::queue(press) && queued_events::queue(release);
}

// A button press at window coordinates whose release is already queued, as
// a quick click arrives: the release waits while the press is handled.
// state holds the keys held (FL_ALT, FL_SHIFT). True when it was queued.
inline bool clickWithQueuedRelease(Fl_Window* window, int x, int y, int state = 0, int button = FL_LEFT_MOUSE) {
  XEvent event = queued_events::pointerEvent(ButtonRelease, window, x, y);
  event.xbutton.button = static_cast<unsigned>(button);
  unsigned keys = 0;
  if (state & FL_SHIFT) keys |= ShiftMask;
  if (state & FL_CTRL) keys |= ControlMask;
  if (state & FL_ALT) keys |= Mod1Mask;
  event.xbutton.state = keys | (Button1Mask << (button - 1));
  const bool queued = queued_events::queue(event);
  setMouseEvent(window, x, y, state, button, false, true);
  Fl::handle(FL_PUSH, window);
  Fl::check();
  return queued;
}
