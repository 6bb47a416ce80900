// The "Choose CSV Type" dialog: the user sets the encoding, the delimiter and
// either the escape character (with a text to preview) or the writer's
// quoting mode (without). Set CSV Properties uses the small form to change
// the format of the current table.
#pragma once

#include <istream>
#include <string>

#include "table/csv_definition.h"
#include "table/read/csv_reader.h"

class CsvGrid;
class CsvTable;
class Fl_Box;
class Fl_Widget;

// Records shown in the preview.
constexpr int kPreviewRecords = 20;

// User data of the dialog's choices: what they edit and what they re-read.
class CsvTypePreview {
 public:
  std::istream* stream = nullptr;  // not owned; null in the small form
  CsvTable* table = nullptr;       // the preview table, owned by the dialog
  CsvGrid* grid = nullptr;         // shows table; a child of the dialog window
  CsvDefinition definition;        // being edited: the dialog's result
  Fl_Box* notice = nullptr;        // tells why a read failed; a child of the dialog window

  // Reads the first kPreviewRecords records of the stream from its start,
  // with a fresh parser and the edited definition, short records padded,
  // into the emptied table, and sizes the grid to it. A text that gives no
  // records leaves the preview empty; a read that fails (an I/O error, a
  // record too wide) leaves the table as it was and says so in the notice.
  void reparse();
  void showReadProblem(CsvReadError error);
};

// Runs the dialog modally. With a stream it is 600 x 480 with the preview
// and the Escape choice; without, 600 x 190 with the Quotes choice. Returns
// definition with encoding, delimiter and escape (or quoting) as chosen,
// every other field copied; an encoding of 0 comes back as UTF-8 (1).
// cancelled is set when the close box ended the dialog, else left as given.
// The stream, when given, is rewound (error state cleared, position 0)
// before the call returns. buttonLabel: "Open", "Paste" or "Change Type".
CsvDefinition csvTypeDialog(CsvDefinition definition, std::istream* stream, std::string buttonLabel);

// Callback of the dialog window (data 0: close box, 42: Enter) and of its
// button (data 1). Refuses to end the dialog, saying why, while the Encoding
// choice shows "Choose ..."; otherwise confirms for data > 0, cancels for 0.
void csvTypeButtonCB(Fl_Widget* widget, void* data);

// Choice callbacks; preview is the dialog's CsvTypePreview. Each stores the
// picked item's value in the edited definition ("Choose ..." stores nothing)
// and re-reads the preview when there is a stream.
void encodingChoiceCB(Fl_Widget* widget, void* preview);
void delimiterChoiceCB(Fl_Widget* widget, void* preview);
void escapeChoiceCB(Fl_Widget* widget, void* preview);
void quotingChoiceCB(Fl_Widget* widget, void* preview);

// "Set CSV Properties ..." and the toolbar's format button: asks for the
// current table's format with the small form and, when confirmed, stores it
// in the table and shows it on the format button. The cells are not re-read
// and the window is not marked modified. Does nothing when the current
// record holds no window.
void setCsvPropertiesCB(Fl_Widget* widget, void* data);
