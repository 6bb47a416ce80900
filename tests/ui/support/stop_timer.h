// Stopping a running script from a timer, as the user would with the
// processing window's Stop button or Escape, with a watchdog in case the
// stop is not taken.
#pragma once

#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include "macro/script_stop.h"
#include "ui/app/csv_application.h"
#include "ui/widgets/widgets.h"

enum class StopBy { kStopButton, kEscape };

// While it lives, the first event pass after delaySeconds stops the run the
// chosen way; a run still going after the watchdog fails the test and is
// stopped so that the test program ends.
class StopTimer {
 public:
  explicit StopTimer(StopBy way, double delaySeconds = 0.2) : way_(way) {
    Fl::add_timeout(delaySeconds, press, this);
    Fl::add_timeout(kWatchdogSeconds, watchdog, this);
  }
  ~StopTimer() {
    Fl::remove_timeout(press, this);
    Fl::remove_timeout(watchdog, this);
  }
  StopTimer(const StopTimer&) = delete;
  StopTimer& operator=(const StopTimer&) = delete;

  bool pressed() const { return pressed_; }
  // Whether the Stop button was on show when it was pressed.
  bool buttonShown() const { return buttonShown_; }

 private:
  static constexpr double kWatchdogSeconds = 30.0;

  static void press(void* data) {
    auto* self = static_cast<StopTimer*>(data);
    self->pressed_ = true;
    self->buttonShown_ = app.processingStopButton->visible_r() != 0;
    if (self->way_ == StopBy::kStopButton) {
      app.processingStopButton->do_callback();
    } else {
      // Through the toolkit's dispatch, as a key from the server comes.
      Fl_Window* target = Fl::first_window();
      Fl::e_keysym = FL_Escape;
      Fl::e_text = const_cast<char*>("\x1b");
      Fl::e_length = 1;
      Fl::handle(FL_KEYDOWN, target);
    }
  }
  static void watchdog(void*) {
    ADD_FAILURE() << "the script was still running after the watchdog's time";
    requestScriptStop();
  }

  StopBy way_;
  bool pressed_ = false;
  bool buttonShown_ = false;
};
