// Building and running the macro window.
#include "ui/macro/macro_window.h"

#include <memory>

#include <FL/Fl.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>
#include <FL/Fl_Text_Editor.H>

#include "icons/icons.h"
#include "ui/app/csv_application.h"
#include "ui/app/themes.h"
#include "ui/macro/macro_store.h"
#include "ui/widgets/buffer_text.h"
#include "ui/widgets/modal_loop.h"
#include "ui/widgets/widgets.h"

namespace {

// Preferred gap of an Fl_Text_Buffer: free space at the edit position, so that typing need not
// move the text behind it each time.
constexpr int kBufferGap = 1024;

Fl_Color currentColor(const char* key) { return themeColor(app.themeName(), key); }

My_Fl_Button* buildMacroButton(int x, int y, int w, int h, const char* label) {
  auto* button = new My_Fl_Button(x, y, w, h, label);
  button->setStyle(createButtonStyle(kOrdinaryButton));
  return button;
}

// Scaling opens the display: the icons are made when the window first needs them.
void makeMacroIcons() {
  // The icons stay in app after the window closes, so the null checks let them be scaled once and
  // used again by later windows.
  if (app.addMacroIcon == nullptr) app.addMacroIcon = scaledPixmap(kAddMacroIconXpm, app.macroIconSize);
  if (app.deleteMacroIcon == nullptr) app.deleteMacroIcon = scaledPixmap(kDeleteMacroIconXpm, app.macroIconSize);
}

// Everything the window is made of; the window goes first, the buffers that
// its text widgets show after it.
struct MacroWindowParts {
  std::unique_ptr<Fl_Text_Buffer> editorBuffer{new Fl_Text_Buffer(0, kBufferGap)};
  std::unique_ptr<Fl_Text_Buffer> outputBuffer{new Fl_Text_Buffer(0, kBufferGap)};
  // Declared after the buffers because members are destroyed in reverse order: a text widget
  // detaches itself from its buffer when it is deleted, so the buffer must still exist then.
  std::unique_ptr<My_Fl_Small_Window> window;
  // These pointers own nothing: FLTK groups delete their children, so the widgets go with the
  // window.
  Fl_Text_Editor* editor = nullptr;
  My_Fl_Button* execute = nullptr;
  My_Fl_Button* insertLoop = nullptr;
  Fl_Hold_Browser* list = nullptr;
  Fl_Text_Display* output = nullptr;
  My_Toolbar* toolbar = nullptr;
  Fl_Button* add = nullptr;
  Fl_Button* remove = nullptr;
};

void buildMacroWidgets(MacroWindowParts& parts) {
  // A window made while a group is open would become a child of that group.
  Fl_Group::current(nullptr);
  // The new window becomes the current group, and the widgets created up to end() join it.
  parts.window = std::make_unique<My_Fl_Small_Window>(700, 450);
  parts.editor = new Fl_Text_Editor(174, 12, 514, 258);
  parts.editor->box(FL_FLAT_BOX);
  parts.editor->textfont(FL_COURIER);
  parts.editor->textsize(15);
  parts.execute = buildMacroButton(588, 282, 100, 24, "Execute");
  parts.execute->shortcut(FL_Enter);
  parts.insertLoop = buildMacroButton(174, 278, 80, 16, "Insert Loop");
  parts.insertLoop->labelsize(11);
  parts.list = new Fl_Hold_Browser(12, 12, 150, 258);
  parts.list->box(FL_FLAT_BOX);
  // Names are shown as written: "@" starts no formatting.
  parts.list->format_char(0);
  parts.output = new Fl_Text_Display(12, 318, 676, 120);
  parts.output->box(FL_FLAT_BOX);
  parts.toolbar = new My_Toolbar(12, 278, 150, app.macroIconSize);
  const int size = app.macroIconSize;
  // Reads the icon pointers, so makeMacroIcons has to run before this. The callbacks of both
  // buttons are set later by showMacroWindow, once the records they need exist.
  parts.add = addToolbarButton(parts.toolbar, "Add Macro", app.addMacroIcon, nullptr, nullptr, size, "", 0);
  parts.remove = addToolbarButton(parts.toolbar, "Delete Macro", app.deleteMacroIcon, nullptr, nullptr, size, "", 0);
  parts.window->end();
}

void setUpMacroWindow(MacroWindowParts& parts) {
  My_Fl_Small_Window& window = *parts.window;
  window.color(currentColor("win_bg"));
  window.labelcolor(currentColor("win_text"));
  window.label("Macro");
  // Both coordinates must be 0 or more; with x = -5, say, the saved position is ignored and the
  // window is placed as if new.
  if (app.macroWindowX >= 0 && app.macroWindowY >= 0) window.position(app.macroWindowX, app.macroWindowY);
  parts.editor->buffer(parts.editorBuffer.get());
  window.resizable(parts.editor);
  // Without a macro there is nothing to edit: text typed now would have no name to be stored
  // under. addMacroCB shows the editor again.
  if (storedMacroNames().empty()) parts.editor->hide();
}

// Selects the macro that was current when the window last closed, or the
// first one, and loads it.
void showCurrentMacro(MacroWindowParts& parts) {
  fillMacroBrowser(parts.list, 0);
  int line = selectCurrentMacroLine(parts.list, app.currentMacroName);
  if (line == 0 && parts.list->size() > 0) {
    parts.list->select(1);
    line = 1;
    app.currentMacroName = parts.list->text(1);
  }
  loadMacro(parts.editorBuffer.get(), app.currentMacroName);
  parts.editorBuffer->tab_distance(4);
  // This is 0 only for an empty list, and storeEditedMacro then stores nothing.
  app.currentMacroLine = line;
}

}  // namespace

