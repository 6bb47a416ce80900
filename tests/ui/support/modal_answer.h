// Acts on a window from inside its own event loop: a ticker waits for the
// window to be up and acts on it once; a watchdog hides a window that never
// ends, so a hung window fails the test instead of hanging the run.
#pragma once

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <functional>
#include <string>

// How long a test waits for a window it drives to end before a watchdog
// ends it: generous for a loaded machine, where building and drawing a
// window can take seconds, and still a failure instead of a hung run.
constexpr double kWatchdogSeconds = 60.0;

namespace modal_answer {

struct LoopRun {
  std::function<Fl_Window*()> windowUp;
  std::function<void(Fl_Window*)> body;
  Fl_Window* window = nullptr;
  bool ran = false;
  bool timedOut = false;
};

inline void tick(void* data) {
  auto* run = static_cast<LoopRun*>(data);
  Fl_Window* window = run->windowUp();
  if (window == nullptr) {
    Fl::repeat_timeout(0.01, tick, data);
    return;
  }
  run->window = window;
  run->ran = true;
  run->body(window);
}

inline void watchdog(void* data) {
  auto* run = static_cast<LoopRun*>(data);
  run->timedOut = true;
  while (Fl_Window* dialog = Fl::modal()) dialog->hide();
  if (run->window != nullptr) run->window->hide();
}

}  // namespace modal_answer

// Runs open(), which shows a window and returns when it is gone, while
// body(window) acts once on the window from inside its loop, as soon as
// windowUp() gives it (null until then). A watchdog hides it, and every modal
// window, after timeoutSeconds, so a hung window fails the test instead of
// hanging the run. False when body never ran or the watchdog had to act.
inline bool runInsideLoop(const std::function<void()>& open, const std::function<Fl_Window*()>& windowUp,
                          const std::function<void(Fl_Window*)>& body, double timeoutSeconds) {
  modal_answer::LoopRun run{windowUp, body};
  Fl::add_timeout(0.01, modal_answer::tick, &run);
  Fl::add_timeout(timeoutSeconds, modal_answer::watchdog, &run);
  open();
  Fl::remove_timeout(modal_answer::tick, &run);
  Fl::remove_timeout(modal_answer::watchdog, &run);
  return run.ran && !run.timedOut;
}

// The modal dialog on top, once it is shown; null before.
inline Fl_Window* shownModalDialog() {
  Fl_Window* dialog = Fl::modal();
  return dialog != nullptr && dialog->shown() ? dialog : nullptr;
}

// Runs open() (which shows a modal dialog and returns when it is gone) while
// answer(dialog) acts on the dialog once it is shown. Returns false when the
// dialog was never answered or the watchdog had to end it.
inline bool answerModal(const std::function<void()>& open, const std::function<void(Fl_Window*)>& answer) {
  return runInsideLoop(open, shownModalDialog, answer, kWatchdogSeconds);
}

// Delivers one key-down event to the window as the toolkit would hand it on.
inline int sendKey(Fl_Window* window, int key, int state, const char* text = "") {
  static char buffer[8];
  int length = 0;
  while (text[length] != '\0' && length < 7) {
    buffer[length] = text[length];
    ++length;
  }
  buffer[length] = '\0';
  Fl::e_keysym = key;
  Fl::e_state = state;
  Fl::e_text = buffer;
  Fl::e_length = length;
  return window->handle(FL_KEYDOWN);
}

// The main Enter key, and the window's close box.
inline void pressEnter(Fl_Window* dialog) { sendKey(dialog, FL_Enter, 0); }
inline void closeBox(Fl_Window* dialog) { Fl::handle(FL_CLOSE, dialog); }

// The first child of group of class T (optionally with the label), or null.
template <class T>
T* findChild(Fl_Group* group, const char* label = nullptr) {
  for (int i = 0; i < group->children(); ++i) {
    T* child = dynamic_cast<T*>(group->child(i));
    if (child == nullptr) continue;
    if (label == nullptr || (child->label() != nullptr && std::string(child->label()) == label)) {
      return child;
    }
  }
  return nullptr;
}
