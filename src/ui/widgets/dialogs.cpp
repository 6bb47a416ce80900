#include "ui/widgets/dialogs.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Help_View.H>
#include <FL/Fl_Input.H>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "icons/icons.h"
#include "ui/app/csv_application.h"
#include "ui/app/themes.h"
#include "ui/widgets/modal_loop.h"
#include "ui/widgets/widgets.h"

namespace {

constexpr int kMaxAnswers = 3;

intptr_t callbackValue(void* data) { return reinterpret_cast<intptr_t>(data); }

My_Fl_Small_Window* dialogOf(Fl_Widget* widget) { return dynamic_cast<My_Fl_Small_Window*>(widget->window()); }

// An answer of a message. Its own key (Space, when it holds the focus)
// reaches it before its window, so it refuses keys itself while input is off.
class AnswerButton : public My_Fl_Button {
 public:
  using My_Fl_Button::My_Fl_Button;
  int handle(int event) override {
    if (event == FL_KEYBOARD && !currentInputEnabled()) return 0;
    return My_Fl_Button::handle(event);
  }
};

// The message window. In a question, Tab and the arrow keys move a visible
// focus among the answers and Space answers with the focused one, so that
// every answer can be given from the keyboard; Enter and Escape keep their
// meaning (the first answer, closing).
class MessageWindow : public My_Fl_Small_Window {
 public:
  using My_Fl_Small_Window::My_Fl_Small_Window;
  int handle(int event) override {
    if (event == FL_KEYDOWN && currentInputEnabled() && moveFocus()) return 1;
    return My_Fl_Small_Window::handle(event);
  }
  std::vector<AnswerButton*> answers;  // by answer index: right to left on the screen

 private:
  bool moveFocus();
};

bool MessageWindow::moveFocus() {
  const int count = static_cast<int>(answers.size());
  if (count < 2 || Fl::event_state(FL_CTRL | FL_ALT | FL_META)) return false;
  const int at =
      std::max(0, static_cast<int>(std::find(answers.begin(), answers.end(), Fl::focus()) - answers.begin()) % count);
  int next = at;
  switch (Fl::event_key()) {
    case FL_Tab:
      next = (at + (Fl::event_state(FL_SHIFT) ? count - 1 : 1)) % count;
      break;
    case FL_Left:  // the later answers stand further left
    case FL_Down:
      next = std::min(at + 1, count - 1);
      break;
    case FL_Right:
    case FL_Up:
      next = std::max(at - 1, 0);
      break;
    default:
      return false;
  }
  answers[next]->take_focus();
  return true;
}

void addAnswerButtons(MessageWindow& window, const std::vector<std::string>& labels, int count, int buttonWidth,
                      int height, int* slots) {
  const ButtonStyle ordinary = createButtonStyle(kOrdinaryButton);
  const ButtonStyle highlighted = createButtonStyle(kHighlightedButton);
  for (int i = 0; i < count; ++i) {
    // The first answer stands on the right, the third at the far left.
    const int x = i == 2 ? 80 : 380 - (buttonWidth + 20) * i;
    auto* button = new AnswerButton(x, height - 50, buttonWidth, 24);
    button->copy_label(labels[i].c_str());
    button->setStyle(i == 0 ? highlighted : ordinary);
    // The focus frame is drawn in the contrast of the widget's colour.
    button->color(button->style().background);
    button->callback(messageDialogButtonCB, &slots[i]);
    // A notice has one answer, which Enter gives: only questions show a focus.
    if (count < 2) button->clear_visible_focus();
    window.answers.push_back(button);
  }
}

// The height of a message window whose text area holds the whole text
// (which the view has laid out when it got it), so that a text of three or
// four lines shows no scrollbar; a very long text still scrolls.
int fittedMessageHeight(const Fl_Help_View& view, int height) {
  constexpr int kLongestFittedText = 400;
  // The view shows its scrollbar unless the text is shorter than the area.
  constexpr int kSpare = 4;
  const int needed = std::min(view.size() + kSpare, kLongestFittedText);
  return needed > view.h() ? height + needed - view.h() : height;
}

}  // namespace

