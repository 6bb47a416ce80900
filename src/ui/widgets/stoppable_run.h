// Stopping a script run (a macro, or a search by regular expression) from
// the interface.
#pragma once

#include "macro/script_stop.h"

// While one lives, the user can stop the running script: Escape in any
// window, or the Stop button that the processing window shows meanwhile.
// Events run from inside the script now and then, so that windows are drawn
// and the button can be pressed, but no other key, click or close reaches
// any window until the run ends: nothing may change the table or start a
// second run in the middle of one. Timers still run. Does not nest: an
// inner one leaves everything to the outer.
class StoppableRun {
 public:
  StoppableRun();
  ~StoppableRun();
  StoppableRun(const StoppableRun&) = delete;
  StoppableRun& operator=(const StoppableRun&) = delete;

  // The user asked for the stop (the run may have ended by itself since).
  bool stopRequested() const { return scriptStopRequested(); }

 private:
  bool outermost_;
};
