/*
 * Sends simulated key presses and clicks to a document window and checks how the grid turns them
 * into selection changes, inline edits, row flags or the Edit cell window. The FocusedGrid fixture
 * provides the window record, its grid and its table, and the helpers below translate cells into
 * window coordinates. Typing opens the inline editor, whose text reaches the table when Enter, Tab
 * or a click elsewhere ends the edit, so the order of selecting, typing and clicking decides the
 * result. Many tests also check the modified mark or the undo history, since an input that stores
 * nothing must leave both alone. The last two tests check that input is ignored while the model is
 * busy or the grid's input is off.
 */
#include <gtest/gtest.h>

#include <FL/Fl_Multiline_Input.H>

#include <functional>
#include <string>
#include <vector>

#include "table/model_hooks.h"
#include "ui/support/dialog_widgets.h"
#include "ui/support/document_test_support.h"
#include "ui/support/focused_grid.h"
#include "ui/support/saving_test_support.h"

namespace {

class GridInput : public FocusedGrid {
 protected:
  void select(int row, int col) { grid->setSelection(row, col, row, col); }
  int key(int code, int state = 0, const char* text = "") { return pressKey(record->window, code, state, text); }
  // Makes a single key press: the first character is the key code and the whole string is the text
  // sent with it, so pass one character at a time.
  void typeText(const char* text) { key(text[0], 0, text); }
  std::string editorText() const { return grid->inlineEditor()->value(); }
  void clickCell(int row, int col, int state = 0, int button = FL_LEFT_MOUSE, bool doubleClick = false) {
    int x = 0, y = 0;
    cellCentre(grid, row, col, x, y);
    clickAt(record->window, x, y, state, button, false);
    // A double click is a plain click followed by a second one marked as double, so the grid
    // handles the plain click first.
    if (doubleClick) clickAt(record->window, x, y, state, button, true);
  }
};

}  // namespace

TEST_F(GridInput, TabMovesThroughTheCellsWithTheEditor) {
  struct Case {
    const char* name;
    int row, col;  // selected cell
    int editCol;   // column the editor was last opened in
    bool shift;
    int toRow, toCol;
  };
  // The table has rows 0 to 4 and columns 0 to 3. Tab from (1, 3) wraps to (2, 0) only if the
  // editor was last opened in column 3; with column 1 it stays, although the selection is the
  // same.
  const std::vector<Case> cases = {
      {"next cell", 0, 0, 0, false, 0, 1},
      {"wraps from the editor's last column", 1, 3, 3, false, 2, 0},
      {"stays after a plain click in the last column", 1, 3, 1, false, 1, 3},
      {"stays on the last cell of the last row", 4, 3, 3, false, 4, 3},
      {"Shift goes back", 2, 2, 2, true, 2, 1},
      {"Shift wraps to the row above", 2, 0, 0, true, 1, 3},
      {"Shift stays on the first cell", 0, 0, 0, true, 0, 0},
  };
  for (const Case& c : cases) {
    // Opening and closing the editor leaves its column behind as the last edited one. The
    // selection is set afterwards, so the two can differ, as a plain click makes them.
    grid->startEdit(0, c.editCol);
    grid->commitEdit(false);
    select(c.row, c.col);
    key(FL_Tab, c.shift ? FL_SHIFT : 0);
    EXPECT_EQ(grid->getSelection(), (std::vector<int>{c.toRow, c.toCol, c.toRow, c.toCol})) << c.name;
    // The editor opens even where Tab could not move, such as on the last cell of the last row.
    EXPECT_TRUE(grid->isEditing()) << c.name;
    EXPECT_EQ(grid->editingRow(), c.toRow) << c.name;
    EXPECT_EQ(grid->editingColumn(), c.toCol) << c.name;
    grid->commitEdit(false);
  }
}

TEST_F(GridInput, TabInTheEditorStoresItsTextFirst) {
  select(0, 0);
  typeText("a");
  // Tab does two things in order: it stores "a" in (0, 0), then opens the editor on the cell to
  // the right.
  key(FL_Tab);
  EXPECT_EQ(table->getCell(0, 0), "a");
  EXPECT_EQ(grid->editingColumn(), 1);
}

