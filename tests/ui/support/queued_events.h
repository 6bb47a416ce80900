// Events that the X server has delivered but the toolkit has not handled
// yet: the next event pass (an Fl::check inside a status update, a progress
// report, a dialog) handles them and overwrites the toolkit's event state.
// Include gtest before this header: X11 defines macros such as None and Bool.
#pragma once

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include "ui/support/document_test_support.h"

// Queues a pointer motion over window at window coordinates (x, y), with
// no button and no key held. True when it waits in the toolkit's queue.
inline bool queuePointerMotion(Fl_Window* window, int x, int y) {
  XEvent event{};
  event.xmotion.type = MotionNotify;
  event.xmotion.display = fl_display;
  event.xmotion.window = fl_xid(window);
  event.xmotion.root = RootWindow(fl_display, fl_screen);
  event.xmotion.x = x;
  event.xmotion.y = y;
  event.xmotion.x_root = window->x() + x;
  event.xmotion.y_root = window->y() + y;
  event.xmotion.state = 0;
  event.xmotion.same_screen = True;
  // Event mask 0: delivered to the client that made the window, this one.
  XSendEvent(fl_display, fl_xid(window), False, 0, &event);
  XSync(fl_display, False);
  return XQLength(fl_display) > 0;
}

// A press and release at window coordinates, as clickAt, with a pointer
// motion queued before the release: the user moved on while the program
// was still handling the click.
inline bool clickWithQueuedMotion(Fl_Window* window, int x, int y, int state = 0, int button = FL_LEFT_MOUSE,
                                  bool doubleClick = false) {
  Fl::e_x = x;
  Fl::e_y = y;
  Fl::e_x_root = window->x() + x;
  Fl::e_y_root = window->y() + y;
  Fl::e_keysym = FL_Button + button;
  const int buttonBit = button == FL_LEFT_MOUSE ? FL_BUTTON1 : (button == FL_RIGHT_MOUSE ? FL_BUTTON3 : FL_BUTTON2);
  Fl::e_state = state | buttonBit;
  Fl::e_clicks = doubleClick ? 1 : 0;
  Fl::e_is_click = 1;
  Fl::handle(FL_PUSH, window);
  const bool queued = queuePointerMotion(window, x + 30, y + 7);
  Fl::e_x = x;
  Fl::e_y = y;
  Fl::e_x_root = window->x() + x;
  Fl::e_y_root = window->y() + y;
  Fl::e_keysym = FL_Button + button;
  Fl::e_state = state;
  Fl::e_clicks = doubleClick ? 1 : 0;
  Fl::handle(FL_RELEASE, window);
  Fl::e_clicks = 0;
  Fl::check();
  return queued;
}

// A button press at window coordinates whose release is already queued, as
// a quick click arrives: the release waits while the press is handled.
// state holds the keys held (FL_ALT, FL_SHIFT). True when it was queued.
inline bool clickWithQueuedRelease(Fl_Window* window, int x, int y, int state = 0, int button = FL_LEFT_MOUSE) {
  XEvent event{};
  event.xbutton.type = ButtonRelease;
  event.xbutton.display = fl_display;
  event.xbutton.window = fl_xid(window);
  event.xbutton.root = RootWindow(fl_display, fl_screen);
  event.xbutton.x = x;
  event.xbutton.y = y;
  event.xbutton.x_root = window->x() + x;
  event.xbutton.y_root = window->y() + y;
  event.xbutton.button = static_cast<unsigned>(button);
  unsigned keys = 0;
  if (state & FL_SHIFT) keys |= ShiftMask;
  if (state & FL_CTRL) keys |= ControlMask;
  if (state & FL_ALT) keys |= Mod1Mask;
  event.xbutton.state = keys | (Button1Mask << (button - 1));
  event.xbutton.same_screen = True;
  XSendEvent(fl_display, fl_xid(window), False, 0, &event);
  XSync(fl_display, False);
  const bool queued = XQLength(fl_display) > 0;
  Fl::e_x = x;
  Fl::e_y = y;
  Fl::e_x_root = window->x() + x;
  Fl::e_y_root = window->y() + y;
  Fl::e_keysym = FL_Button + button;
  const int buttonBit = button == FL_LEFT_MOUSE ? FL_BUTTON1 : (button == FL_RIGHT_MOUSE ? FL_BUTTON3 : FL_BUTTON2);
  Fl::e_state = state | buttonBit;
  Fl::e_clicks = 0;
  Fl::e_is_click = 1;
  Fl::handle(FL_PUSH, window);
  Fl::check();
  return queued;
}

