/*
 * Turns a table's format and size into text for the user, as an HTML page in a modal window and as
 * the two-line label of the format button. The menu callback finds the current window, whose
 * showInformation builds the whole page before the modal loop starts, so the page shows the table
 * as it was at that moment. The two text builders touch no widget and need only the data passed to
 * them.
 */
#include "ui/file/csv_info_window.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Help_View.H>

#include <memory>

#include "table/csv_table.h"
#include "ui/app/csv_application.h"
#include "ui/document/csv_window.h"
#include "ui/widgets/html_text.h"
#include "ui/widgets/modal_loop.h"
#include "ui/widgets/widgets.h"

std::string csvInformationPage(const std::string& fileText, const CsvTable& table) {
  const CsvDefinition definition = table.getDefinition();
  std::string page = "<html><body bgcolor=\"#F0F0F0\">";
  // A path may hold "&" or "<", which the view would read as markup.
  page += "<h2>File</h2><br>" + htmlEscape(fileText);
  page += "<h2>Table Size</h2><br>";
  page += "Rows: " + std::to_string(table.rowCount()) + "<br>";
  page += "Columns: " + std::to_string(table.columnCount()) + "<br>";
  page += "Flagged Rows: " + std::to_string(table.flaggedCount());
  page += "<h2>CSV Format</h2><br>";
  page += "Encoding: " + encodingName(definition.encoding) + "<br>";
  page += "Separator: " + delimiterName(definition.delimiter) + "<br>";
  page += "Enclosed: " + htmlEscape(std::string(1, definition.quote));
  page += "</body></html>";
  return page;
}

std::string definitionLabel(const CsvDefinition& definition) {
  return encodingName(definition.encoding) + "\n" + delimiterName(definition.delimiter);
}

void CsvWindow::showDefinition(const CsvDefinition& definition) {
  if (formatButton == nullptr) return;
  // copy_label makes the button keep its own copy, since the string built here is gone after this
  // statement.
  formatButton->copy_label(definitionLabel(definition).c_str());
  formatButton->redraw();
}

void CsvWindow::showInformation() {
  if (!inUse || table == nullptr) return;
  const std::string page = csvInformationPage(path.empty() ? title : path, *table);
  auto infoWindow = std::make_unique<My_Fl_Small_Window>(640, 480, "CSV Information");
  infoWindow->color(kInformationBackground);
  // Created before end(), so the toolkit makes the view a child of the window and deletes it with
  // the window.
  auto* view = new Fl_Help_View(20, 20, 600, 440);
  view->textsize(12);
  view->textfont(FL_HELVETICA);
  view->box(FL_FLAT_BOX);
  view->value(page.c_str());
  infoWindow->end();
  // The window keeps the toolkit's default callback: close box and Enter hide it.
  runModalWindow(*infoWindow);
}

void infoCB(Fl_Widget*, void*) {
  const int index = app.currentWindowIndex();
  // The index is checked before it is used on the windows array.
  if (index < 0 || index >= kMaxWindows) return;
  windows[index].showInformation();
}
