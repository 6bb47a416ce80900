/*
 * Runs a modal dialog in which the user picks how CSV text is encoded, delimited and escaped or
 * quoted, and returns the choice as a CsvDefinition. A CsvTypePreview on the stack of
 * csvTypeDialog is the shared state: each choice widget gets a pointer to it as callback data and
 * writes the picked value into its definition. With a stream, the first records are parsed again
 * after each such pick and shown in a grid; without one, the dialog is smaller and offers quoting
 * instead of escape. The button and the window's close action share one callback, which reports
 * through fields of the application object.
 */
#include "ui/file/csv_type_dialog.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Choice.H>

#include <cstdint>
#include <memory>
#include <vector>

#include "table/csv_table.h"
#include "table/read/csv_reader.h"
#include "ui/app/csv_application.h"
#include "ui/app/themes.h"
#include "ui/document/csv_grid.h"
#include "ui/document/csv_window.h"
#include "ui/document/document_command.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/literal_menu_items.h"
#include "ui/widgets/modal_loop.h"
#include "ui/widgets/widgets.h"

namespace {

// Positive, because csvTypeButtonCB takes data of zero or less as a cancel; the window's own
// callback passes null and so cancels.
constexpr intptr_t kButtonData = 1;
constexpr int kDialogWidth = 600;
constexpr int kPreviewFormHeight = 480;
constexpr int kSmallFormHeight = 190;
constexpr int kPreviewRowHeight = 24;
constexpr int kPreviewColumnWidth = 150;
// Must stay the index of the "Choose ..." entry in kEncodingItems: csvTypeButtonCB refuses to
// close the dialog while this item is selected.
constexpr int kChooseEncodingItem = 0;
constexpr int32_t kNoEncodingChange = -1;

template <class T>
struct ChoiceItem {
  const char* text;
  T value;
};

// An encoding that is not listed here makes the dialog open on "Choose ...", so the user has to
// pick one before it closes.
const std::vector<ChoiceItem<int32_t>> kEncodingItems = {
    {"Choose ...", kNoEncodingChange},      {"UTF-8", kEncodingUtf8},       {"Latin 1", kEncodingLatin1},
    {"Windows 1252", kEncodingWindows1252}, {"UTF-16LE", kEncodingUtf16Le}, {"UTF-16BE", kEncodingUtf16Be},
};
const std::vector<ChoiceItem<char>> kDelimiterItems = {
    {"Comma ,", ','}, {"Semicolon ;", ';'}, {"Tab", '\t'}, {"Pipe |", '|'}, {"Colon :", ':'}, {"Asterisk *", '*'},
};
// The double quote as escape means no escape character.
const std::vector<ChoiceItem<char>> kEscapeItems = {{"\" Quote", '"'}, {"\\ Backslash", '\\'}};
const std::vector<ChoiceItem<int32_t>> kQuotingItems = {
    {"Only when needed", kQuoteWhenNeeded},
    {"On all fields", kQuoteAllFields},
    {"Around all strings", kQuoteAllStrings},
};

// The first item standing for value; item 0 for a value no item stands for.
template <class T>
int itemIndexOf(const std::vector<ChoiceItem<T>>& items, T value) {
  // With kDelimiterItems, '|' gives 3.
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].value == value) return static_cast<int>(i);
  }
  return 0;
}

// The value behind the widget's selected item. An index outside the list, such as the -1 of a
// choice with no selection, gives the first item's value, so items must not be empty and must be
// the list the widget was filled from.
template <class T>
T pickedValue(Fl_Widget* widget, const std::vector<ChoiceItem<T>>& items) {
  const int index = static_cast<Fl_Choice*>(widget)->value();
  if (index < 0 || static_cast<size_t>(index) >= items.size()) return items[0].value;
  return items[static_cast<size_t>(index)].value;
}

// Adds the widget to the group that is open at the time, so it must run before the window's end().
// preview is kept as a bare pointer for the callback and has to outlive the widget.
template <class T>
Fl_Choice* addChoice(int x, int y, const char* label, const std::vector<ChoiceItem<T>>& items, T selected,
                     Fl_Callback* callback, CsvTypePreview* preview) {
  auto* choice = new LiteralChoice(x, y, 160, 25, label);
  std::vector<std::string> texts;
  for (const ChoiceItem<T>& item : items) texts.push_back(item.text);
  choice->addItems(texts);
  choice->value(itemIndexOf(items, selected));
  choice->labelcolor(themeColor(app.themeName(), "win_text"));
  choice->callback(callback, preview);
  return choice;
}

