// The Column choices of the Sort, Split Column and Merge Columns dialogs.
#pragma once

#include <string>
#include <vector>

#include <FL/Enumerations.H>

class CsvTable;
class Fl_Choice;

// One text per column, in column order: the header name, or the column
// letters when the table has no header row or the name is empty.
std::vector<std::string> columnNames(const CsvTable& table);

// A choice labelled label (to its left, in labelColor) whose items show texts
// literally, so that item i is texts[i]; chosen is picked when it is an item,
// else the first item. It joins the current group.
Fl_Choice* addLiteralChoice(int x, int y, int w, int h, const char* label, const std::vector<std::string>& texts,
                            int chosen, Fl_Color labelColor);
