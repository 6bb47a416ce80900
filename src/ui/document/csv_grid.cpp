#include "ui/document/csv_grid.h"

#include <algorithm>

#include <FL/Fl.H>
#include <FL/Fl_Multiline_Input.H>
#include <FL/Fl_Window.H>

#include "table/csv_table.h"
#include "ui/app/csv_application.h"
#include "ui/app/themes.h"
#include "ui/document/csv_window.h"

namespace {

// The inline editor hands Tab and Escape to the grid, whose rules own them,
// instead of inserting a tab or ignoring the key.
class CellEditor : public Fl_Multiline_Input {
 public:
  CellEditor(CsvGrid* owner, int x, int y, int w, int h) : Fl_Multiline_Input(x, y, w, h), grid(owner) {}
  int handle(int event) override {
    if (event == FL_KEYBOARD && (Fl::event_key() == FL_Tab || Fl::event_key() == FL_Escape)) {
      return grid->handle(event);
    }
    return Fl_Multiline_Input::handle(event);
  }

 private:
  CsvGrid* grid;
};

}  // namespace

CsvGrid::CsvGrid(int x, int y, int w, int h, const char* label) : Fl_Table(x, y, w, h, label) {
  callback(gridEventCB, this);
  when(FL_WHEN_RELEASE);
  editor = new CellEditor(this, w / 2, h / 2, 0, 0);
  editor->hide();
  editor->callback(editorCB, this);
  // Enter runs the callback even when nothing changed, and never inserts a line break.
  editor->when(FL_WHEN_ENTER_KEY_ALWAYS);
  editor->maximum_size(kInlineEditorLimit);
  editor->textfont(app.fontFor(0));
  end();
  const Fl_Color headerColor = themeColor(app.themeName(), "header_row_bg");
  row_header_color(headerColor);
  col_header_color(headerColor);
  redraw();
}

CsvGrid::~CsvGrid() {
  // The toolkit table would delete it too; the grid owns it explicitly.
  remove(*editor);
  delete editor;
}

std::vector<int> CsvGrid::getSelection() const {
  int top = 0, left = 0, bottom = 0, right = 0;
  const_cast<CsvGrid*>(this)->get_selection(top, left, bottom, right);
  return {top, left, bottom, right};
}

void CsvGrid::setSelection(int top, int left, int bottom, int right) {
  set_selection(top, left, bottom, right);
  // Commands that move or clamp the selection leave the status line true;
  // no event pass, as this runs inside handlers. A window still being
  // built has no status line yet.
  CsvWindow* record = recordOfGrid(this);
  if (record && record->statusBox) record->updateSelectionStatus(false);
}

void CsvGrid::selectAll() {
  if (!table) return;
  setSelection(0, 0, table->rowCount() - 1, table->columnCount() - 1);
}

void CsvGrid::moveSelection(int dRows, int dCols) {
  std::vector<int> s = getSelection();
  s[0] += dRows;
  s[2] += dRows;
  s[1] += dCols;
  s[3] += dCols;
  for (int& edge : s) edge = std::max(edge, 0);
  setSelection(s[0], s[1], s[2], s[3]);
}

void CsvGrid::scrollToCell(int row, int col) {
  int firstRow = 0, lastRow = 0, firstCol = 0, lastCol = 0;
  visible_cells(firstRow, lastRow, firstCol, lastCol);
  if (col >= lastCol) {
    col_position(firstCol + col - lastCol + 1);
  } else if (col < firstCol) {
    col_position(col);
  }
  if (row >= lastRow) {
    row_position(firstRow + row - lastRow + 1);
  } else if (row < firstRow) {
    row_position(row);
  }
}

int CsvGrid::innerWidth() const { return tiw; }

void CsvGrid::zoomIn() {
  if (fontSize < kMaxGridFontSize) fontSize += 2;
  redraw();
}

void CsvGrid::zoomOut() {
  if (fontSize > kMinGridFontSize) fontSize -= 2;
  redraw();
}

void CsvGrid::zoomReset() {
  fontSize = kDefaultGridFontSize;
  redraw();
}

void CsvGrid::showDeletionPreview(bool rowMode, int first, int last) {
  previewRowMode = rowMode;
  previewFirst = first;
  previewLast = last;
  previewActive = true;
  redraw();
}

void CsvGrid::clearDeletionPreview() {
  previewActive = false;
  redraw();
}

bool CsvGrid::inDeletionPreview(int row, int col) const {
  const int index = previewRowMode ? row : col;
  return previewFirst <= index && index <= previewLast;
}

bool CsvGrid::isEditing() const { return editor->visible() != 0; }

bool CsvGrid::isTableCell(int row, int col) const {
  return table && row >= 0 && col >= 0 && row < table->rowCount() && col < table->columnCount();
}

void CsvGrid::startEdit(int row, int col) {
  // A click beside or below the cells selects none of them (-1), and cells
  // that the grid shows beyond the table hold nothing: there is nothing to edit.
  if (!isTableCell(row, col)) return;
  const std::string text = table->getCell(row, col);
  if (text.size() > static_cast<size_t>(kInlineEditorLimit)) {
    // Cutting it to the editor's limit would shorten the cell on storing.
    app.editCell();
    return;
  }
  editRow = row;
  editCol = col;
  int x = 0, y = 0, w = 0, h = 0;
  find_cell(CONTEXT_CELL, row, col, x, y, w, h);
  editor->resize(x, y, w, h);
  editOriginal = text;
  editor->value(editOriginal.c_str(), static_cast<int>(editOriginal.size()));
  editor->textfont(app.fontFor(0));
  editor->textsize(fontSize);
  editor->position(0, editor->size());
  editor->show();
  editor->take_focus();
}

void CsvGrid::commitEdit(bool store) {
  if (!isEditing()) return;
  const std::string text(editor->value(), static_cast<size_t>(editor->size()));
  const int row = editRow;
  const int col = editCol;
  // Storing an unchanged text would only add an undo entry and the modified mark.
  const bool changed = store && isTableCell(row, col) && text != editOriginal;
  // The editor closes first: the modified mark handles waiting events, and a
  // click and typing among them must find it closed and may open it anew.
  editor->hide();
  if (window()) window()->cursor(FL_CURSOR_DEFAULT);
  take_focus();
  redraw();
  if (!changed) return;
  CsvWindow* record = recordOfGrid(this);
  if (record) record->pushCellUndo(table->getCell(row, col), row, col, "Edit cell");
  table->setCell(text, row, col);
  if (record) {
    record->setHasContent(true);
    record->setModified(true);
  }
}

void CsvGrid::deleteSelection() {
  if (!table) return;
  const std::vector<int> s = getSelection();
  // Cells beyond the table are ignored by the table itself; a selection
  // with no cell of the table empties nothing and marks nothing.
  const int top = std::max(s[0], 0);
  const int left = std::max(s[1], 0);
  const int bottom = std::min(s[2], table->rowCount() - 1);
  const int right = std::min(s[3], table->columnCount() - 1);
  if (top > bottom || left > right) return;
  CsvWindow* record = recordOfGrid(this);
  if (record) {
    if (s[0] == s[2] && s[1] == s[3]) {
      record->pushCellUndo(table->getCell(s[0], s[1]), s[0], s[1], "Delete Selection");
    } else {
      record->pushTableUndo("Delete Selection");
    }
    record->setHasContent(true);
    record->setModified(true);
  }
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) table->setCell("", r, c);
  }
  redraw();
}

void editorCB(Fl_Widget*, void* data) { static_cast<CsvGrid*>(data)->commitEdit(true); }
