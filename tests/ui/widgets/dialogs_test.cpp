// gtest first: toolkit headers pull in X11 macros (None, Bool).
#include <gtest/gtest.h>

#include "ui/widgets/dialogs.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Help_View.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Scrollbar.H>
#include <FL/x.H>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "icons/icons.h"
#include "table/model_hooks.h"
#include "ui/app/csv_application.h"
#include "ui/app/themes.h"
#include "ui/support/dialog_widgets.h"
#include "ui/support/document_test_support.h"
#include "ui/support/modal_answer.h"
#include "ui/widgets/widgets.h"

namespace {

using Answer = std::function<void(Fl_Window*)>;

// Builds an answer that looks the button up by label when the dialog is up and runs its callback
// directly, with no mouse event. The lambda keeps only the pointer, so label must outlive it, as a
// string literal does. If the button is missing, the ASSERT leaves just the lambda and does not
// answer the dialog.
Answer press(const char* label) {
  return [label](Fl_Window* dialog) {
    My_Fl_Button* button = findChild<My_Fl_Button>(dialog, label);
    ASSERT_NE(button, nullptr) << label;
    button->do_callback();
  };
}

// Collects direct children only, in child order. The callers take element 0 as the first answer,
// so they depend on the dialog adding its buttons in answer order.
std::vector<My_Fl_Button*> buttonsOf(Fl_Window* dialog) {
  std::vector<My_Fl_Button*> buttons;
  for (int i = 0; i < dialog->children(); ++i) {
    if (auto* button = dynamic_cast<My_Fl_Button*>(dialog->child(i))) buttons.push_back(button);
  }
  return buttons;
}

// Compares the sizes and depth first, because memcmp then reads w * h * d bytes from both images.
// This presumes one packed block of pixels in data()[0], with no padding between the rows. A null
// image matches nothing, not even another null.
bool samePixels(Fl_Image* a, Fl_Image* b) {
  if (a == nullptr || b == nullptr || a->w() != b->w() || a->h() != b->h() || a->d() != b->d()) return false;
  return std::memcmp(a->data()[0], b->data()[0], static_cast<size_t>(a->w() * a->h() * a->d())) == 0;
}

}  // namespace

TEST(MessageDialog, ReturnsTheAnswerEnterOrClose) {
  struct Case {
    const char* name;
    std::vector<std::string> labels;
    Answer answer;
    int expected;
  };
  const std::vector<std::string> yesNoCancel = {"Yes", "No", "Cancel"};
  // The result is the index of the label, so "No" is 1 in both the three-button and the two-button
  // question. Enter gives 0 even when there is no button at all, while the close box gives -1,
  // which keeps closing distinct from every answer.
  const std::vector<Case> cases = {
      {"Yes", yesNoCancel, press("Yes"), 0},
      {"No", yesNoCancel, press("No"), 1},
      {"Cancel", yesNoCancel, press("Cancel"), 2},
      {"Enter gives the first answer", yesNoCancel, pressEnter, 0},
      {"close box", yesNoCancel, closeBox, -1},
      {"OK", {"OK"}, press("OK"), 0},
      {"second of two", {"Yes", "No"}, press("No"), 1},
      {"no buttons, Enter", {}, pressEnter, 0},
      {"no buttons, close box", {}, closeBox, -1},
  };
  for (const Case& c : cases) {
    // No case expects 99, so a result that was never assigned fails the comparison.
    int result = 99;
    EXPECT_TRUE(answerModal([&] { result = messageDialog("Question", "<p>Text</p>", c.labels, 100, 140); }, c.answer))
        << c.name;
    EXPECT_EQ(result, c.expected) << c.name;
    EXPECT_EQ(Fl::modal(), nullptr) << c.name << ": the dialog is gone";
  }
}

TEST(MessageDialog, EnterEndsItWhileInputIsOff) {
  // Input stays off until busy leaves scope at the end of the test, so the whole life of the
  // dialog falls inside it. Enter must work all the same, or the modal dialog could not be
  // answered from the keyboard.
  ModelBusyScope busy;
  int result = 99;
  EXPECT_TRUE(answerModal([&] { result = messageDialog("Busy", "text", {"Yes", "No"}); }, pressEnter));
  EXPECT_EQ(result, 0);
}

