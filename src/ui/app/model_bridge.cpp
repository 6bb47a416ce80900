/*
 * Gives the model two callbacks, so that its progress text reaches the current window's status
 * line and pending toolkit events are handled during long work.
 */
#include "ui/app/model_bridge.h"

#include <FL/Fl.H>

#include "table/model_hooks.h"
#include "ui/app/csv_application.h"
#include "ui/document/csv_window.h"

void showModelStatus(const std::string& text) {
  // The index is -1 once the last window has closed.
  const int index = app.currentWindowIndex();
  if (index >= 0 && index < kMaxWindows && windows[index].isInUse()) windows[index].setStatusText(text);
}

void processToolkitEvents() { Fl::check(); }

void installModelHooks() {
  setStatusHook(showModelStatus);
  setEventHook(processToolkitEvents);
}
