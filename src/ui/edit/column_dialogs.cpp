#include "ui/edit/column_dialogs.h"

#include <FL/Fl.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Input.H>

#include <algorithm>
#include <cstdint>
#include <functional>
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
#include "ui/widgets/column_choice.h"
#include "ui/widgets/modal_loop.h"
#include "ui/widgets/widgets.h"

namespace {

constexpr int kConfirmed = kEnterData;
constexpr int kCancelled = 0;

struct ColumnDialogText {
  const char* title;
  const char* choiceLabel;
  const char* inputLabel;
  const char* confirmLabel;
};

const ColumnDialogText kSplitText = {"Split Column", "Column: ", "Split at:", "Split"};
const ColumnDialogText kMergeText = {"Merge Columns", "Columns: ", "Glue string:", "Merge"};

// Enter, whichever widget has the focus, confirms; the close box and Escape
// (user data 0) cancel.
void columnDialogWindowCB(Fl_Widget* widget, void* data) {
  auto* window = static_cast<My_Fl_Small_Window*>(widget);
  if (reinterpret_cast<intptr_t>(data) == kConfirmed) window->result = kConfirmed;
  window->hide();
}

My_Fl_Button* addDialogButton(int x, const char* label, int styleKind, Fl_Callback* callback, int* result) {
  auto* button = new My_Fl_Button(x, 125, 100, 24, label);
  button->setStyle(createButtonStyle(styleKind));
  button->callback(callback, result);
  return button;
}

// Asks for an item of items (preset chosen) and a text (starting as text).
// True when confirmed, with the chosen item in chosen and the text in text.
bool askColumnAndText(const ColumnDialogText& words, const std::vector<std::string>& items, int preset,
                      std::string& text, int& chosen) {
  const std::string theme = app.themeName();
  const Fl_Color textColor = themeColor(theme, "win_text");
  int resultCode = kCancelled;
  auto window = std::make_unique<My_Fl_Small_Window>(600, 175, words.title);
  window->color(themeColor(theme, "win_bg"));
  window->callback(columnDialogWindowCB, nullptr);
  window->result = kCancelled;
  Fl_Choice* choice = addLiteralChoice(100, 50, 120, 25, words.choiceLabel, items, preset, textColor);
  auto* input = new Fl_Input(330, 50, 220, 20, words.inputLabel);
  input->box(FL_BORDER_BOX);
  input->labelcolor(textColor);
  input->value(text.data(), static_cast<int>(text.size()));
  addDialogButton(450, words.confirmLabel, kHighlightedButton, dialogOkCB, &resultCode);
  addDialogButton(330, "Cancel", kOrdinaryButton, dialogCancelCB, &resultCode);
  window->end();
  runModalWindow(*window, input);

  if (resultCode != kConfirmed && window->result != kConfirmed) return false;
  chosen = choice->value();
  text.assign(input->value(), static_cast<size_t>(input->size()));
  return true;
}

// A selection that a column change left partly beyond the last column
// comes back into the table.
void keepSelectionInTable(CsvWindow& record) {
  std::vector<int> s = record.grid->getSelection();
  const int lastCol = record.table->columnCount() - 1;
  s[1] = std::min(s[1], lastCol);
  s[3] = std::min(s[3], lastCol);
  record.grid->setSelection(s[0], s[1], s[2], s[3]);
}

// A confirmed split or merge of record: marked, one undo entry, change()
// behind the processing window on a large table, and the grid follows the
// table's new columns.
void changeColumns(CsvWindow& record, const char* message, const char* description,
                   const std::function<void()>& change) {
  markChanged(record);
  {
    LongOperation operation(record, message);
    record.pushTableUndo(description);
    change();
  }
  keepSelectionInTable(record);
  refreshGrid(record);
}

std::vector<std::string> neighbourPairs(const CsvTable& table) {
  const std::vector<std::string> names = columnNames(table);
  std::vector<std::string> pairs;
  for (size_t c = 0; c + 1 < names.size(); ++c) pairs.push_back(names[c] + " - " + names[c + 1]);
  return pairs;
}

// The pair that starts at the selected column, or ends at it when it is the
// last one; the first pair when the selection lies outside the table.
int presetPair(int selectedCol, int columnCount) {
  if (selectedCol < 0 || selectedCol >= columnCount) return 0;
  if (selectedCol == columnCount - 1 && selectedCol > 0) return selectedCol - 1;
  return selectedCol;
}

}  // namespace

void dialogOkCB(Fl_Widget* button, void* result) {
  *static_cast<int*>(result) = kConfirmed;
  if (button->window() != nullptr) button->window()->hide();
}

void dialogCancelCB(Fl_Widget* button, void* result) {
  *static_cast<int*>(result) = kCancelled;
  if (button->window() != nullptr) button->window()->hide();
}

void CsvApplication::splitColumnDialog() {
  CsvWindow* record = currentDocument();
  if (record == nullptr) return;
  // Its text would land in another cell once the columns change.
  finishInlineEdit(*record);
  CsvTable* table = record->table;
  const int selected = record->grid->getSelection()[1];
  int col = selected >= 0 && selected < table->columnCount() ? selected : 0;
  std::string separator = lastSplitSeparator;
  const bool confirmed = askColumnAndText(kSplitText, columnNames(*table), col, separator, col);
  if (!takeFocusBack(*record, table) || !confirmed || col < 0 || col >= table->columnCount()) return;
  if (separator.empty()) {
    showNotice("Warning", "Nothing has been split: the text to split at is empty.", "Okay");
    return;
  }
  // A cell takes valid UTF-8 only, and a stray byte could cut a character in two.
  repairUtf8(separator);
  changeColumns(*record, "Splitting ...", "Split Column", [&] {
    lastSplitSeparator = separator;
    table->splitColumn(col, separator);
  });
}

void CsvApplication::mergeColumns() {
  CsvWindow* record = currentDocument();
  if (record == nullptr) return;
  // Its text would land in another cell once the columns change.
  finishInlineEdit(*record);
  CsvTable* table = record->table;
  if (table->columnCount() < 2) {
    showNotice("Warning", "The table has only one column: there is no column to merge it with.", "Okay");
    return;
  }
  int pair = presetPair(record->grid->getSelection()[1], table->columnCount());
  std::string glue = lastMergeGlue;
  const bool confirmed = askColumnAndText(kMergeText, neighbourPairs(*table), pair, glue, pair);
  if (!takeFocusBack(*record, table) || !confirmed || pair < 0 || pair >= table->columnCount() - 1) return;
  // A cell takes valid UTF-8 only.
  repairUtf8(glue);
  changeColumns(*record, "Merging ...", "Merge Column", [&] {
    lastMergeGlue = glue;
    table->mergeColumns(pair, glue);
  });
}