// The parts and records are locals, which works because runModalWindow returns only after the
// window is done: until then the callbacks' pointers stay valid. macroWindowOpen keeps a second
// call from building another window meanwhile.
void CsvApplication::showMacroWindow() {
  if (macroWindowOpen) return;
  macroWindowOpen = true;
  makeMacroIcons();
  MacroWindowParts parts;
  buildMacroWidgets(parts);
  setUpMacroWindow(parts);
  showCurrentMacro(parts);
  // executeMacroCB gets the output buffer through the display, so it must be attached before a
  // macro can run.
  parts.output->buffer(parts.outputBuffer.get());
  MacroListRefs listRefs{parts.editor, parts.list};
  MacroEditorRefs editorRefs{parts.editor, parts.editorBuffer.get()};
  MacroRunRefs runRefs{parts.editor, parts.output, parts.editorBuffer.get()};
  parts.execute->callback(executeMacroCB, &runRefs);
  parts.insertLoop->callback(insertLoopCB, &runRefs);
  parts.list->callback(macroListCB, &editorRefs);
  parts.add->callback(addMacroCB, &listRefs);
  parts.remove->callback(deleteMacroCB, &listRefs);

  runModalWindow(*parts.window, parts.editor->visible() ? parts.editor : nullptr);

  // Picking or adding a macro stores the previous one; this saves what was typed since, while the
  // list and buffer still exist.
  storeEditedMacro(parts.list, parts.editorBuffer.get());
  macroWindowX = parts.window->x();
  macroWindowY = parts.window->y();
  macroWindowOpen = false;
}

void storeEditedMacro(Fl_Hold_Browser* list, Fl_Text_Buffer* buffer) {
  const int line = app.currentMacroLine;
  if (line < 1 || line > list->size()) return;
  // The name comes from the list line, not from currentMacroName, so call this before the list is
  // refilled or currentMacroLine changes.
  storeMacro(list->text(line), bufferText(buffer));
}

// The temporary string lives until the call ends, which is enough because Fl_Text_Buffer copies
// the text.
void loadMacro(Fl_Text_Buffer* buffer, const std::string& name) { buffer->text(readMacro(name).c_str()); }
