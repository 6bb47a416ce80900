/*
 * Swaps the toolkit's event dispatch for a filter while the outermost StoppableRun lives, and puts
 * the former one back at its end. The filter answers input itself by returning 1 and hands on the
 * rest, such as focus and show events. Its state is shared by all runs, so the outermost must
 * outlive the inner ones.
 */
#include "ui/widgets/stoppable_run.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <optional>

#include "ui/app/csv_application.h"
#include "ui/widgets/widgets.h"

namespace {

bool runActive = false;
std::optional<ScriptStopScope> stopScope;
Fl_Event_Dispatch outerDispatch = nullptr;  // the one set before the run, if any

bool isKey(int event) { return event == FL_KEYDOWN || event == FL_KEYUP || event == FL_SHORTCUT; }

bool isPointerInput(int event) {
  switch (event) {
    case FL_PUSH:
    case FL_RELEASE:
    case FL_DRAG:
    case FL_MOVE:
    case FL_MOUSEWHEEL:
      return true;
    default:
      return false;
  }
}

bool isOtherInput(int event) {
  switch (event) {
    case FL_CLOSE:
    case FL_PASTE:
    case FL_DND_ENTER:
    case FL_DND_DRAG:
    case FL_DND_LEAVE:
    case FL_DND_RELEASE:
      return true;
    default:
      return false;
  }
}

bool pressesStop(Fl_Window* window) {
  Fl_Widget* stop = app.processingStopButton;
  if (stop == nullptr || window != app.processingWindow || !stop->visible()) return false;
  const int x = Fl::event_x();
  const int y = Fl::event_y();
  // Right and bottom edges lie outside: a button at x 150 and 100 wide takes 150 to 249.
  return x >= stop->x() && x < stop->x() + stop->w() && y >= stop->y() && y < stop->y() + stop->h();
}

// The processing window swallows clicks while input is off, its Stop
// button's included: the click is taken here, before any window sees it.
int dispatchDuringRun(int event, Fl_Window* window) {
  if (isKey(event)) {
    if (event == FL_KEYDOWN && Fl::event_key() == FL_Escape) requestScriptStop();
    return 1;
  }
  if (isPointerInput(event)) {
    if (event == FL_PUSH && pressesStop(window)) app.processingStopButton->do_callback();
    return 1;
  }
  if (isOtherInput(event)) return 1;
  // Fl::handle_ skips the dispatch hook; Fl::handle would call this function again without end.
  return outerDispatch ? outerDispatch(event, window) : Fl::handle_(event, window);
}

void letEventsRun() { Fl::check(); }

}  // namespace

StoppableRun::StoppableRun() : outermost_(!runActive) {
  // An inner run must not get further: it would save the filter itself as outerDispatch, and the
  // filter would then call itself forever.
  if (!outermost_) return;
  runActive = true;
  stopScope.emplace(letEventsRun);
  outerDispatch = Fl::event_dispatch();
  Fl::event_dispatch(dispatchDuringRun);
  if (app.processingStopButton != nullptr) {
    app.processingStopButton->show();
    app.processingStopButton->redraw();
  }
}

StoppableRun::~StoppableRun() {
  if (!outermost_) return;
  if (app.processingStopButton != nullptr) app.processingStopButton->hide();
  // A null outerDispatch gives event handling back to the toolkit.
  Fl::event_dispatch(outerDispatch);
  outerDispatch = nullptr;
  stopScope.reset();
  runActive = false;
}