TEST(MessageDialog, LaysOutAtMostThreeStyledButtons) {
  // Sets the field directly instead of calling setTheme, which would also store the name in the
  // preferences. The last line of the test puts Bright back for the tests that follow.
  app.theme = "Dark";
  std::vector<int> xs;
  bool stylesRight = false;
  std::string title;
  Fl_Color background = 0;
  answerModal(
      [] {
        messageDialog("Four answers", "text", {"Yes", "No", "Cancel", "Later"});
      },
      [&](Fl_Window* dialog) {
        title = dialog->label();
        background = dialog->color();
        std::vector<My_Fl_Button*> buttons = buttonsOf(dialog);
        for (My_Fl_Button* button : buttons) {
          // The positions are gathered in answer order, not from left to right. In the 500 wide
          // dialog the first button covers 380 to 480, the second starts 120 further left at 260,
          // and the third stands apart at 80. The fourth label gets no button.
          xs.push_back(button->x());
          EXPECT_EQ(button->y(), 90);
          EXPECT_EQ(button->w(), 100);
          EXPECT_EQ(button->h(), 24);
        }
        // The size check must come first: it stops the evaluation before buttons[1] or buttons[2]
        // is read from a shorter vector.
        stylesRight = buttons.size() == 3 && sameStyle(buttons[0]->style(), createButtonStyle(kHighlightedButton)) &&
                      sameStyle(buttons[1]->style(), createButtonStyle(kOrdinaryButton)) &&
                      sameStyle(buttons[2]->style(), createButtonStyle(kOrdinaryButton));
        EXPECT_EQ(dialog->w(), 500);
        EXPECT_EQ(dialog->h(), 140);
        pressEnter(dialog);
      });
  EXPECT_EQ(xs, (std::vector<int>{380, 260, 80})) << "first answer right, third far left";
  EXPECT_TRUE(stylesRight) << "the first button is highlighted, the others ordinary";
  EXPECT_EQ(title, "Four answers");
  EXPECT_EQ(background, themeColor("Dark", "win_bg"));
  app.theme = "Bright";
}

TEST(MessageDialog, ShowsTheQuestionIconForTwoOrMoreAnswers) {
  // The test owns both reference images through the unique_ptrs, and the cases below only borrow
  // the raw pointers. They are scaled to kMessageIconSize because samePixels rejects images of
  // different sizes.
  std::unique_ptr<Fl_Image> exclamation(scaledPixmap(kExclamationIconXpm, kMessageIconSize));
  std::unique_ptr<Fl_Image> question(scaledPixmap(kQuestionIconXpm, kMessageIconSize));
  struct Case {
    std::vector<std::string> labels;
    Fl_Image* expected;
  };
  const std::vector<Case> cases = {
      {{}, exclamation.get()},
      {{"OK"}, exclamation.get()},
      {{"Yes", "No"}, question.get()},
      {{"Yes", "No", "Cancel"}, question.get()},
  };
  for (const Case& c : cases) {
    bool matches = false;
    answerModal([&] { messageDialog("Icon", "text", c.labels); },
                [&](Fl_Window* dialog) {
                  // The icon must be compared inside this callback, while the dialog and its
                  // widgets exist. Only the flag is carried out to the check below.
                  Fl_Box* iconBox = findChild<Fl_Box>(dialog);
                  matches = iconBox != nullptr && samePixels(iconBox->image(), c.expected);
                  closeBox(dialog);
                });
    EXPECT_TRUE(matches) << c.labels.size() << " labels";
  }
}

TEST(MessageDialog, ShowsTheHtmlText) {
  std::string shown;
  answerModal(
      [] {
        messageDialog("Text", "<p>File has been modified. Save?</p>", {"Yes", "No"});
      },
      [&](Fl_Window* dialog) {
        // The text is copied into a std::string here because the view's own buffer cannot be
        // relied on once the dialog has ended.
        if (Fl_Help_View* view = findChild<Fl_Help_View>(dialog)) shown = view->value();
        pressEnter(dialog);
      });
  EXPECT_EQ(shown, "<p>File has been modified. Save?</p>");
}

TEST(InputDialog, AcceptedWithTextOrClosedEmpty) {
  struct Case {
    const char* name;
    const char* typed;
    Answer finish;
    bool accepted;
    std::string text;
  };
  // An accepted empty input and a closed dialog both give an empty text, so only the bool tells
  // them apart. The last case types something before closing, to show that the typed text is
  // dropped.
  const std::vector<Case> cases = {
      {"button", "B12", press("Go"), true, "B12"},
      {"Enter", "Name:3", pressEnter, true, "Name:3"},
      {"Enter with an empty input", "", pressEnter, true, ""},
      {"close box after typing", "typed", closeBox, false, ""},
  };
  for (const Case& c : cases) {
    // Starts with the opposite flag and a text that no case expects, so both comparisons fail if
    // inputDialog's result is never assigned.
    std::pair<bool, std::string> result{!c.accepted, "unset"};
    EXPECT_TRUE(answerModal([&] { result = inputDialog("Jump to Cell", "Go", 80); },
                            [&](Fl_Window* dialog) {
                              Fl_Input* input = findChild<Fl_Input>(dialog);
                              ASSERT_NE(input, nullptr);
                              input->value(c.typed);
                              c.finish(dialog);
                            }))
        << c.name;
    EXPECT_EQ(result.first, c.accepted) << c.name;
    EXPECT_EQ(result.second, c.text) << c.name;
  }
}

