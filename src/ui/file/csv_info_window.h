// Two views of a document's format and size: the modal "CSV Information"
// page (CsvWindow::showInformation) and the format button's label
// (CsvWindow::showDefinition), both members of CsvWindow in csv_window.h.
#pragma once

#include <string>

#include "table/csv_definition.h"

class CsvTable;
class Fl_Widget;

// Background of the information window, which does not follow the theme.
constexpr unsigned kInformationBackground = 0xf0f0f000;

// The HTML page of the information window: fileText (the path, or the title
// of a window without a file), the table's row, column and flagged-row
// counts in plain decimal, and the encoding, delimiter and quote character of
// its definition. fileText and the quote character are HTML-escaped.
std::string csvInformationPage(const std::string& fileText, const CsvTable& table);

// The format button's text: encodingName, a line break, delimiterName.
std::string definitionLabel(const CsvDefinition& definition);

// "Info" in the File menu and the toolbar's "Information" button: the
// information window of the current window; both arguments are ignored.
void infoCB(Fl_Widget* widget, void* data);
