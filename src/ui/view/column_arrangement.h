// "Arrange Columns": column widths spread by the columns' average cell length.
#pragma once

#include <vector>

class CsvTable;
class CsvWindow;
class Fl_Widget;

// Rows of each column that the average cell length is taken over.
constexpr int kArrangeSampleRows = 10000;

// Mean cell length in bytes of every column over the first sample rows (all
// rows when there are fewer), integer division; one pass over the rows, so
// wide tables cost no more per cell than narrow ones. Equals
// CsvTable::columnTextStats (col, sampleRows) for every column.
std::vector<int> columnMeanLengths(const CsvTable& table, int sampleRows);

// Widths in proportion to the weights (the means clamped to 5..200) of the
// larger of the present total width and the data area's width; computed in
// single precision and truncated, as the grid takes them.
std::vector<int> arrangedWidths(const std::vector<int>& meanLengths, const std::vector<int>& presentWidths,
                                int innerWidth);

// The widths that arrangeColumns gives record's columns, one per column;
// nothing is set.
std::vector<int> arrangedColumnWidths(const CsvWindow& record);

// Sets the grid's column widths of record from its table's contents, redraws
// and processes pending events. The record need not be the current window.
void arrangeColumns(CsvWindow& record);

// Menu callback: arranges the current window's columns.
void arrangeColumnsCB(Fl_Widget* widget, void* data);