TEST(InputDialog, TypedKeysReachTheInput) {
  // Without a window manager the dialog gets no focus event; typing must
  // still land in the input.
  std::pair<bool, std::string> result;
  answerModal([&] { result = inputDialog("Name", "OK"); },
              [](Fl_Window* dialog) {
                // FLTK hands key data to widgets through these globals, so they must be filled in
                // before the event is sent. e_text is a plain char pointer, hence the cast, and
                // e_length must match the one character in it.
                Fl::e_keysym = 'x';
                Fl::e_state = 0;
                Fl::e_text = const_cast<char*>("x");
                Fl::e_length = 1;
                // The event goes to the dialog, not to the input, and FLTK passes it on to the
                // widget with the focus. The letter therefore arrives only if the dialog gave its
                // input the focus itself.
                Fl::handle(FL_KEYBOARD, dialog);
                pressEnter(dialog);
              });
  EXPECT_TRUE(result.first);
  EXPECT_EQ(result.second, "x");
}

TEST(InputDialog, ButtonStandsRightWithTheHighlightedStyle) {
  int x = 0, y = 0;
  bool highlighted = false;
  answerModal([] { inputDialog("Split", "Split", 80); },
              [&](Fl_Window* dialog) {
                My_Fl_Button* button = findChild<My_Fl_Button>(dialog, "Split");
                ASSERT_NE(button, nullptr);
                x = button->x();
                y = button->y();
                highlighted = sameStyle(button->style(), createButtonStyle(kHighlightedButton));
                closeBox(dialog);
              });
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 76);
  EXPECT_TRUE(highlighted);
}

namespace {

// The vertical scrollbar of a help view (the view keeps it as a child).
Fl_Scrollbar* verticalScrollbarOf(Fl_Help_View* view) {
  for (int i = 0; i < view->children(); ++i) {
    auto* bar = dynamic_cast<Fl_Scrollbar*>(view->child(i));
    // A help view has a horizontal scrollbar too, so the type has to be checked as well as the
    // class.
    if (bar != nullptr && bar->type() == FL_VERTICAL) return bar;
  }
  return nullptr;
}

}  // namespace

