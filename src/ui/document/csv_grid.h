// The spreadsheet view of one CsvTable. It keeps no copy of the cells: every
// visible cell is drawn straight from the table with the current theme's
// colours. Adds an inline editor, the keyboard and mouse rules, the font size
// and the input switch that long operations turn off.
#pragma once

#include <string>
#include <vector>

#include <FL/Enumerations.H>
#include <FL/Fl_Table.H>

class CsvTable;
class Fl_Multiline_Input;
class HeldEvent;
struct EventValues;
class Fl_Widget;

constexpr int kDefaultGridFontSize = 14;
constexpr int kMinGridFontSize = 8;
constexpr int kMaxGridFontSize = 30;
// Longest cell text that the inline editor takes; longer cells are not
// opened inline, so they are never shortened.
constexpr int kInlineEditorLimit = 50000;

// Everything one cell or header is drawn with.
struct CellLook {
  Fl_Color background = 0;
  Fl_Color text = 0;
  int font = 0;
  std::string label;  // text drawn, already cut for headers
  Fl_Align align = FL_ALIGN_CENTER;
  bool drawsText = false;  // false for cells beyond the table
};

class CsvGrid : public Fl_Table {
 public:
  CsvGrid(int x, int y, int w, int h, const char* label = nullptr);
  ~CsvGrid() override;

  // The grid shows table from now on (not owned; no redraw).
  void setTable(CsvTable* shown) { table = shown; }
  CsvTable* shownTable() const { return table; }

  // Off while a long operation runs: the grid then adds no rule of its own.
  void setInputEnabled(bool on) { inputOn = on; }
  bool inputEnabled() const { return inputOn; }

  // {top, left, bottom, right}, top-left first.
  std::vector<int> getSelection() const;
  // Also makes the status line of the grid's document window describe it.
  void setSelection(int top, int left, int bottom, int right);
  void selectAll();
  // Moves all four edges; an edge below 0 becomes 0.
  void moveSelection(int dRows, int dCols);
  // Scrolls the least needed to bring the cell into the visible range.
  void scrollToCell(int row, int col);
  // Width of the data area without row header and scroll bar.
  int innerWidth() const;

  int textSize() const { return fontSize; }
  void zoomIn();
  void zoomOut();
  void zoomReset();

  void showDeletionPreview(bool rowMode, int first, int last);
  void clearDeletionPreview();
  bool inDeletionPreview(int row, int col) const;

  // Opens the inline editor on the cell with its whole text selected; a cell
  // longer than kInlineEditorLimit goes to the "Edit cell" window instead,
  // and a cell outside the table opens nothing.
  void startEdit(int row, int col);
  // Hides the editor; with store, writes its text back when the user changed it.
  void commitEdit(bool store);
  bool isEditing() const;
  int editingRow() const { return editRow; }
  int editingColumn() const { return editCol; }
  Fl_Multiline_Input* inlineEditor() const { return editor; }
  // Empties every selected cell (one undo entry).
  void deleteSelection();

  // The look of one cell or header in the grid's present state (selection,
  // flags, deletion preview, last search hit, theme, fonts).
  CellLook cellLook(TableContext context, int row, int col) const;

  int handle(int event) override;
  // The grid's callback work: flags, sort, column ranges, status line.
  void onEvent();

 protected:
  void draw_cell(TableContext context, int row, int col, int x, int y, int w, int h) override;

 private:
  CellLook headerLook(TableContext context, int row, int col) const;
  void drawHeader(const CellLook& look, int x, int y, int w, int h);
  void drawDataCell(int row, int col, int x, int y, int w, int h);
  void followEditor();
  int handlePush(const HeldEvent& held);
  // The event's position lies on a shown scroll bar.
  bool onScrollBar() const;
  int handleKey(const HeldEvent& held);
  int handleTab(const EventValues& e, const std::vector<int>& selection);
  int handleEnter(const std::vector<int>& selection);
  int handleTyping(const HeldEvent& held, const std::vector<int>& selection);
  int handleRelease(const EventValues& e, const std::vector<int>& selection);
  void editSelectedCell(int row, int col);
  void selectColumnRange(int fromCol, int toCol);
  bool acceptsInput() const;
  // The cell lies in the table (the grid may show more, or none: -1).
  bool isTableCell(int row, int col) const;

  CsvTable* table = nullptr;
  int fontSize = kDefaultGridFontSize;
  int editRow = 0;
  int editCol = 0;
  int anchorRow = 0;
  int anchorCol = 0;
  bool previewRowMode = false;
  int previewFirst = 0;
  int previewLast = 0;
  Fl_Multiline_Input* editor = nullptr;  // child of the grid
  std::string editOriginal;              // text the editor was opened with
  bool inputOn = true;
  bool previewActive = false;
};

void gridEventCB(Fl_Widget* widget, void* data);
void editorCB(Fl_Widget* widget, void* data);
