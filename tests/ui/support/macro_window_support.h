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

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ui/app/csv_application.h"
#include "ui/macro/macro_window.h"
#include "ui/support/modal_answer.h"
#include "ui/support/saving_test_support.h"
#include "ui/widgets/buffer_text.h"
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

inline bool isMacroWindow(Fl_Window* window) {
  return window != nullptr && window->shown() && window->label() != nullptr && std::string(window->label()) == "Macro";
}

}  // namespace macro_window_support

// Opens the macro window as the menu does and runs body inside its loop;
// the window is closed afterwards, which stores the edited macro. False
// when body never ran or a watchdog had to end the window.
inline bool withMacroWindow(const std::function<void(const MacroWindowWidgets&)>& body) {
  return runInsideLoop([] { app.showMacroWindow(); },
                       [] {
                         Fl_Window* window = Fl::modal();
                         return macro_window_support::isMacroWindow(window) ? window : nullptr;
                       },
                       [&](Fl_Window* window) {
                         body(macro_window_support::widgetsOf(window));
                         if (window->shown()) window->hide();
                       },
                       kWatchdogSeconds);
}

// Answers, in order, every dialog shown above the macro window while the
// object lives (see ScriptedDialogs); the macro window itself is left alone.
class DialogsAbove : public ScriptedDialogs {
 public:
  explicit DialogsAbove(std::vector<DialogAnswer> script)
      : ScriptedDialogs(std::move(script), macro_window_support::isMacroWindow) {}
};
