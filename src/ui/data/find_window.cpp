// Building and running the Find and Replace window.
#include "ui/data/find_window.h"

#include <cstdint>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Input.H>

#include "ui/app/csv_application.h"
#include "ui/app/themes.h"
#include "ui/document/csv_grid.h"
#include "ui/document/csv_menu.h"
#include "ui/document/csv_window.h"
#include "ui/document/document_command.h"
#include "ui/widgets/widgets.h"

namespace {

void* callbackData(intptr_t value) { return reinterpret_cast<void*>(value); }

void buildFindInput(Fl_Input*& input, int y, const char* label, Fl_Color textColor) {
  input = new Fl_Input(120, y, 370, 20, label);
  input->box(FL_BORDER_BOX);
  input->labelcolor(textColor);
}

My_Fl_Button* buildFindButton(int x, int y, int w, const char* label, const ButtonStyle& style, Fl_Callback* callback,
                              intptr_t data) {
  My_Fl_Button* button = new My_Fl_Button(x, y, w, 24, label);
  button->setStyle(style);
  button->callback(callback, callbackData(data));
  return button;
}

// Scope and status show header names and the engine's messages: "@" is text.
Fl_Box* buildFindLabel(int x, int y, int w, int h, const char* label, Fl_Color textColor) {
  Fl_Box* box = new Fl_Box(x, y, w, h, label);
  box->box(FL_NO_BOX);
  box->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT);
  box->labelcolor(textColor);
  box->labeltype(plainLabelType());
  return box;
}

// The document window that showed the Find and Replace window. Its number
// tells it from a later window built into the same record.
struct OriginWindow {
  int index = -1;
  int number = 0;
};

OriginWindow currentOrigin() {
  const CsvWindow* record = currentDocument();
  if (record == nullptr) return {};
  return {app.currentWindowIndex(), record->windowNumber};
}

// Only a window that is still the same document and on screen comes back:
// one closed meanwhile is free, and showing it again would keep the program
// from ending after Quit.
void bringBack(const OriginWindow& origin) {
  if (origin.index < 0) return;
  CsvWindow& record = windows[origin.index];
  if (!record.isInUse() || record.windowNumber != origin.number || !record.window->shown()) return;
  Fl::first_window(record.window);
  record.window->show();
  record.window->take_focus();
  // Without a window manager no focus event follows.
  app.setCurrentWindow(origin.index);
  app.updateMenuFor(origin.index);
}

void showScope() {
  const CsvWindow* record = currentDocument();
  const std::string scope = "Scope: " + (record != nullptr ? record->selectionScopeText() : std::string("Full Table"));
  app.scopeBox->copy_label(scope.c_str());
}

}  // namespace

void CsvApplication::buildFindWindow(const std::string& startTheme) {
  const Fl_Color textColor = themeColor(startTheme, "win_text");
  const ButtonStyle ordinary = buttonStyleOf(startTheme, kOrdinaryButton);
  const ButtonStyle highlighted = buttonStyleOf(startTheme, kHighlightedButton);
  findWindow = new My_Fl_Search_Window(600, 350);
  findWindow->label("Find and Replace");
  findWindow->color(themeColor(startTheme, "win_bg"));
  buildFindInput(findInput, 20, "Find:", textColor);
  buildFindInput(replaceInput, 70, "Replace:", textColor);
  findNextButton = buildFindButton(120, 210, 100, "Find Next", highlighted, findNextCB, kEnterData);
  findNextButton->shortcut(FL_Enter);
  replaceButton = buildFindButton(120, 250, 100, "Replace", ordinary, replaceCB, 0);
  replaceFindButton = buildFindButton(240, 250, 120, "Replace+Find", ordinary, replaceCB, 0);
  replaceAllButton = buildFindButton(380, 250, 110, "Replace All", ordinary, matchAllCB, 0);
  flagMatchesButton = buildFindButton(120, 290, 170, "Flag Matching Rows", ordinary, matchAllCB, 1);
  unflagMatchesButton = buildFindButton(310, 290, 180, "Unflag Matching Rows", ordinary, matchAllCB, 2);
  ignoreCaseCheck = new Fl_Check_Button(120, 150, 100, 24, "Ignore Case");
  ignoreCaseCheck->labelcolor(textColor);
  regexCheck = new Fl_Check_Button(310, 150, 180, 24, "Use regular expression");
  regexCheck->labelcolor(textColor);
  findStatusBox = buildFindLabel(120, 320, 300, 20, nullptr, textColor);
  scopeBox = buildFindLabel(120, 110, 200, 24, "Scope: Full Table", textColor);
  findWindow->end();
  findWindow->callback(findNextCB, nullptr);
}

void CsvApplication::showFindWindow() {
  if (findWindow == nullptr) return;
  showScope();
  // Shown already (its loop runs further up): bring it to the front only.
  if (findWindow->shown()) {
    findWindow->show();
    return;
  }
  const OriginWindow origin = currentOrigin();
  findWindow->callback(findNextCB, nullptr);
  findWindow->show();
  while (findWindow->shown()) Fl::wait();
  scopeBox->copy_label("");
  findStatusBox->copy_label("");
  findWindow->hide();
  forgetSearchHits();
  Fl::check();
  bringBack(origin);
}

void forgetSearchHits() {
  for (CsvWindow& record : windows) {
    if (!record.isInUse() || record.lastMatch().first < 0) continue;
    record.forgetLastMatch();
    record.grid->redraw();
  }
}
