// Keyboard and mouse rules of the grid.
#include <FL/Fl.H>
#include <FL/Fl_Multiline_Input.H>
#include <FL/Fl_Scrollbar.H>
#include <FL/Fl_Window.H>

#include "table/csv_table.h"
#include "table/model_hooks.h"
#include "ui/app/csv_application.h"
#include "ui/document/csv_grid.h"
#include "ui/document/csv_window.h"
#include "ui/widgets/event_values.h"

namespace {

bool ctrlHeld(const EventValues& e) { return e.held(FL_CTRL | FL_COMMAND); }
bool noModifiers(const EventValues& e) { return !e.held(FL_CTRL | FL_COMMAND | FL_ALT | FL_SHIFT); }
bool shiftWithoutCtrlOrAlt(const EventValues& e) { return e.held(FL_SHIFT) && !ctrlHeld(e) && !e.held(FL_ALT); }

bool isUserInput(int event) {
  switch (event) {
    case FL_PUSH:
    case FL_RELEASE:
    case FL_DRAG:
    case FL_MOUSEWHEEL:
    case FL_KEYBOARD:
    case FL_KEYUP:
    case FL_SHORTCUT:
    case FL_PASTE:
      return true;
    default:
      return false;
  }
}

// Without an event pass: see updateSelectionStatus.
void updateStatusOf(const CsvGrid* grid) {
  if (CsvWindow* record = recordOfGrid(grid)) record->updateSelectionStatus(false);
}

}  // namespace

bool CsvGrid::acceptsInput() const { return inputOn && !modelIsBusy(); }

int CsvGrid::handle(int event) {
  // A running sort may process events: the table must not change under it.
  if (modelIsBusy() && isUserInput(event)) return 1;
  if (!inputOn) return Fl_Table::handle(event);
  if (event != FL_KEYBOARD && event != FL_PUSH && event != FL_RELEASE) return Fl_Table::handle(event);
  // The status line and the modified mark process pending events, which
  // overwrite the toolkit's event state: this event's values are read here.
  const HeldEvent held(event);
  const std::vector<int> selection = getSelection();
  switch (event) {
    case FL_KEYBOARD:
      return handleKey(held);
    case FL_PUSH:
      if (held->button() == FL_LEFT_MOUSE && shiftWithoutCtrlOrAlt(*held)) {
        anchorRow = selection[0];
        anchorCol = selection[1];
      }
      return handlePush(held);
    default:
      if (held->button() == FL_LEFT_MOUSE) handleRelease(*held, selection);
      held.restore();
      return Fl_Table::handle(event);
  }
}

int CsvGrid::handlePush(const HeldEvent& held) {
  // A click beside the open editor stores its text and closes it, as
  // spreadsheets do: left open, it showed text that neither Save nor Close
  // knew of. A click on a scroll bar only moves the view (and the editor).
  // Nothing has processed events yet: the toolkit's position is this click's.
  if (isEditing() && !Fl::event_inside(editor) && !onScrollBar()) {
    commitEdit(true);
    // Storing ran an event pass: the toolkit gets this click back.
    held.restore();
  }
  return Fl_Table::handle(FL_PUSH);
}

bool CsvGrid::onScrollBar() const {
  for (const Fl_Scrollbar* bar : {vscrollbar, hscrollbar}) {
    if (bar->visible() && Fl::event_inside(bar)) return true;
  }
  return false;
}

int CsvGrid::handleKey(const HeldEvent& held) {
  const EventValues& e = *held;
  const std::vector<int> selection = getSelection();
  const int key = e.key();
  if (key == FL_Tab && !ctrlHeld(e) && !e.held(FL_ALT)) return handleTab(e, selection);
  if (key == FL_Enter && noModifiers(e)) return handleEnter(selection);
  if (key >= ' ' && key <= '~' && !ctrlHeld(e) && !e.held(FL_ALT)) return handleTyping(held, selection);
  if (key == FL_Escape && noModifiers(e)) {
    if (isEditing()) commitEdit(false);
    return 1;
  }
  if (key == FL_BackSpace && noModifiers(e)) {
    deleteSelection();
    return 1;
  }
  return Fl_Table::handle(FL_KEYBOARD);
}