TEST_F(GridInput, TypingStartsTheEditorWithThatCharacter) {
  table->setCell("old", 1, 1);
  grid->setSelection(1, 1, 2, 2);
  // The typed character replaces "old" instead of being added to it, and the editor opens on the
  // top left cell of the 2 x 2 selection.
  typeText("Z");
  EXPECT_EQ(grid->getSelection(), (std::vector<int>{1, 1, 1, 1})) << "the selection collapses";
  ASSERT_TRUE(grid->isEditing());
  EXPECT_EQ(editorText(), "Z");
  key(FL_Enter);
  EXPECT_FALSE(grid->isEditing());
  EXPECT_EQ(table->getCell(1, 1), "Z");
  EXPECT_TRUE(record->isModified());
  EXPECT_TRUE(record->hasContent());
}

TEST_F(GridInput, EnterOpensTheEditorOnTheWholeText) {
  table->setCell("value", 2, 1);
  select(2, 1);
  key(FL_Enter);
  ASSERT_TRUE(grid->isEditing());
  EXPECT_EQ(editorText(), "value");
  // The cursor at 0 and the mark at 5 select all five characters of "value", so typing would
  // replace the text.
  EXPECT_EQ(grid->inlineEditor()->position(), 0);
  EXPECT_EQ(grid->inlineEditor()->mark(), 5);
}

// Guards against storing text the user did not change (undo entry and modified mark for nothing).
TEST_F(GridInput, EnterWithUnchangedTextStoresNothing) {
  // Writing to the table directly does not mark the window modified, so a mark found below could
  // come only from the edit.
  table->setCell("same", 0, 0);
  select(0, 0);
  // The first Enter opens the editor, the second closes it with the text as it was.
  key(FL_Enter);
  key(FL_Enter);
  EXPECT_FALSE(grid->isEditing());
  EXPECT_EQ(table->getCell(0, 0), "same");
  EXPECT_FALSE(record->isModified());
  EXPECT_FALSE(record->hasContent());
}

TEST_F(GridInput, EscapeCancelsTheEditor) {
  select(0, 0);
  typeText("x");
  key(FL_Escape);
  EXPECT_FALSE(grid->isEditing());
  EXPECT_EQ(table->getCell(0, 0), "");
  EXPECT_FALSE(record->isModified());
}

// Guards against losing the text of an editor left open over another cell.
TEST_F(GridInput, TypingOverAnotherCellKeepsTheOpenEditorsText) {
  select(0, 0);
  typeText("k");
  // The editor of (0, 0) holds "k" at this point. Its text must reach the table before "m" opens
  // an editor at row 3.
  clickCell(3, 2);
  typeText("m");
  EXPECT_EQ(table->getCell(0, 0), "k");
  ASSERT_TRUE(grid->isEditing());
  EXPECT_EQ(grid->editingRow(), 3);
  EXPECT_EQ(editorText(), "m");
}