void messageDialogWindowCB(Fl_Widget* window, void* data) {
  auto* dialog = static_cast<My_Fl_Small_Window*>(window);
  const intptr_t value = callbackValue(data);
  if (value == kEnterData) {
    dialog->result = 0;
  } else if (value == 0) {
    dialog->result = -1;
  } else {
    return;
  }
  dialog->hide();
}

void messageDialogButtonCB(Fl_Widget* button, void* slot) {
  *static_cast<int*>(slot) = kEnterData;
  My_Fl_Small_Window* dialog = dialogOf(button);
  if (dialog == nullptr) return;
  dialog->result = kEnterData;
  dialog->hide();
}

int messageDialog(std::string title, std::string html, std::vector<std::string> labels, int buttonWidth, int height) {
  const std::string theme = app.themeName();
  const int count = std::min(static_cast<int>(labels.size()), kMaxAnswers);
  int slots[kMaxAnswers] = {0, 1, 2};
  // Declared before the window so that it outlives the box showing it.
  std::unique_ptr<Fl_Image> icon(scaledPixmap(count > 1 ? kQuestionIconXpm : kExclamationIconXpm, kMessageIconSize));

  auto window = std::make_unique<MessageWindow>(500, height);
  window->copy_label(title.c_str());
  window->color(themeColor(theme, "win_bg"));
  window->callback(messageDialogWindowCB, nullptr);
  window->result = -1;

  auto* iconBox = new Fl_Box(10, 20, 48, 48);
  iconBox->box(FL_NO_BOX);
  iconBox->image(icon.get());

  auto* view = new Fl_Help_View(80, 20, 400, height - 80);
  view->textsize(14);
  view->textfont(FL_HELVETICA);
  view->textcolor(themeColor(theme, "win_text"));
  view->box(FL_FLAT_BOX);
  view->color(themeColor(theme, "win_bg"));
  view->value(html.c_str());
  const int fitted = fittedMessageHeight(*view, height);
  if (fitted != height) {
    window->size(500, fitted);
    view->size(400, fitted - 80);
  }

  addAnswerButtons(*window, labels, count, buttonWidth, fitted, slots);
  window->end();
  // The first answer holds the focus, as Enter gives it.
  runModalWindow(*window, count > 1 ? window->answers.front() : nullptr);

  int result = window->result;
  if (result == kEnterData) {
    result = -1;
    for (int i = 0; i < count; ++i) {
      if (slots[i] == kEnterData) result = i;
    }
  }
  return result;
}

void inputDialogWindowCB(Fl_Widget* window, void* data) {
  if (callbackValue(data) > 0) app.inputAccepted = true;
  window->hide();
}

void inputDialogButtonCB(Fl_Widget* button, void*) {
  app.inputAccepted = true;
  if (button->window() != nullptr) button->window()->hide();
}

std::pair<bool, std::string> inputDialog(std::string title, std::string buttonLabel, int buttonWidth) {
  app.inputAccepted = false;
  const std::string theme = app.themeName();

  auto window = std::make_unique<My_Fl_Small_Window>(400, 120);
  window->copy_label(title.c_str());
  window->color(themeColor(theme, "win_bg"));
  window->callback(inputDialogWindowCB, nullptr);

  auto* input = new Fl_Input(20, 20, 360, 24);
  input->box(FL_FLAT_BOX);

  auto* button = new My_Fl_Button(380 - buttonWidth, 76, buttonWidth, 24);
  button->copy_label(buttonLabel.c_str());
  button->setStyle(createButtonStyle(kHighlightedButton));
  button->shortcut(FL_Enter);
  button->callback(inputDialogButtonCB, nullptr);
  window->end();

  // Without a window manager a new window gets no focus event; the cursor
  // goes into the input so that typing reaches it.
  runModalWindow(*window, input);

  if (!app.inputAccepted) return {false, std::string()};
  return {true, std::string(input->value())};
}
