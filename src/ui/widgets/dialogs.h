// The one way to tell the user something, and the one-line text question.
// Both are modal, built anew for each call and destroyed before they return.
#pragma once

#include <FL/Fl_Widget.H>

#include <string>
#include <utility>
#include <vector>

// Shows title, the HTML text and one button per label (the first three; the
// first is the default). Returns the index of the pressed button, 0 when
// Enter ended the dialog, -1 when the close box did. Index 0 is always the
// affirmative answer. With no labels only Enter or the close box end it.
int messageDialog(std::string title, std::string html, std::vector<std::string> labels, int buttonWidth = 100,
                  int height = 140);

// The message window's callback: data 42 (Enter) makes the result 0, data 0
// (close box) -1, and both hide the window; other data is ignored.
void messageDialogWindowCB(Fl_Widget* window, void* data);
// Every answer button's callback; slot points at the button's int slot,
// which becomes 42, as does the window's result; then hides the window.
void messageDialogButtonCB(Fl_Widget* button, void* slot);

// Asks for one line of text. Returns (true, the text, possibly empty) when the
// button or Enter ended the dialog, (false, "") when the close box did.
std::pair<bool, std::string> inputDialog(std::string title, std::string buttonLabel, int buttonWidth = 80);

// The input window's callback: data > 0 (Enter gives 42) accepts; every call
// hides the window, so the close box (data 0) ends it unaccepted.
void inputDialogWindowCB(Fl_Widget* window, void* data);
// The confirming button's callback: accepts and hides the window.
void inputDialogButtonCB(Fl_Widget* button, void* data);
