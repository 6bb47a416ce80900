// The macro list of the macro window: picking, adding and deleting macros.
#include <algorithm>
#include <string>

#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Text_Editor.H>

#include "ui/app/csv_application.h"
#include "ui/document/document_command.h"
#include "ui/macro/macro_store.h"
#include "ui/macro/macro_window.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/html_text.h"

namespace {

void tellUser(const std::string& text) { showNotice("", htmlEscape(text), "Okay"); }

// A name the user typed, or "" (after telling why) when it cannot be used.
std::string acceptableNewName(const std::string& name) {
  if (name.empty()) {
    tellUser("You have to enter a macro name.");
    return "";
  }
  const std::string problem = macroNameProblem(name);
  if (!problem.empty()) {
    tellUser(problem);
    return "";
  }
  if (isStoredMacro(name)) {
    tellUser("This macro name is already in use. Please provide a new macro name.");
    return "";
  }
  return name;
}

// The line must exist in the list, since its text is used without a null check. The editor's old
// text is replaced, so callers that want to keep it call storeEditedMacro first.
void makeCurrent(Fl_Hold_Browser* list, Fl_Text_Editor* editor, int line) {
  app.currentMacroLine = line;
  app.currentMacroName = list->text(line);
  loadMacro(editor->buffer(), app.currentMacroName);
}

}  // namespace

int selectCurrentMacroLine(Fl_Hold_Browser* list, const std::string& name) {
  int found = 0;
  for (int line = 1; line <= list->size(); ++line) {
    const char* text = list->text(line);
    if (text != nullptr && name == text) {
      // A hold browser keeps one line selected, so with equal names the last match stays selected,
      // which is also the line returned.
      list->select(line, 1);
      found = line;
    }
  }
  return found;
}

void fillMacroBrowser(Fl_Hold_Browser* list, int selectLine) {
  list->clear();
  for (const std::string& name : storedMacroNames()) list->add(name.c_str());
  if (selectLine > 0 && list->size() > 0) list->select(std::min(selectLine, list->size()));
}

void macroListCB(Fl_Widget* widget, void* data) {
  auto* list = static_cast<Fl_Hold_Browser*>(widget);
  auto* refs = static_cast<MacroEditorRefs*>(data);
  const int line = list->value();
  if (line <= 0 || line > list->size()) {
    // A click beside the lines took the selection away: the current macro stays.
    if (app.currentMacroLine >= 1 && app.currentMacroLine <= list->size()) list->select(app.currentMacroLine);
    return;
  }
  // Must come before makeCurrent, which moves currentMacroLine and overwrites the buffer:
  // afterwards the edits would be gone.
  storeEditedMacro(list, refs->buffer);
  makeCurrent(list, refs->editor, line);
}

void addMacroCB(Fl_Widget*, void* data) {
  auto* refs = static_cast<MacroListRefs*>(data);
  const auto [accepted, typed] = inputDialog("Enter Macro Name", "OK", 80);
  if (!accepted) return;
  const std::string name = acceptableNewName(typed);
  if (name.empty()) return;
  // Saves the macro edited so far while currentMacroLine still points at its line in the old list.
  storeEditedMacro(refs->list, refs->editor->buffer());
  app.currentMacroName = name;
  // The entry has to be in the store before the refill, because fillMacroBrowser reads the names
  // from there and the new line is then searched by name.
  storeMacro(name, "// " + name + "\n");
  fillMacroBrowser(refs->list, 0);
  const int line = selectCurrentMacroLine(refs->list, name);
  if (line > 0 && line <= refs->list->size()) makeCurrent(refs->list, refs->editor, line);
  // The editor is hidden while there are no macros, so the first one added has to bring it back.
  refs->editor->show();
  refs->editor->take_focus();
}

void deleteMacroCB(Fl_Widget*, void* data) {
  auto* refs = static_cast<MacroListRefs*>(data);
  Fl_Hold_Browser* list = refs->list;
  int line = list->value();
  const std::string name = line > 0 && list->text(line) != nullptr ? list->text(line) : "";
  if (!askYesNo("Confirmation", "Really delete macro '" + htmlEscape(name) + "'?")) return;
  deleteStoredMacro(name);
  if (list->size() == 0) {
    refs->editor->hide();
    return;
  }
  fillMacroBrowser(list, line);
  if (line <= 0 || line > list->size()) line = list->size();
  // After the last macro is gone currentMacroLine keeps its old value, but storeEditedMacro finds
  // no such line in the empty list and writes nothing back.
  if (list->size() == 0) {
    refs->editor->hide();
    return;
  }
  selectCurrentMacroLine(list, list->text(line));
  makeCurrent(list, refs->editor, line);
}
