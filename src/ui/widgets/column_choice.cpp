/*
 * Lists a table's column names and builds a choice from a list of texts. When the choice is filled
 * from columnNames, the picked index is also the column number.
 */
#include "ui/widgets/column_choice.h"

#include <FL/Fl_Choice.H>

#include "table/csv_table.h"
#include "ui/widgets/literal_menu_items.h"

std::vector<std::string> columnNames(const CsvTable& table) {
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(table.columnCount()));
  for (int col = 0; col < table.columnCount(); ++col) names.push_back(table.getHeaderName(col));
  return names;
}

Fl_Choice* addLiteralChoice(int x, int y, int w, int h, const char* label, const std::vector<std::string>& texts,
                            int chosen, Fl_Color labelColor) {
  auto* choice = new LiteralChoice(x, y, w, h, label);
  choice->labelcolor(labelColor);
  choice->addItems(texts);
  const bool isItem = chosen >= 0 && static_cast<size_t>(chosen) < texts.size();
  // Without texts there is no item 0 to pick, so the value is left alone. With 3 texts, chosen 2
  // stays 2, while 3 or -1 gives 0.
  if (!texts.empty()) choice->value(isItem ? chosen : 0);
  return choice;
}
