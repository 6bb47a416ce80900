/*
 * Runs the modal "Sort By" dialog for the current document and sorts its table by the chosen
 * column, order and kind. sortDialog fills a shared window, runs it, reads the choices, sorts if
 * asked to, and empties the window again. The two callbacks report to it through the window's
 * result field, which tells a wish to sort from a plain close. Afterwards the window that was in
 * front gets the focus back.
 */
#include "ui/data/sort_dialog.h"

#include <FL/Fl.H>
#include <FL/Fl_Choice.H>

#include <cstdint>
#include <string>
#include <vector>

#include "table/csv_table.h"
#include "ui/app/csv_application.h"
#include "ui/app/themes.h"
#include "ui/document/csv_grid.h"
#include "ui/document/csv_window.h"
#include "ui/document/document_command.h"
#include "ui/widgets/column_choice.h"
#include "ui/widgets/modal_loop.h"
#include "ui/widgets/widgets.h"

namespace {

constexpr int kSort = 0;
constexpr int kClosed = -1;
// Rows tested for digits-only keys when the dialog presets the kind.
constexpr int kNumericSampleRows = 1000000;

struct SortSettings {
  int column = 0;
  bool ascending = true;
  int kind = kSortText;
};

struct SortWidgets {
  Fl_Choice* column = nullptr;
  Fl_Choice* order = nullptr;
  Fl_Choice* type = nullptr;
};

// Fills the empty shared window for one use.
SortWidgets fillSortWindow(My_Fl_Small_Window& window, const CsvTable& table, int column, bool numeric) {
  const std::string theme = app.themeName();
  const Fl_Color textColor = themeColor(theme, "win_text");
  window.color(themeColor(theme, "win_bg"));
  window.labelcolor(textColor);
  window.label("Sort By");
  window.callback(sortWindowCB, nullptr);
  // Widgets created between begin() and end() become children of the window, so the clear() in
  // sortDialog deletes them all together.
  window.begin();
  SortWidgets widgets;
  widgets.column = addLiteralChoice(90, 30, 120, 25, "Column: ", columnNames(table), column, textColor);
  widgets.order = addLiteralChoice(280, 30, 120, 25, "Order: ", {"Ascending", "Descending"}, 0, textColor);
  // The position of an entry is passed on as the sort kind, so the entries must stay in the order
  // of the kSort constants.
  widgets.type = addLiteralChoice(470, 30, 120, 25, "Type: ", {"Numeric", "String", "String (ignore case)"},
                                  numeric ? kSortNumeric : kSortText, textColor);
  auto* sort = new My_Fl_Button(90, 100, 100, 24, "Sort");
  sort->setStyle(createButtonStyle(kHighlightedButton));
  sort->callback(sortButtonCB, nullptr);
  window.end();
  return widgets;
}

SortSettings settingsOf(const SortWidgets& widgets) {
  // "Ascending" is entry 0 of its list, hence the comparison with 0. The column entry's position
  // serves directly as the table's column index.
  return {widgets.column->value(), widgets.order->value() == 0, widgets.type->value()};
}

// Compares addresses with the toolkit's list of shown windows and never looks inside the argument,
// so a pointer to a window deleted in the meantime does no harm.
bool isShownWindow(const Fl_Window* window) {
  for (Fl_Window* w = Fl::first_window(); w != nullptr; w = Fl::next_window(w)) {
    if (w == window) return true;
  }
  return false;
}

// The window that was in front before the dialog comes back with the focus;
// a document window's focus goes to its grid.
void bringBack(Fl_Window* front) {
  if (front == nullptr || !isShownWindow(front)) return;
  front->show();
  for (CsvWindow& record : windows) {
    if (record.isInUse() && record.window == front) {
      record.grid->take_focus();
      return;
    }
  }
  front->take_focus();
}

void sortTable(CsvWindow& record, const SortSettings& settings) {
  markChanged(record);
  {
    LongOperation operation(record, "Sorting ...");
    // The undo entry has to come before sortRows, while the rows are still in their old order.
    record.pushTableUndo("Sort Table");
    record.table->sortRows(settings.column, settings.ascending, settings.kind);
  }
  record.grid->redraw();
  Fl::check();
}

}  // namespace

void sortButtonCB(Fl_Widget* button, void*) {
  auto* window = dynamic_cast<My_Fl_Small_Window*>(button->window());
  if (window == nullptr) return;
  window->result = kSort;
  window->hide();
}

void sortWindowCB(Fl_Widget* widget, void* data) {
  auto* window = static_cast<My_Fl_Small_Window*>(widget);
  // fillSortWindow installs this callback with null data, which reads as 0 and so takes the
  // closing branch.
  const intptr_t value = reinterpret_cast<intptr_t>(data);
  if (value == kEnterData) {
    window->result = kSort;
  } else if (value <= 0) {
    window->result = kClosed;
  } else {
    return;
  }
  window->hide();
}

void CsvApplication::sortDialog(int column) {
  CsvWindow* document = currentDocument();
  // The one shared window holds widgets only while a dialog runs in it.
  if (document == nullptr || sortWindow == nullptr || sortWindow->children() > 0) return;
  CsvWindow& record = *document;
  // Its text would land in whatever row the sort brings to its cell.
  finishInlineEdit(record);
  CsvTable* table = record.table;
  // Comes after the inline edit has ended, so a text just stored counts too. The answer only
  // presets the Type list; the user can still pick another kind.
  const bool numeric = table->isNumericColumn(column, kNumericSampleRows);
  const SortWidgets widgets = fillSortWindow(*sortWindow, *table, column, numeric);

  // Taken before the dialog is shown, because the dialog itself would be the first window
  // afterwards.
  Fl_Window* front = Fl::first_window();
  // The window is reused, so a kSort left from the previous run must not count as an answer to
  // this one.
  sortWindow->result = kClosed;
  runModalWindow(*sortWindow);
  // Must be read before clear() below deletes the choices. A list without a chosen entry gives -1,
  // which the column check on the next line turns into no sort.
  const SortSettings settings = settingsOf(widgets);
  const bool sort = sortWindow->result == kSort && settings.column >= 0;
  // Modal: the document stays; this only guards the pointer.
  if (sort && record.isInUse() && record.table == table) sortTable(record, settings);

  sortWindow->hide();
  // Leaves the window without children, which the check at the top of this function needs before
  // the dialog can open again.
  sortWindow->clear();
  bringBack(front);
}