int CsvGrid::handleTab(const EventValues& e, const std::vector<int>& selection) {
  if (isEditing()) commitEdit(true);
  int row = selection[0];
  int col = selection[1];
  const int lastCol = table ? table->columnCount() - 1 : 0;
  const int lastRow = table ? table->rowCount() - 1 : 0;
  if (e.held(FL_SHIFT)) {
    if (col > 0) {
      --col;
    } else if (editCol == 0 && row > 0) {
      --row;
      col = lastCol;
    }
  } else if (col == lastCol) {
    if (editCol == col && row != lastRow) {
      ++row;
      col = 0;
    }
  } else {
    ++col;
  }
  setSelection(row, col, row, col);
  scrollToCell(row, col);
  editSelectedCell(row, col);
  return 1;
}

int CsvGrid::handleEnter(const std::vector<int>& selection) {
  if (isEditing()) commitEdit(true);
  setSelection(selection[0], selection[1], selection[0], selection[1]);
  editSelectedCell(selection[0], selection[1]);
  return 1;
}

int CsvGrid::handleTyping(const HeldEvent& held, const std::vector<int>& selection) {
  // The text of an editor still open over another cell is kept, not dropped.
  if (isEditing()) commitEdit(true);
  setSelection(selection[0], selection[1], selection[0], selection[1]);
  startEdit(selection[0], selection[1]);
  if (!isEditing()) return 1;
  // Storing the other cell's text processed events: the editor gets this key.
  held.restore();
  editor->handle(FL_KEYBOARD);
  return 1;
}

int CsvGrid::handleRelease(const EventValues& e, const std::vector<int>& selection) {
  if (shiftWithoutCtrlOrAlt(e)) setSelection(anchorRow, anchorCol, selection[0], selection[1]);
  updateStatusOf(this);
  if (e.clicks != 0) {
    if (isEditing()) commitEdit(true);
    const std::vector<int> now = getSelection();
    setSelection(now[0], now[1], now[0], now[1]);
    startEdit(now[0], now[1]);
  }
  return 1;
}

void CsvGrid::editSelectedCell(int row, int col) {
  if (table && table->cellHasLineBreak(row, col)) {
    app.editCell();
  } else {
    startEdit(row, col);
  }
}

void CsvGrid::selectColumnRange(int fromCol, int toCol) {
  const int left = fromCol < toCol ? fromCol : toCol;
  const int right = fromCol < toCol ? toCol : fromCol;
  setSelection(0, left, rows() - 1, right);
}

void CsvGrid::onEvent() {
  if (!acceptsInput()) return;
  // What follows may process pending events (the sort window runs a loop of
  // its own), which overwrite the toolkit's event state and the callback's
  // cell: both are read first.
  const HeldEvent held(Fl::event());
  const EventValues& e = *held;
  const TableContext context = callback_context();
  const int row = callback_row();
  const int col = callback_col();
  updateStatusOf(this);
  const bool release = e.event == FL_RELEASE;
  const int button = e.button();
  if (context == CONTEXT_ROW_HEADER && release && button == FL_LEFT_MOUSE && e.held(FL_ALT) && !ctrlHeld(e) &&
      !e.held(FL_SHIFT) && table) {
    table->setRowFlag(row, !table->isRowFlagged(row));
    Fl::redraw();
  } else if (context == CONTEXT_COL_HEADER && release) {
    if (button == FL_RIGHT_MOUSE && noModifiers(e)) {
      app.sortDialog(col);
    } else if (button == FL_LEFT_MOUSE && shiftWithoutCtrlOrAlt(e)) {
      selectColumnRange(anchorCol, col);
    }
  }
  updateStatusOf(this);
}

void gridEventCB(Fl_Widget*, void* data) { static_cast<CsvGrid*>(data)->onEvent(); }
