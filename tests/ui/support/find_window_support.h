// Helpers of the Find and Replace tests: what the user types and ticks, the
// window's loop run with a body acting inside it, and the texts its status
// line showed while an event pass ran.
#pragma once

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Input.H>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ui/app/csv_application.h"
#include "ui/support/modal_answer.h"
#include "ui/widgets/widgets.h"

struct SearchFields {
  SearchFields(std::string findText, std::string replaceText = "", bool ignore = false, bool expression = false)
      : find(std::move(findText)), replace(std::move(replaceText)), ignoreCase(ignore), regex(expression) {}
  std::string find;
  std::string replace;
  bool ignoreCase;
  bool regex;
};

inline void fillSearchFields(const SearchFields& fields) {
  app.findInput->value(fields.find.c_str());
  app.replaceInput->value(fields.replace.c_str());
  app.ignoreCaseCheck->value(fields.ignoreCase ? 1 : 0);
  app.regexCheck->value(fields.regex ? 1 : 0);
}

inline std::string findStatus() {
  const char* label = app.findStatusBox->label();
  return label != nullptr ? label : "";
}

inline std::string scopeText() {
  const char* label = app.scopeBox->label();
  return label != nullptr ? label : "";
}

// Shows the window through Data > Find's command and runs body inside the
// window's own loop once it is up; the close box ends the loop afterwards,
// unless body ended it itself. False when body never ran or a watchdog had
// to end the loop.
inline bool withFindWindow(const std::function<void()>& body) {
  return runInsideLoop([] { app.showFindWindow(); },
                       [] { return app.findWindow->shown() ? static_cast<Fl_Window*>(app.findWindow) : nullptr; },
                       [&](Fl_Window* window) {
                         body();
                         if (window->shown()) window->do_callback(window, static_cast<void*>(nullptr));
                       },
                       kWatchdogSeconds);
}

// Every text the status line held when an event pass ran, in order, while
// the object lives (repeats left out).
class StatusTrail {
 public:
  StatusTrail() { Fl::add_check(record, this); }
  ~StatusTrail() { Fl::remove_check(record, this); }
  StatusTrail(const StatusTrail&) = delete;
  StatusTrail& operator=(const StatusTrail&) = delete;
  const std::vector<std::string>& texts() const { return seen; }
  bool saw(const std::string& text) const {
    for (const std::string& t : seen) {
      if (t == text) return true;
    }
    return false;
  }

 private:
  static void record(void* data) {
    auto* self = static_cast<StatusTrail*>(data);
    const std::string now = findStatus();
    if (self->seen.empty() || self->seen.back() != now) self->seen.push_back(now);
  }
  std::vector<std::string> seen;
};