// Fills the window below the controls with a margin of 10: in the 600 by 480 form the grid is 580
// wide and 325 high, from y 145 to 470.
CsvGrid* addPreviewGrid(const Fl_Window& window, CsvTable* table) {
  auto* grid = new CsvGrid(10, 145, window.w() - 20, window.h() - 155);
  grid->setInputEnabled(false);
  grid->setTable(table);
  grid->row_header(1);
  grid->row_header_width(80);
  grid->row_resize(1);
  grid->col_header(1);
  grid->col_header_height(24);
  grid->col_resize(1);
  // Three rows and columns exist before the sizes are set, since those calls act on existing ones;
  // rows added later take over the size of the last one.
  grid->rows(3);
  grid->cols(3);
  grid->row_height_all(kPreviewRowHeight);
  grid->col_width_all(kPreviewColumnWidth);
  return grid;
}

// Tells, above the preview, why it shows nothing new; hidden until then.
Fl_Box* addNotice() {
  auto* notice = new Fl_Box(10, 112, 580, 28);
  notice->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
  notice->labelcolor(themeColor(app.themeName(), "win_text"));
  notice->hide();
  return notice;
}

// clear() must come first: a read that ran to the end leaves the fail bit set, and seekg does
// nothing while it is.
void rewind(std::istream& stream) {
  stream.clear();
  stream.seekg(0);
}

CsvTypePreview* previewOf(void* data) { return static_cast<CsvTypePreview*>(data); }

void reparseIfPreviewed(CsvTypePreview* preview) {
  if (preview->stream != nullptr) preview->reparse();
}

// The application object's dialog fields, put back when a dialog ends, so a
// dialog opened from inside another leaves the outer one's fields intact.
class TypeDialogFields {
 public:
  TypeDialogFields()
      : window(app.typeDialogWindow),
        encodingChoice(app.typeDialogEncodingChoice),
        cancelled(app.typeDialogCancelled) {}
  // Runs on return and on an exception alike. csvTypeDialog must therefore copy its own cancelled
  // flag out before it returns.
  ~TypeDialogFields() {
    app.typeDialogWindow = window;
    app.typeDialogEncodingChoice = encodingChoice;
    app.typeDialogCancelled = cancelled;
  }
  TypeDialogFields(const TypeDialogFields&) = delete;
  TypeDialogFields& operator=(const TypeDialogFields&) = delete;

 private:
  My_Fl_Small_Window* window;
  Fl_Choice* encodingChoice;
  bool cancelled;
};

}  // namespace

// Parses the start of the stream with the current definition, at most kPreviewRecords records,
// into a separate row store. The table is touched only after the read succeeded.
void CsvTypePreview::reparse() {
  if (stream == nullptr || table == nullptr || grid == nullptr) return;
  CsvLineParser parser;
  rewind(*stream);
  CsvRowStore rows;
  parser.readCsv(*stream, rows, definition, kPreviewRecords, true);
  showReadProblem(parser.error);
  // A read that failed keeps what the preview showed.
  if (parser.error != CsvReadError::kNone) return;
  table->clearRows();
  table->rowStore() = std::move(rows);
  // Taken before the resize below, which would hide that the grid was empty. If one definition
  // yields 0 rows and the next 40, the 40 need kPreviewRowHeight set again.
  table->syncHeaderCount();
  // The toolkit gives rows and columns added to an empty table its own sizes.
  const bool hadNoRows = grid->rows() == 0;
  const bool hadNoColumns = grid->cols() == 0;
  grid->rows(table->rowCount());
  grid->cols(table->columnCount());
  if (hadNoRows) grid->row_height_all(kPreviewRowHeight);
  if (hadNoColumns) grid->col_width_all(kPreviewColumnWidth);
}

// A success hides the message of an earlier failure. Without a preview there is no notice and
// nothing is shown.
void CsvTypePreview::showReadProblem(CsvReadError error) {
  if (notice == nullptr) return;
  if (error == CsvReadError::kNone) {
    notice->hide();
    return;
  }
  // The label has to be copied, because the string built here is gone after this statement.
  notice->copy_label(error == CsvReadError::kRecordTooWide
                         ? ("A row has more than " + std::to_string(kMaxRecordFields) + " fields.").c_str()
                         : "Could not read the file.");
  notice->show();
}

