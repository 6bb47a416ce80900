// Helpers of the macro window tests: the window run through Macro > Execute
// Macro's command with a body acting inside its loop, its widgets found by
// kind, and the dialogs that its buttons open answered from inside theirs.
#pragma once

#include <FL/Fl.H>
#include <FL/Fl_Help_View.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>
#include <FL/Fl_Text_Editor.H>
#include <FL/Fl_Window.H>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "ui/app/csv_application.h"
#include "ui/macro/macro_window.h"
#include "ui/support/modal_answer.h"
#include "ui/widgets/widgets.h"

struct MacroWindowWidgets {
  Fl_Window* window = nullptr;
  Fl_Hold_Browser* list = nullptr;
  Fl_Text_Editor* editor = nullptr;
  Fl_Text_Display* output = nullptr;
  My_Fl_Button* execute = nullptr;
  My_Fl_Button* insertLoop = nullptr;
  Fl_Button* add = nullptr;
  Fl_Button* remove = nullptr;

  std::vector<std::string> names() const {
    std::vector<std::string> all;
    for (int line = 1; line <= list->size(); ++line) all.emplace_back(list->text(line));
    return all;
  }
  std::string selectedName() const { return list->value() > 0 ? list->text(list->value()) : ""; }
  std::string editorText() const { return bufferText(editor->buffer()); }
  std::string outputText() const { return bufferText(output->buffer()); }
  void setEditorText(const std::string& text) const { editor->buffer()->text(text.c_str()); }
  // A click on a line of the list.
  void pick(int line) const {
    list->select(line);
    list->do_callback();
  }
};

namespace macro_window_support {

inline Fl_Button* toolbarButton(Fl_Window* window, const char* tooltip) {
  for (int i = 0; i < window->children(); ++i) {
    auto* toolbar = dynamic_cast<My_Toolbar*>(window->child(i));
    if (toolbar == nullptr) continue;
    for (int j = 0; j < toolbar->children(); ++j) {
      auto* button = dynamic_cast<Fl_Button*>(toolbar->child(j));
      if (button != nullptr && button->tooltip() != nullptr && std::string(button->tooltip()) == tooltip) {
        return button;
      }
    }
  }
  return nullptr;
}

inline MacroWindowWidgets widgetsOf(Fl_Window* window) {
  MacroWindowWidgets widgets;
  widgets.window = window;
  widgets.list = findChild<Fl_Hold_Browser>(window);
  widgets.editor = findChild<Fl_Text_Editor>(window);
  for (int i = 0; i < window->children(); ++i) {
    auto* display = dynamic_cast<Fl_Text_Display*>(window->child(i));
    if (display != nullptr && dynamic_cast<Fl_Text_Editor*>(display) == nullptr) widgets.output = display;
  }
  widgets.execute = findChild<My_Fl_Button>(window, "Execute");
  widgets.insertLoop = findChild<My_Fl_Button>(window, "Insert Loop");
  widgets.add = toolbarButton(window, "Add Macro");
  widgets.remove = toolbarButton(window, "Delete Macro");
  return widgets;
}

struct Run {
  std::function<void(const MacroWindowWidgets&)> body;
  bool ran = false;
  bool timedOut = false;
};

inline bool isMacroWindow(Fl_Window* window) {
  return window != nullptr && window->shown() && window->label() != nullptr && std::string(window->label()) == "Macro";
}

inline void tick(void* data) {
  auto* run = static_cast<Run*>(data);
  Fl_Window* window = Fl::modal();
  if (!isMacroWindow(window)) {
    Fl::repeat_timeout(0.01, tick, data);
    return;
  }
  run->ran = true;
  run->body(widgetsOf(window));
  if (window->shown()) window->hide();
}

inline void watchdog(void* data) {
  static_cast<Run*>(data)->timedOut = true;
  while (Fl_Window* window = Fl::modal()) window->hide();
}

}  // namespace macro_window_support

// Opens the macro window as the menu does and runs body inside its loop;
// the window is closed afterwards, which stores the edited macro. False
// when body never ran or a watchdog had to end the window.
inline bool withMacroWindow(const std::function<void(const MacroWindowWidgets&)>& body) {
  macro_window_support::Run run{body};
  Fl::add_timeout(0.01, macro_window_support::tick, &run);
  Fl::add_timeout(20.0, macro_window_support::watchdog, &run);
  app.showMacroWindow();
  Fl::remove_timeout(macro_window_support::tick, &run);
  Fl::remove_timeout(macro_window_support::watchdog, &run);
  return run.ran && !run.timedOut;
}

// Answers, in order, every dialog shown above the macro window while the
// object lives, and records the text of each message. A dialog beyond the
// script is closed and marks the run unexpected.
class DialogsAbove {
 public:
  using Answer = std::function<void(Fl_Window*)>;
  explicit DialogsAbove(std::vector<Answer> script) : answers(script.begin(), script.end()) {
    Fl::add_timeout(0.01, tick, this);
  }
  ~DialogsAbove() { Fl::remove_timeout(tick, this); }
  DialogsAbove(const DialogsAbove&) = delete;
  DialogsAbove& operator=(const DialogsAbove&) = delete;

  std::vector<std::string> messages;
  bool unexpected = false;
  bool allAnswered() const { return answers.empty() && !unexpected; }

 private:
  static void tick(void* data) {
    auto* self = static_cast<DialogsAbove*>(data);
    Fl_Window* dialog = Fl::modal();
    if (dialog != nullptr && dialog->shown() && !macro_window_support::isMacroWindow(dialog) &&
        dialog != app.processingWindow) {
      self->answer(dialog);
    }
    Fl::repeat_timeout(0.01, tick, data);
  }
  void answer(Fl_Window* dialog) {
    if (auto* view = findChild<Fl_Help_View>(dialog)) messages.emplace_back(view->value() ? view->value() : "");
    if (answers.empty()) {
      unexpected = true;
      dialog->hide();
      return;
    }
    Answer next = answers.front();
    answers.pop_front();
    next(dialog);
  }
  std::deque<Answer> answers;
};
