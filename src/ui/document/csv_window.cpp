#include "ui/document/csv_window.h"

#include <algorithm>
#include <cmath>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Light_Button.H>

#include "table/csv_table.h"
#include "table/model_hooks.h"
#include "ui/app/csv_application.h"
#include "ui/app/themes.h"
#include "ui/document/csv_grid.h"
#include "ui/document/csv_menu.h"
#include "ui/widgets/widgets.h"

namespace {

// Events that only the toolkit itself sends; swallowing them would leave a
// window unmapped or half hidden.
bool isToolkitEvent(int event) { return event == FL_SHOW || event == FL_HIDE; }

Fl_Color currentColor(const char* key) { return themeColor(app.themeName(), key); }

}  // namespace

My_Fl_Double_Window::My_Fl_Double_Window(int x, int y, int w, int h, const char* label)
    : Fl_Double_Window(x, y, w, h, label) {}

My_Fl_Double_Window::~My_Fl_Double_Window() = default;

int My_Fl_Double_Window::handle(int event) {
  const int index = app.windowIndexOf(this);
  CsvGrid* grid = index >= 0 ? windows[index].grid : nullptr;
  const bool inputOff = (grid && !grid->inputEnabled()) || modelIsBusy();
  if (inputOff && !isToolkitEvent(event)) return 1;
  // A click makes the window current too: without a window manager it never gets the focus event.
  // The focus that a menu refresh hands back is no window becoming current.
  const bool becomesCurrent =
      (event == FL_FOCUS && !refreshingMenus()) || (event == FL_PUSH && index != app.currentWindowIndex());
  if (becomesCurrent && index >= 0) {
    app.setCurrentWindow(index);
    app.updateMenuFor(index);
    return Fl_Double_Window::handle(event);
  }
  if (event == FL_SHORTCUT && grid && Fl::event_state(FL_CTRL | FL_COMMAND)) return handleShortcut(grid);
  return Fl_Double_Window::handle(event);
}

namespace {

// "Ctrl +": on a US keyboard "+" is Shift with "=", elsewhere a key of its
// own that may need Shift, and on the keypad a key that ignores it.
bool isZoomInKey(int key) { return key == '+' || key == '=' || key == FL_KP + '+'; }

// "Ctrl -" is the minus key without Shift (Shift makes it "_"), or the keypad's.
bool isZoomOutKey(int key, bool shift) { return (key == '-' && !shift) || key == FL_KP + '-'; }

}  // namespace

int My_Fl_Double_Window::handleShortcut(CsvGrid* grid) {
  if (Fl::event_state(FL_ALT)) return Fl_Double_Window::handle(FL_SHORTCUT);
  const int key = Fl::event_key();
  const bool shift = Fl::event_state(FL_SHIFT) != 0;
  if (isZoomInKey(key)) {
    grid->zoomIn();
    return 1;
  }
  if (isZoomOutKey(key, shift)) {
    grid->zoomOut();
    return 1;
  }
  if (shift) return Fl_Double_Window::handle(FL_SHORTCUT);
  switch (key) {
    case 'a':
      grid->selectAll();
      return Fl_Double_Window::handle(FL_SHORTCUT);
    case '0':
    case 0xE0:
      grid->zoomReset();
      return 1;
    default:
      return Fl_Double_Window::handle(FL_SHORTCUT);
  }
}

WindowSize windowSizeForScreen(int screenWidth, int screenHeight) {
  const double factor = screenWidth < 1500 ? 0.85 : (screenWidth < 1800 ? 0.7 : 0.6);
  // The product is taken in hundredths so that 1920 * 0.6 stays 1152, not 1153.
  auto scaled = [factor](int side) {
    const long long hundredths = static_cast<long long>(side) * std::lround(factor * 100);
    return static_cast<int>((hundredths + 99) / 100);
  };
  return {scaled(screenWidth), scaled(screenHeight)};
}

CsvWindow::~CsvWindow() { destroyWidgets(); }

void CsvWindow::destroyWidgets() {
  delete window;
  window = nullptr;
  grid = nullptr;
  headerButton = nullptr;
  menuBar = nullptr;
  toolbar = nullptr;
  statusBox = nullptr;
  formatButton = nullptr;
  delete table;
  table = nullptr;
}

void CsvWindow::fixWindowSize() {
  // Asking the screen size opens the display, so it waits for the first build.
  if (width > 0) return;
  const WindowSize size = windowSizeForScreen(Fl::w(), Fl::h());
  width = size.width;
  height = size.height;
}

