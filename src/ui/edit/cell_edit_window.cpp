#include "ui/edit/cell_edit_window.h"

#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "table/csv_table.h"
#include "text/encoding.h"
#include "ui/app/csv_application.h"
#include "ui/app/themes.h"
#include "ui/document/csv_grid.h"
#include "ui/document/csv_window.h"
#include "ui/document/document_command.h"
#include "ui/widgets/buffer_text.h"
#include "ui/widgets/modal_loop.h"
#include "ui/widgets/widgets.h"

namespace {

constexpr int kDefaultWidth = 600;
constexpr int kDefaultHeight = 450;

// Enter that the editor did not take saves as "Save" does; the close box and
// Escape (user data 0) leave without saving.
void editCellWindowCB(Fl_Widget* widget, void* data) {
  auto* window = static_cast<Fl_Window*>(widget);
  if (reinterpret_cast<intptr_t>(data) == kEnterData) {
    for (int i = 0; i < window->children(); ++i) {
      if (auto* save = dynamic_cast<My_Fl_Button*>(window->child(i))) {
        save->do_callback();
        return;
      }
    }
  }
  window->hide();
}

// Shows text in the window until the user saves or closes it; true with the
// edited text in text when saved.
bool runEditCellWindow(std::string& text) {
  const bool remembered = app.editCellWidth >= 1 && app.editCellHeight >= 1;
  const int w = remembered ? app.editCellWidth : kDefaultWidth;
  const int h = remembered ? app.editCellHeight : kDefaultHeight;
  const std::string theme = app.themeName();
  bool saved = false;
  // Declared before the window: the editor shows it until the window goes.
  Fl_Text_Buffer buffer;
  buffer.tab_distance(4);
  buffer.text(text.c_str());

  auto window = std::make_unique<My_Fl_Small_Window>(w, h, "Edit cell");
  window->color(themeColor(theme, "win_bg"));
  window->labelcolor(themeColor(theme, "win_text"));
  window->callback(editCellWindowCB, nullptr);
  auto* editor = new Fl_Text_Editor(20, 20, w - 40, h - 84);
  editor->buffer(&buffer);
  editor->box(FL_FLAT_BOX);
  editor->textfont(FL_COURIER);
  editor->textsize(15);
  auto* save = new My_Fl_Button(w - 120, h - 44, 100, 24, "Save");
  save->setStyle(createButtonStyle(kOrdinaryButton));
  save->callback(editCellSaveCB, &saved);
  window->resizable(editor);
  window->end();
  runModalWindow(*window, editor);

  if (saved) text = bufferText(&buffer);
  editor->buffer(nullptr);
  return saved;
}

}  // namespace

void editCellSaveCB(Fl_Widget* button, void* saved) {
  *static_cast<bool*>(saved) = true;
  Fl_Window* window = button->window();
  if (window == nullptr) return;
  app.editCellWidth = window->w();
  app.editCellHeight = window->h();
  window->hide();
}

void CsvApplication::editCell() {
  CsvWindow* document = currentDocument();
  if (document == nullptr) return;
  CsvWindow& record = *document;
  CsvTable* table = record.table;
  const std::vector<int> selection = record.grid->getSelection();
  const int row = selection[0];
  const int col = selection[1];
  if (row < 0 || row >= table->rowCount() || col < 0 || col >= table->columnCount()) return;
  // The text the inline editor still holds belongs to the cell first.
  finishInlineEdit(record);

  std::string text = table->getCell(row, col);
  // The editor's buffer ends its text at a NUL byte: what follows would be lost on saving.
  if (text.find('\0') != std::string::npos) {
    showNotice("Warning", "This cell holds a NUL character, which the Edit cell window cannot show.", "Okay");
    return;
  }
  const bool saved = runEditCellWindow(text);
  if (!takeFocusBack(record, table) || !saved) return;
  // Pasted text may hold any bytes; a cell takes valid UTF-8 only.
  repairUtf8(text);
  record.pushCellUndo(table->getCell(row, col), row, col, "Cell edited");
  markChanged(record);
  table->setCell(text, row, col);
  record.grid->redraw();
  Fl::check();
}

void editCellCB(Fl_Widget*, void*) { app.editCell(); }