TEST(MessageDialog, AFewLinesOfTextShowWithoutAScrollbar) {
  // Guards against a three-line message drawn in a two-line area with a
  // scrollbar beside it.
  struct Case {
    const char* name;
    std::string text;
    bool scrolls;
  };
  // The last text is one line of 60 letters followed by 60 numbered lines, 61 in all, which is far
  // more than a window of at most 480 pixels can show.
  const std::vector<Case> cases = {
      {"one line", "File is already open!", false},
      {"three lines",
       "Could not open file with the guessed CSV definition. Please use 'File > Open with format ...' to choose "
       "an appropriate definition.",
       false},
      {"four lines", "First line<br>Second line<br>Third line<br>Fourth line", false},
      {"a page",
       std::string(60, 'x') +
           [] {
             std::string lines;
             for (int i = 0; i < 60; ++i) lines += "<br>line " + std::to_string(i);
             return lines;
           }(),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool scrolls = true;
    int viewBottom = 0, buttonTop = 0, height = 0;
    ASSERT_TRUE(answerModal([&] { messageDialog("Lines", c.text, {"Okay"}); },
                            [&](Fl_Window* dialog) {
                              Fl_Help_View* view = findChild<Fl_Help_View>(dialog);
                              Fl_Scrollbar* bar = view ? verticalScrollbarOf(view) : nullptr;
                              // The scrollbar remains a child of the view even when it is not
                              // needed, so finding it proves nothing; its visibility decides.
                              scrolls = bar != nullptr && bar->visible();
                              viewBottom = view ? view->y() + view->h() : 0;
                              buttonTop = buttonsOf(dialog).empty() ? 0 : buttonsOf(dialog)[0]->y();
                              height = dialog->h();
                              pressEnter(dialog);
                            }));
    EXPECT_EQ(scrolls, c.scrolls);
    EXPECT_GE(buttonTop, viewBottom) << "the button stands below the text";
    // The button keeps its distance from the bottom edge whatever the height. In a dialog 140 high
    // this gives 90, the y that the layout test expects.
    EXPECT_EQ(buttonTop, height - 50);
    EXPECT_LE(height, 480) << "a long text scrolls in a window that fits the screen";
  }
}

namespace {

// A key press routed as the toolkit does: the focus widget first, then its
// parents, then the shortcut handling (where Escape closes a window).
void routeKey(Fl_Window* dialog, int key, int state = 0) {
  // Static because Fl::e_text keeps pointing at this buffer after the function returns. Every call
  // overwrites it.
  static char text[2];
  // Only Space carries text. The other keys used here are known by their keysym alone, so they go
  // out with an empty string and length 0.
  text[0] = key == ' ' ? ' ' : '\0';
  text[1] = '\0';
  Fl::e_keysym = key;
  Fl::e_state = state;
  Fl::e_text = text;
  Fl::e_length = text[0] ? 1 : 0;
  Fl::handle(FL_KEYBOARD, dialog);
}

// One key press for routeKey: the FLTK key code and the modifier bits held with it, such as
// FL_SHIFT.
struct KeyStroke {
  int key;
  int state;
};

}  // namespace

TEST(MessageDialog, KeysMoveAVisibleFocusAmongTheAnswersAndSpaceAnswers) {
  // Guards against questions that only Enter (the first answer) and Escape
  // could end: a keyboard user could not close an edited window unsaved.
  const KeyStroke tab{FL_Tab, 0}, backTab{FL_Tab, FL_SHIFT}, left{FL_Left, 0}, right{FL_Right, 0};
  const KeyStroke up{FL_Up, 0}, down{FL_Down, 0}, space{' ', 0}, enter{FL_Enter, 0}, escape{FL_Escape, 0};
  const std::vector<std::string> yesNoCancel = {"Yes", "No", "Cancel"};
  struct Case {
    const char* name;
    std::vector<std::string> labels;
    std::vector<KeyStroke> keys;
    int expected;
  };
  // Tab and Down follow the answer order, while Left and Right follow the screen, where the first
  // answer stands rightmost. Left from Yes therefore reaches No, result 1, and three Lefts stop at
  // Cancel, result 2. Tab wraps instead: three Tabs from Yes lead back to Yes, and one Shift+Tab
  // leads to Cancel. Enter ignores the focus and gives 0 even after a Tab.
  const std::vector<Case> cases = {
      {"Space answers with the first answer at first", yesNoCancel, {space}, 0},
      {"Tab moves to the second answer", yesNoCancel, {tab, space}, 1},
      {"Tab twice to the third", yesNoCancel, {tab, tab, space}, 2},
      {"Tab goes round", yesNoCancel, {tab, tab, tab, space}, 0},
      {"Shift+Tab goes back round", yesNoCancel, {backTab, space}, 2},
      {"Left moves to the button on the left", yesNoCancel, {left, space}, 1},
      {"Left stops at the leftmost", yesNoCancel, {left, left, left, space}, 2},
      {"Right moves back to the right", yesNoCancel, {left, left, right, space}, 1},
      {"Right stops at the rightmost", yesNoCancel, {right, space}, 0},
      {"Down is the next answer", yesNoCancel, {down, space}, 1},
      {"Up is the previous answer", yesNoCancel, {down, down, up, space}, 1},
      {"Enter still gives the first answer", yesNoCancel, {tab, enter}, 0},
      {"Escape still closes", yesNoCancel, {tab, escape}, -1},
      {"No of a yes-no question", {"Yes", "No"}, {tab, space}, 1},
  };
  for (const Case& c : cases) {
    int result = 99;
    std::vector<bool> focusShown;
    EXPECT_TRUE(answerModal([&] { result = messageDialog("Question", "<p>Text</p>", c.labels); },
                            [&](Fl_Window* dialog) {
                              for (const KeyStroke& press : c.keys) {
                                // The focus is looked at before each key is sent, since the last
                                // key may end the dialog. That gives one entry per key, and the
                                // first one shows that a button has the focus as soon as the
                                // dialog is up.
                                auto* focused = dynamic_cast<My_Fl_Button*>(Fl::focus());
                                focusShown.push_back(focused != nullptr && focused->window() == dialog &&
                                                     focused->visible_focus());
                                routeKey(dialog, press.key, press.state);
                              }
                              // Keys that answer nothing leave the dialog up: close it.
                              if (dialog->shown()) closeBox(dialog);
                            }))
        << c.name;
    EXPECT_EQ(result, c.expected) << c.name;
    // Comparing with a vector of the same length also checks that every key was sent, not just
    // that the recorded entries are true.
    EXPECT_EQ(focusShown, std::vector<bool>(c.keys.size(), true)) << c.name << ": a button shows the focus";
  }
}

// The counterpart of the Enter test with input off: there Enter must still answer, here Space must
// not. The -1 can only come from closeBox, because a Space that got through would have returned
// the index of an answer.
TEST(MessageDialog, SpaceAnswersNothingWhileInputIsOff) {
  ModelBusyScope busy;
  int result = 99;
  EXPECT_TRUE(answerModal(
      [&] {
        result = messageDialog("Busy", "text", {"Yes", "No"});
      },
      [](Fl_Window* dialog) {
        routeKey(dialog, FL_Tab);
        routeKey(dialog, ' ');
        if (dialog->shown()) closeBox(dialog);
      }));
  EXPECT_EQ(result, -1);
}

namespace {

// The window that the window manager is asked to keep window above.
Window transientOwner(Fl_Window* window) {
  // XGetTransientForHint returns zero when the window has no such hint, and 0 is no valid window
  // id. The window must be shown when this is called, since fl_xid has no X window to name before
  // that.
  Window owner = 0;
  if (!XGetTransientForHint(fl_display, fl_xid(window), &owner)) return 0;
  return owner;
}

}  // namespace

TEST(MessageDialog, StandsOverTheCurrentDocumentWindow) {
  // Guards against a notice hidden behind the window it is about: the toolkit
  // makes a dialog stand over the window shown last, and a window manager
  // that raises the current window (after the file chooser, say) covered
  // the modal notice, which then waited unseen.
  OpenedWindows opened;
  // Two windows are needed to tell the current window from the one shown last. With older current,
  // a dialog that simply stood over the last one shown would name newer as its owner and fail.
  CsvWindow& older = opened.open();
  CsvWindow& newer = opened.open();
  struct Case {
    const char* name;
    CsvWindow* current;
  };
  const std::vector<Case> cases = {{"an older window", &older}, {"the window shown last", &newer}};
  for (const Case& c : cases) {
    app.setCurrentWindow(app.windowIndexOf(c.current->window));
    Window owner = 0;
    EXPECT_TRUE(answerModal([] { messageDialog("", "Maximum number of windows already open.", {"Okay"}); },
                            [&](Fl_Window* dialog) {
                              // Read before the dialog is answered, because its X window and the
                              // hint go away when it closes.
                              owner = transientOwner(dialog);
                              pressEnter(dialog);
                            }))
        << c.name;
    EXPECT_EQ(owner, fl_xid(c.current->window)) << c.name;
  }
}

// A document window is current here as well, so the test shows that an open dialog takes
// precedence over it as the owner of a new one.
TEST(MessageDialog, AMessageFromADialogStandsOverThatDialog) {
  OpenedWindows opened;
  CsvWindow& record = opened.open();
  app.setCurrentWindow(app.windowIndexOf(record.window));
  Window owner = 0;
  Window outer = 0;
  EXPECT_TRUE(answerModal(
      [] {
        messageDialog("Confirmation", "Save?", {"Yes", "No"});
      },
      [&](Fl_Window* question) {
        // Kept as an X id because the question no longer exists when the owner is compared at the
        // end.
        outer = fl_xid(question);
        // The notice runs nested inside the answer to the question. It has to be ended first; only
        // then does Enter go to the question and let the outer call return.
        answerModal([] { messageDialog("", "Could not save file!", {"Okay"}); },
                    [&](Fl_Window* notice) {
                      owner = transientOwner(notice);
                      pressEnter(notice);
                    });
        pressEnter(question);
      }));
  EXPECT_EQ(owner, outer);
}

TEST(Processing, StandsOverTheCurrentDocumentWindow) {
  // Guards against the processing window hidden behind its document under a
  // window manager, as notices were: it too stood over the window shown last.
  OpenedWindows opened;
  CsvWindow& older = opened.open();
  opened.open();
  app.setCurrentWindow(app.windowIndexOf(older.window));
  // Unlike the message dialogs, showProcessing returns while its window is still up, so the test
  // goes on without a callback. The forced flag shows the window whatever the size of the table.
  app.showProcessing("Sorting ...", true);
  // The owner must be read before hideProcessing, as FLTK destroys the X window when a window is
  // hidden.
  const Window owner = transientOwner(app.processingWindow);
  app.hideProcessing();
  EXPECT_EQ(owner, fl_xid(older.window));
}