void CsvWindow::buildWindow(int number) {
  title = "Empty " + std::to_string(number);
  windowNumber = number;
  inUse = true;
  modified = false;
  modifiedWhileUndoOff = false;
  savedUndoId = -1;
  forgetLastMatch();
  destroyWidgets();
  fixWindowSize();
  const int k = static_cast<int>(std::min<int64_t>(app.windowCounter(), 4));
  const int x = (Fl::w() - width) / 2 + 40 * k - 40;
  const int y = (Fl::h() - height) / 2 + 40 * k - 40;
  table = new CsvTable(5, 4);
  // A positioned window joins the current group, if any: keep it top-level.
  Fl_Group::current(nullptr);
  window = new My_Fl_Double_Window(x, y, width, height);
  window->color(currentColor("win_bg"));
  setTitle(title);
  buildGrid();
  buildToolbar();
  buildStatusLine();
  menuBar = new CsvMenu();
  menuBar->build();
  window->end();
  window->callback(windowCloseCB);
  window->resizable(grid);
  window->show();
  // Without a window manager no focus event arrives: make this window current now.
  app.setCurrentWindow(app.windowIndexOf(window));
  grid->take_focus();
}

void CsvWindow::buildGrid() {
  grid = new CsvGrid(10, 65, width - 20, height - 97);
  grid->setTable(table);
  grid->box(FL_NO_BOX);
  grid->color(currentColor("table_bg"));
  grid->row_header(1);
  grid->row_header_width(80);
  grid->row_resize(1);
  grid->rows(5);
  grid->col_header(1);
  grid->col_header_height(25);
  grid->col_resize(1);
  grid->cols(4);
  grid->col_width_all(150);
  grid->row_height_all(25);
  grid->setSelection(0, 0, 0, 0);
}

void CsvWindow::buildStatusLine() {
  statusBox = new Fl_Box(10, height - 32, width - 20, 32);
  statusBox->box(FL_FLAT_BOX);
  statusBox->color(currentColor("statusbar_bg"));
  statusBox->labelcolor(currentColor("statusbar_text"));
  statusBox->labeltype(plainLabelType());
  statusBox->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT);
}

void CsvWindow::setStatusText(std::string text) {
  showStatusText(std::move(text));
  Fl::check();
}

void CsvWindow::showStatusText(std::string text) {
  statusText = std::move(text);
  if (statusBox) {
    statusBox->copy_label(statusText.c_str());
    statusBox->redraw();
  }
}

void statusMessageCB(const char* text, void* data) {
  static_cast<CsvWindow*>(data)->setStatusText(text ? text : "");
  Fl::check();
}

void CsvWindow::setTitle(std::string name) {
  title = name;
  if (window) window->copy_label(title.c_str());
}

void CsvWindow::setModified(bool m) {
  std::string label = title;
  modified = m;
  if (m) {
    label += " *";
    if (undoDisabled) modifiedWhileUndoOff = true;
  }
  if (window) window->copy_label(label.c_str());
  Fl::check();
}

void CsvWindow::setLastMatch(int col, int row) {
  const bool both = col >= 0 && row >= 0;
  lastMatchCol = both ? col : -1;
  lastMatchRow = both ? row : -1;
}

void CsvWindow::updateGridSize() {
  table->syncHeaderCount();
  // Each count the toolkit table is given makes it add up every row height
  // again (some 15 ms for 13 million rows): give it only what changed.
  if (grid->rows() != table->rowCount()) grid->rows(table->rowCount());
  if (grid->cols() != table->columnCount()) grid->cols(table->columnCount());
  grid->redraw();
}

void CsvWindow::applyTheme() {
  if (!inUse) return;
  formatButton->labelcolor(currentColor("toolbar_text"));
  headerButton->color(currentColor("toolbar_bg"));
  headerButton->labelcolor(currentColor("toolbar_text"));
  headerButton->selection_color(currentColor("header_button_on"));
  toolbar->color(currentColor("toolbar_bg"));
  statusBox->color(currentColor("statusbar_bg"));
  statusBox->labelcolor(currentColor("statusbar_text"));
  grid->color(currentColor("table_bg"));
  window->color(currentColor("win_bg"));
  menuBar->textcolor(currentColor("toolbar_text"));
  menuBar->color(currentColor("toolbar_bg"));
  Fl::redraw();
}

CsvWindow* recordOfGrid(const CsvGrid* grid) {
  for (CsvWindow& record : windows) {
    if (record.isInUse() && record.grid == grid) return &record;
  }
  return nullptr;
}

void windowCloseCB(Fl_Widget* widget, void*) {
  // -1 would mean the current window, which need not be this one.
  const int index = widget ? app.windowIndexOf(widget->as_window()) : -1;
  if (index >= 0) app.closeWindow(index);
}