CsvDefinition csvTypeDialog(CsvDefinition definition, std::istream* stream, std::string buttonLabel) {
  // First local, so it is destroyed last and the outer dialog's fields return once this window is
  // gone.
  TypeDialogFields outerDialog;
  CsvTypePreview preview;
  preview.stream = stream;
  preview.definition = definition;
  // A definition without an encoding starts as UTF-8, so the dialog opens on that item and not on
  // "Choose ...".
  if (preview.definition.encoding == kEncodingNone) preview.definition.encoding = kEncodingUtf8;
  app.typeDialogCancelled = false;

  // Declared before the window: the preview grid points into it.
  std::unique_ptr<CsvTable> previewTable;
  auto window = std::make_unique<My_Fl_Small_Window>(
      kDialogWidth, stream != nullptr ? kPreviewFormHeight : kSmallFormHeight, "Choose CSV Type");
  window->color(themeColor(app.themeName(), "win_bg"));
  window->callback(csvTypeButtonCB, nullptr);
  app.typeDialogWindow = window.get();
  if (stream != nullptr) {
    previewTable = std::make_unique<CsvTable>(0, 0);
    preview.table = previewTable.get();
    preview.grid = addPreviewGrid(*window, preview.table);
    window->resizable(preview.grid);
    preview.notice = addNotice();
  }

  const CsvDefinition& start = preview.definition;
  app.typeDialogEncodingChoice =
      addChoice(110, 30, "Encoding: ", kEncodingItems, start.encoding, encodingChoiceCB, &preview);
  addChoice(110, 80, "Delimiter: ", kDelimiterItems, start.delimiter, delimiterChoiceCB, &preview);
  if (stream != nullptr) {
    addChoice(350, 30, "Escape: ", kEscapeItems, start.escape, escapeChoiceCB, &preview);
  } else {
    addChoice(350, 30, "Quotes: ", kQuotingItems, start.quoting, quotingChoiceCB, &preview);
  }
  auto* button = new My_Fl_Button(350, 74, 110, 30);
  button->copy_label(buttonLabel.c_str());
  button->setStyle(createButtonStyle(kHighlightedButton));
  button->callback(csvTypeButtonCB, reinterpret_cast<void*>(kButtonData));
  window->end();

  // Fills the preview before the dialog appears; later calls come from the choice callbacks.
  if (stream != nullptr) preview.reparse();
  runModalWindow(*window);
  const bool cancelled = app.typeDialogCancelled;
  // The window goes before the table its grid points into, and before preview, which the callbacks
  // hold.
  window.reset();
  previewTable.reset();

  CsvDefinition result = preview.definition;
  if (cancelled) result.cancelled = true;
  // Parsing moved the stream, so the caller gets it back at its start, after a cancel too.
  if (stream != nullptr) rewind(*stream);
  return result;
}

// Serves both the confirm button and closing the window. The encoding check comes first, so it
// holds for either.
void csvTypeButtonCB(Fl_Widget*, void* data) {
  if (app.typeDialogWindow == nullptr || app.typeDialogEncodingChoice == nullptr) return;
  if (app.typeDialogEncodingChoice->value() == kChooseEncodingItem) {
    messageDialog("", "You have to choose an encoding!", {"Okay"});
    return;
  }
  app.typeDialogCancelled = reinterpret_cast<intptr_t>(data) <= 0;
  app.typeDialogWindow->hide();
}

void encodingChoiceCB(Fl_Widget* widget, void* data) {
  CsvTypePreview* preview = previewOf(data);
  const int32_t code = pickedValue(widget, kEncodingItems);
  // Picking "Choose ..." keeps the previous encoding in the definition, though the dialog will not
  // close on that item.
  if (code != kNoEncodingChange) preview->definition.encoding = code;
  reparseIfPreviewed(preview);
}

void delimiterChoiceCB(Fl_Widget* widget, void* data) {
  CsvTypePreview* preview = previewOf(data);
  preview->definition.delimiter = pickedValue(widget, kDelimiterItems);
  reparseIfPreviewed(preview);
}

void escapeChoiceCB(Fl_Widget* widget, void* data) {
  CsvTypePreview* preview = previewOf(data);
  preview->definition.escape = pickedValue(widget, kEscapeItems);
  reparseIfPreviewed(preview);
}

// Needs no new parse: this choice is only created when there is no stream to preview.
void quotingChoiceCB(Fl_Widget* widget, void* data) {
  previewOf(data)->definition.quoting = pickedValue(widget, kQuotingItems);
}

void setCsvPropertiesCB(Fl_Widget*, void*) {
  CsvWindow* document = currentDocument();
  if (document == nullptr || document->table == nullptr) return;
  CsvWindow& record = *document;
  const CsvDefinition chosen = csvTypeDialog(record.table->getDefinition(), nullptr, "Change Type");
  // The modal dialog lets events run, so the document may have been closed or have lost its table
  // meanwhile; both are checked again before the definition is stored and shown.
  if (chosen.cancelled || !record.isInUse() || record.table == nullptr) return;
  record.table->setDefinition(chosen);
  record.showDefinition(chosen);
}
