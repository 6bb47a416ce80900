// The macro window: the stored macros in a list, an editor for the current
// one, an output pane, and the buttons that add, delete and run macros. It
// is modal and built anew by CsvApplication::showMacroWindow each time; the
// records below live on that function's stack while the window runs.
#pragma once

#include <string>

class Fl_Hold_Browser;
class Fl_Text_Buffer;
class Fl_Text_Display;
class Fl_Text_Editor;
class Fl_Widget;

// Data of "Add Macro" and "Delete Macro".
struct MacroListRefs {
  Fl_Text_Editor* editor;
  Fl_Hold_Browser* list;
};

// Data of the list.
struct MacroEditorRefs {
  Fl_Text_Editor* editor;
  Fl_Text_Buffer* buffer;
};

// Data of "Execute" and "Insert Loop".
struct MacroRunRefs {
  Fl_Text_Editor* editor;
  Fl_Text_Display* output;
  Fl_Text_Buffer* buffer;
};

// Runs the editor's text against the current window's table with its
// selection as the bounds, inside an undo snapshot "Execute Macro" that is
// withdrawn again (and the modified mark put back) when the script set no
// cell. The output pane shows what the script printed, or the engine's
// error, followed by "Done.".
void executeMacroCB(Fl_Widget* widget, void* runRefs);
// Inserts a loop over every row at the editor's cursor.
void insertLoopCB(Fl_Widget* widget, void* runRefs);
// Stores the edited macro and loads the one picked in the list.
void macroListCB(Fl_Widget* list, void* editorRefs);
// Asks for a name and creates a macro holding a comment line with the name;
// names the store cannot hold are refused with a message.
void addMacroCB(Fl_Widget* widget, void* listRefs);
// Deletes the selected macro after a confirmation and shows the next one.
void deleteMacroCB(Fl_Widget* widget, void* listRefs);

// Selects every list line whose text is name and returns the last (1-based),
// 0 when there is none.
int selectCurrentMacroLine(Fl_Hold_Browser* list, const std::string& name);
// Fills the list with the stored macro names; selectLine above 0 selects
// line min(selectLine, number of lines).
void fillMacroBrowser(Fl_Hold_Browser* list, int selectLine);

// Puts the editor's text into the store under the name of the current
// macro's line, when the list has that line.
void storeEditedMacro(Fl_Hold_Browser* list, Fl_Text_Buffer* buffer);
// The stored text of name (whole; "" when absent) becomes the buffer's text.
void loadMacro(Fl_Text_Buffer* buffer, const std::string& name);
