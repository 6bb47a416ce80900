/*
 * Gives the table code two hooks into the interface: status text for the current window, and
 * processing of pending FLTK events.
 */
#include "ui/model_bridge.h"

#include <FL/Fl.H>

#include "table/model_hooks.h"
#include "ui/csv_application.h"
#include "ui/csv_window.h"

void showModelStatus(const std::string& text) {
  CsvWindow& current = windows[app.currentWindowIndex()];
  if (current.isInUse()) current.setStatusText(text);
}

void processToolkitEvents() { Fl::check(); }

void installModelHooks() {
  setStatusHook(showModelStatus);
  setEventHook(processToolkitEvents);
}
