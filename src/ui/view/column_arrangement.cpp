#include "ui/view/column_arrangement.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include <FL/Fl.H>

#include "table/csv_table.h"
#include "table/store/row_cell_cursor.h"
#include "ui/document/csv_grid.h"
#include "ui/document/csv_window.h"
#include "ui/document/document_command.h"

namespace {
constexpr int kMinWeight = 5;
constexpr int kMaxWeight = 200;
}  // namespace

std::vector<int> columnMeanLengths(const CsvTable& table, int sampleRows) {
  const int columns = table.columnCount();
  std::vector<int> means(static_cast<size_t>(std::max(columns, 0)), 0);
  int rows = table.rowCount();
  // A sampleRows below 1 sets no limit, so all rows are read.
  if (sampleRows >= 1 && sampleRows < rows) rows = sampleRows;
  if (rows <= 0 || columns <= 0) return means;
  // 64 bits, since the lengths of many long cells can add up to more than an int holds.
  std::vector<int64_t> totals(means.size(), 0);
  RowCellReader reader(table.rowStore());
  for (int row = 0; row < rows; ++row) {
    const std::vector<std::string_view>& cells = reader.read(row);
    // Relies on the reader giving at least columnCount() cells for each row; the index is not
    // checked.
    for (size_t col = 0; col < totals.size(); ++col) totals[col] += static_cast<int64_t>(cells[col].size());
  }
  for (size_t col = 0; col < means.size(); ++col) means[col] = static_cast<int>(totals[col] / rows);
  return means;
}

std::vector<int> arrangedWidths(const std::vector<int>& meanLengths, const std::vector<int>& presentWidths,
                                int innerWidth) {
  int64_t presentTotal = 0;
  for (int width : presentWidths) presentTotal += width;
  int64_t weightSum = 0;
  std::vector<int> weights;
  for (int mean : meanLengths) {
    // The lower bound keeps a column of empty cells visible, the upper one keeps a column of very
    // long texts from taking nearly everything.
    weights.push_back(std::clamp(mean, kMinWeight, kMaxWeight));
    weightSum += weights.back();
  }
  if (weightSum < 1) weightSum = 1;
  const float space = static_cast<float>(std::max<int64_t>(presentTotal, innerWidth));
  std::vector<int> widths;
  for (int weight : weights) {
    // Means 0 and 15 give weights 5 and 15, sum 20. With a present total of 300 and an inner width
    // of 800, space is 800 and the widths are 200 and 600.
    widths.push_back(static_cast<int>(space * (static_cast<float>(weight) / static_cast<float>(weightSum))));
  }
  return widths;
}

std::vector<int> arrangedColumnWidths(const CsvWindow& record) {
  if (!record.grid || !record.table) return {};
  CsvGrid& grid = *record.grid;
  std::vector<int> present;
  for (int col = 0; col < record.table->columnCount(); ++col) present.push_back(grid.col_width(col));
  return arrangedWidths(columnMeanLengths(*record.table, kArrangeSampleRows), present, grid.innerWidth());
}

void arrangeColumns(CsvWindow& record) {
  if (!record.grid || !record.table) return;
  const std::vector<int> widths = arrangedColumnWidths(record);
  CsvGrid& grid = *record.grid;
  for (size_t col = 0; col < widths.size(); ++col) grid.col_width(static_cast<int>(col), widths[col]);
  grid.redraw();
  Fl::check();
}

void arrangeColumnsCB(Fl_Widget*, void*) {
  if (CsvWindow* record = currentDocument()) arrangeColumns(*record);
}