// Guards against an editor left open over its cell after a click elsewhere,
// showing text that the table, the undo history and the title knew nothing of.
TEST_F(GridInput, AClickBesideTheEditorStoresItsText) {
  struct Case {
    const char* name;
    std::function<void(const CsvGrid*, int&, int&)> place;  // window coordinates of the click
    bool doubleClick;
    bool stored;
    int editingRowAfter;  // -1: the editor is closed
  };
  // Only the click inside the editor's own cell stores nothing and leaves the editor open. After
  // the double click, the first edit is stored and a new editor is open at row 4.
  const std::vector<Case> cases = {
      {"another cell", [](const CsvGrid* g, int& x, int& y) { cellCentre(g, 3, 2, x, y); }, false, true, -1},
      {"a row number", [](const CsvGrid* g, int& x, int& y) { rowHeaderCentre(g, 2, x, y); }, false, true, -1},
      {"a column header", [](const CsvGrid* g, int& x, int& y) { columnHeaderCentre(g, 1, x, y); }, false, true, -1},
      {"a double click on another cell", [](const CsvGrid* g, int& x, int& y) { cellCentre(g, 4, 1, x, y); }, true,
       true, 4},
      {"the editor itself", [](const CsvGrid* g, int& x, int& y) { cellCentre(g, 0, 0, x, y); }, false, false, 0},
  };
  for (const Case& c : cases) {
    select(0, 0);
    typeText("h");
    // The first key opened the editor, so this one is typed into it and makes "hi".
    key('i', 0, "i");
    int x = 0, y = 0;
    c.place(grid, x, y);
    clickAt(record->window, x, y);
    if (c.doubleClick) clickAt(record->window, x, y, 0, FL_LEFT_MOUSE, true);
    EXPECT_EQ(table->getCell(0, 0), c.stored ? "hi" : "") << c.name;
    EXPECT_EQ(newestUndo(*record), c.stored ? "Edit cell" : "") << c.name;
    EXPECT_EQ(record->isModified(), c.stored) << c.name;
    EXPECT_EQ(grid->isEditing(), c.editingRowAfter >= 0) << c.name;
    if (c.editingRowAfter >= 0) EXPECT_EQ(grid->editingRow(), c.editingRowAfter) << c.name;
    // The next case starts from an untouched window.
    grid->commitEdit(false);
    // These resets come after the editor is closed, because storing its text then would fill the
    // cell, add an undo entry and set the modified mark again.
    table->setCell("", 0, 0);
    record->clearUndo();
    record->setModified(false);
  }
}

// Guards against shortening a cell longer than the editor's limit.
TEST_F(GridInput, ALongCellIsNotOpenedInline) {
  const std::string longText(kInlineEditorLimit + 10, 'q');
  table->setCell(longText, 1, 0);
  select(1, 0);
  std::vector<std::string> shown;
  {
    // Enter, a typed key and Enter again: each opens the Edit cell window, closed unsaved.
    auto look = [&shown](Fl_Window* dialog) {
      shown.push_back(std::string(dialog->label()) + ":" + editorBufferText(dialog));
      closeBox(dialog);
    };
    // One handler for each window expected, in the order they open. Each runs while its window is
    // up, reads the text and closes it.
    ScriptedDialogs dialogs({look, look, look});
    key(FL_Enter);
    EXPECT_FALSE(grid->isEditing());
    // A typed key would normally replace the whole cell. For a cell over the limit it opens the
    // window as well, so the long text is not lost to one key press.
    typeText("w");
    EXPECT_FALSE(grid->isEditing());
    key(FL_Enter);
    EXPECT_TRUE(dialogs.allAnswered());
  }
  // Comparing inside EXPECT_TRUE keeps a failure from printing the long texts.
  EXPECT_TRUE(shown == std::vector<std::string>(3, "Edit cell:" + longText)) << "the whole cell opens in its window";
  EXPECT_EQ(table->getCell(1, 0), longText);
  // The limit itself still fits: the editor opens and holds every character, so nothing is cut off
  // at the boundary.
  const std::string fits(kInlineEditorLimit, 'f');
  table->setCell(fits, 2, 0);
  select(2, 0);
  key(FL_Enter);
  EXPECT_TRUE(grid->isEditing()) << "a cell of exactly the limit opens";
  EXPECT_EQ(grid->inlineEditor()->size(), kInlineEditorLimit);
}

TEST_F(GridInput, ACellWithALineBreakOpensTheEditCellWindowOnEnter) {
  table->setCell("two\nlines", 0, 1);
  select(0, 1);
  std::string shown;
  {
    // The handler runs inside the Enter key press below and copies the text out before the window
    // closes.
    ScriptedDialogs dialogs({[&shown](Fl_Window* dialog) {
      shown = editorBufferText(dialog);
      closeBox(dialog);
    }});
    key(FL_Enter);
    EXPECT_TRUE(dialogs.allAnswered());
  }
  EXPECT_EQ(shown, "two\nlines");
  EXPECT_FALSE(grid->isEditing());
  // Enter would edit the existing lines, but typing starts over with "x", so the line break does
  // not matter here.
  typeText("x");
  ASSERT_TRUE(grid->isEditing()) << "typing still starts the inline editor";
  EXPECT_EQ(editorText(), "x");
}

