// Answers a modal dialog from inside its own event loop: a ticker waits for
// the dialog to be up and acts on it once; a watchdog hides a dialog that
// never ends, so a hung dialog fails the test instead of hanging the run.
#pragma once

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <functional>
#include <string>

namespace modal_answer {

struct State {
  std::function<void(Fl_Window*)> answer;
  bool answered = false;
  bool timedOut = false;
};

inline void tick(void* data) {
  auto* state = static_cast<State*>(data);
  Fl_Window* dialog = Fl::modal();
  if (dialog == nullptr || !dialog->shown()) {
    Fl::repeat_timeout(0.02, tick, data);
    return;
  }
  state->answered = true;
  state->answer(dialog);
}

inline void watchdog(void* data) {
  static_cast<State*>(data)->timedOut = true;
  if (Fl_Window* dialog = Fl::modal()) dialog->hide();
}

}  // namespace modal_answer

// Runs open() (which shows a modal dialog and returns when it is gone) while
// answer(dialog) acts on the dialog once it is shown. Returns false when the
// dialog was never answered or the watchdog had to end it.
inline bool answerModal(const std::function<void()>& open,
                        const std::function<void(Fl_Window*)>& answer) {
  modal_answer::State state;
  state.answer = answer;
  Fl::add_timeout(0.02, modal_answer::tick, &state);
  Fl::add_timeout(10.0, modal_answer::watchdog, &state);
  open();
  Fl::remove_timeout(modal_answer::tick, &state);
  Fl::remove_timeout(modal_answer::watchdog, &state);
  return state.answered && !state.timedOut;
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
