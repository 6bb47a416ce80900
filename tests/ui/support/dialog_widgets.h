// Reading and setting the widgets of the program's dialogs from a test that
// answers them: the Edit cell editor, choices and inputs.
#pragma once

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <FL/Fl_Window.H>

#include <cstdlib>
#include <string>
#include <vector>

#include "ui/app/csv_application.h"
#include "ui/document/csv_window.h"
#include "ui/support/modal_answer.h"
#include "ui/widgets/widgets.h"

// The whole text of the Edit cell window's editor; "" when there is none.
inline std::string editorBufferText(Fl_Window* dialog) {
  Fl_Text_Editor* editor = findChild<Fl_Text_Editor>(dialog);
  if (editor == nullptr || editor->buffer() == nullptr) return "";
  char* raw = editor->buffer()->text();
  std::string text(raw, static_cast<size_t>(editor->buffer()->length()));
  std::free(raw);
  return text;
}

// The labels of a choice's items, in order.
inline std::vector<std::string> choiceItems(const Fl_Choice* choice) {
  std::vector<std::string> items;
  if (choice == nullptr) return items;
  for (int i = 0; i < choice->size() - 1; ++i) {
    const char* label = choice->menu()[i].label();
    items.push_back(label ? label : "");
  }
  return items;
}

// The item index chosen in the choice labelled label; -2 when there is none.
inline int chosenItem(Fl_Window* dialog, const char* label) {
  Fl_Choice* choice = findChild<Fl_Choice>(dialog, label);
  return choice ? choice->value() : -2;
}

// Picks the item with this text in the choice labelled label, as the user
// does: the choice shows it, then calls back.
inline void pickChoice(Fl_Window* dialog, const char* label, const std::string& itemText) {
  Fl_Choice* choice = findChild<Fl_Choice>(dialog, label);
  if (choice == nullptr) return;
  for (int i = 0; i + 1 < choice->size(); ++i) {
    const char* text = choice->menu()[i].label();
    if (text != nullptr && itemText == text) {
      choice->value(i);
      choice->do_callback();
      return;
    }
  }
}

// Whether two button styles paint alike.
inline bool sameStyle(const ButtonStyle& a, const ButtonStyle& b) {
  return a.background == b.background && a.text == b.text && a.border == b.border &&
         a.windowBackground == b.windowBackground && a.borderWidth == b.borderWidth;
}

// Chooses item index in the choice labelled label, as a pick by the user does.
inline void chooseItem(Fl_Window* dialog, const char* label, int index) {
  if (Fl_Choice* choice = findChild<Fl_Choice>(dialog, label)) choice->value(index);
}

// The first text input's value, whole.
inline std::string inputText(Fl_Window* dialog) {
  Fl_Input* input = findChild<Fl_Input>(dialog);
  return input ? std::string(input->value(), static_cast<size_t>(input->size())) : std::string("\x01none");
}

// Records, while it lives, the messages that the processing window showed:
// a check handler looks at every event pass, those inside a long operation too.
class ProcessingWatch {
 public:
  ProcessingWatch() { Fl::add_check(look, this); }
  ~ProcessingWatch() { Fl::remove_check(look, this); }
  ProcessingWatch(const ProcessingWatch&) = delete;
  ProcessingWatch& operator=(const ProcessingWatch&) = delete;

  std::vector<std::string> messages;  // in order, each showing once

 private:
  static void look(void* data) {
    auto* self = static_cast<ProcessingWatch*>(data);
    if (app.processingWindow->shown() && app.processingLabel->label() != nullptr) {
      const std::string message = app.processingLabel->label();
      if (self->messages.empty() || self->messages.back() != message) self->messages.push_back(message);
    }
  }
};