TEST_F(GridInput, BackSpaceEmptiesTheSelection) {
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 4; ++c) table->setCell("v", r, c);
  }
  // Rows 1 to 3 and columns 1 to 2 make the six cells expected to be empty. Every cell was filled
  // first, so a cell emptied outside the selection would raise the count.
  grid->setSelection(1, 1, 3, 2);
  key(FL_BackSpace);
  int empty = 0;
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 4; ++c) empty += table->getCell(r, c).empty();
  }
  EXPECT_EQ(empty, 6);
  EXPECT_EQ(table->getCell(0, 1), "v");
  EXPECT_TRUE(record->isModified());
}

TEST_F(GridInput, ClicksSelectAndShiftClickExtends) {
  clickCell(2, 3);
  EXPECT_EQ(grid->getSelection(), (std::vector<int>{2, 3, 2, 3}));
  // Column 3 is the letter D, and row 2 is shown as 3 because the status text counts rows from 1.
  EXPECT_EQ(record->statusText, "Selection: D3");
  // The cell clicked before stays the fixed corner. From (2, 3) to (0, 1) the selection is
  // reported as 0, 1, 2, 3, with the smaller row and column first whichever way it was extended.
  clickCell(0, 1, FL_SHIFT);
  EXPECT_EQ(grid->getSelection(), (std::vector<int>{0, 1, 2, 3}));
  clickCell(4, 0);
  // Here the corners are mixed: the fixed cell (4, 0) gives the bottom and left edges, the clicked
  // cell (1, 2) the top and right.
  clickCell(1, 2, FL_SHIFT);
  EXPECT_EQ(grid->getSelection(), (std::vector<int>{1, 0, 4, 2}));
}

TEST_F(GridInput, DoubleClickOpensTheEditor) {
  table->setCell("two\nlines", 1, 1);
  clickCell(1, 1, 0, FL_LEFT_MOUSE, true);
  ASSERT_TRUE(grid->isEditing()) << "also for a cell with line breaks";
  EXPECT_EQ(editorText(), "two\nlines");
}

TEST_F(GridInput, AltClickOnARowHeaderFlagsAndUnflags) {
  int x = 0, y = 0;
  rowHeaderCentre(grid, 4, x, y);
  clickAt(record->window, x, y, FL_ALT);
  EXPECT_TRUE(table->isRowFlagged(4));
  // The same click again takes the flag off.
  clickAt(record->window, x, y, FL_ALT);
  EXPECT_FALSE(table->isRowFlagged(4));
  EXPECT_FALSE(record->isModified()) << "flags are not edits";
}

TEST_F(GridInput, ShiftClickOnAColumnHeaderSelectsWholeColumns) {
  // This click sets column 1 as the start. Shift with the header of column 3 then selects columns
  // 1 to 3 over all rows, 0 to 4, not just row 2.
  clickCell(2, 1);
  int x = 0, y = 0;
  columnHeaderCentre(grid, 3, x, y);
  clickAt(record->window, x, y, FL_SHIFT);
  EXPECT_EQ(grid->getSelection(), (std::vector<int>{0, 1, 4, 3}));
}

// Guards against edits slipping into a table that a running sort holds.
TEST_F(GridInput, IgnoresInputWhileTheModelIsBusy) {
  table->setCell("keep", 0, 0);
  select(0, 0);
  {
    // The model counts as busy until the closing brace. In that time the key must not open the
    // editor, BackSpace must not empty the cell and the click must not move the selection from (0,
    // 0).
    ModelBusyScope busy;
    typeText("x");
    key(FL_BackSpace);
    clickCell(2, 2);
  }
  EXPECT_FALSE(grid->isEditing());
  EXPECT_EQ(table->getCell(0, 0), "keep");
  EXPECT_EQ(grid->getSelection(), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(GridInput, IgnoresInputWhileItsInputIsOff) {
  table->setCell("keep", 0, 0);
  select(0, 0);
  // Unlike the busy model, this switch belongs to the one grid, and it stays off until it is set
  // back.
  grid->setInputEnabled(false);
  typeText("x");
  key(FL_BackSpace);
  grid->setInputEnabled(true);
  EXPECT_FALSE(grid->isEditing());
  EXPECT_EQ(table->getCell(0, 0), "keep");
}
