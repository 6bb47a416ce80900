// The grid's mouse and key rules when another event is already waiting:
// updating the status line handles it, and the rules must still act on the
// event they were called for.
#include <gtest/gtest.h>

#include <FL/Fl_Multiline_Input.H>

#include <functional>
#include <string>
#include <vector>

#include "ui/support/focused_grid.h"
#include "ui/support/queued_events.h"
#include "ui/support/saving_test_support.h"

namespace {

class QueuedEvents : public FocusedGrid {
 protected:
  void SetUp() override {
    FocusedGrid::SetUp();
    Fl::check();
  }
  void cellPoint(int row, int col, int& x, int& y) const { cellCentre(grid, row, col, x, y); }
  void rowHeaderPoint(int row, int& x, int& y) const { rowHeaderCentre(grid, row, x, y); }
  void columnHeaderPoint(int col, int& x, int& y) const { columnHeaderCentre(grid, col, x, y); }
  // The cell selected and its inline editor open on it, holding text.
  void editWith(int row, int col, const char* text) {
    grid->setSelection(row, col, row, col);
    grid->startEdit(row, col);
    grid->inlineEditor()->value(text);
  }
};

}  // namespace

TEST_F(QueuedEvents, ShiftClickOnACellExtendsTheSelection) {
  grid->setSelection(1, 0, 1, 0);
  int x = 0, y = 0;
  cellPoint(3, 2, x, y);
  ASSERT_TRUE(clickWithQueuedMotion(record->window, x, y, FL_SHIFT));
  EXPECT_EQ(grid->getSelection(), (std::vector<int>{1, 0, 3, 2}));
}

TEST_F(QueuedEvents, ShiftClickOnAColumnHeaderSelectsWholeColumns) {
  // Guards against the grid's rules reading the event after the status
  // update had handled the next one: Shift, Alt and the release were gone.
  grid->setSelection(2, 1, 2, 1);
  int x = 0, y = 0;
  cellPoint(2, 1, x, y);
  clickAt(record->window, x, y);
  columnHeaderPoint(3, x, y);
  ASSERT_TRUE(clickWithQueuedMotion(record->window, x, y, FL_SHIFT));
  EXPECT_EQ(grid->getSelection(), (std::vector<int>{0, 1, 4, 3}));
}

TEST_F(QueuedEvents, AltClickOnARowHeaderReachesTheFlag) {
  int x = 0, y = 0;
  rowHeaderPoint(2, x, y);
  ASSERT_TRUE(clickWithQueuedMotion(record->window, x, y, FL_ALT));
  EXPECT_TRUE(table->isRowFlagged(2));
  ASSERT_TRUE(clickWithQueuedMotion(record->window, x, y, FL_ALT));
  EXPECT_FALSE(table->isRowFlagged(2));
}

TEST_F(QueuedEvents, RightClickOnAColumnHeaderReachesTheSort) {
  int x = 0, y = 0;
  columnHeaderPoint(1, x, y);
  ScriptedDialogs dialogs({closeBox});
  ASSERT_TRUE(clickWithQueuedMotion(record->window, x, y, 0, FL_RIGHT_MOUSE));
  // The sort asks in a window of its own (or says that it cannot yet).
  EXPECT_EQ(dialogs.seen.size(), 1u) << "the right-click reached the sort";
}

TEST_F(QueuedEvents, DoubleClickOpensTheEditor) {
  table->setCell("text", 1, 2);
  int x = 0, y = 0;
  cellPoint(1, 2, x, y);
  clickAt(record->window, x, y);
  ASSERT_TRUE(clickWithQueuedMotion(record->window, x, y, 0, FL_LEFT_MOUSE, true));
  ASSERT_TRUE(grid->isEditing());
  EXPECT_EQ(grid->editingRow(), 1);
  EXPECT_EQ(grid->editingColumn(), 2);
}

TEST_F(QueuedEvents, ShiftTabAfterStoringAnEditMovesBack) {
  // Storing the open editor marks the window modified, which processes
  // events: the Shift of Shift+Tab must be the one of this key press.
  editWith(1, 2, "changed");
  int x = 0, y = 0;
  cellPoint(1, 2, x, y);
  ASSERT_TRUE(queuePointerMotion(record->window, x, y));
  pressKey(record->window, FL_Tab, FL_SHIFT);
  EXPECT_EQ(table->getCell(1, 2), "changed");
  EXPECT_EQ(grid->getSelection(), (std::vector<int>{1, 1, 1, 1}));
}

TEST_F(QueuedEvents, TypingOverAnOpenEditorStartsWithTheTypedCharacter) {
  editWith(0, 0, "first");
  int x = 0, y = 0;
  cellPoint(3, 3, x, y);
  clickAt(record->window, x, y);
  ASSERT_TRUE(queuePointerMotion(record->window, x, y));
  pressKey(record->window, 'q', 0, "q");
  EXPECT_EQ(table->getCell(0, 0), "first");
  ASSERT_TRUE(grid->isEditing());
  EXPECT_EQ(grid->inlineEditor()->value(), std::string("q"));
}

TEST_F(QueuedEvents, AQuickAltClickFlagsTheRowOnce) {
  // Guards against the release of a quick click being handled inside the
  // press, while the status line was updated: the toolkit table had not yet
  // taken the press in, dropped the release, and the flag never came.
  int x = 0, y = 0;
  rowHeaderPoint(3, x, y);
  ASSERT_TRUE(clickWithQueuedRelease(record->window, x, y, FL_ALT));
  EXPECT_TRUE(table->isRowFlagged(3));
  ASSERT_TRUE(clickWithQueuedRelease(record->window, x, y, FL_ALT));
  EXPECT_FALSE(table->isRowFlagged(3));
}

TEST_F(QueuedEvents, AQuickShiftClickOnAColumnHeaderSelectsTheColumns) {
  int x = 0, y = 0;
  cellPoint(1, 0, x, y);
  clickAt(record->window, x, y);
  columnHeaderPoint(2, x, y);
  ASSERT_TRUE(clickWithQueuedRelease(record->window, x, y, FL_SHIFT));
  EXPECT_EQ(grid->getSelection(), (std::vector<int>{0, 0, 4, 2}));
}

TEST_F(QueuedEvents, AQuickRightClickOnAColumnHeaderReachesTheSort) {
  int x = 0, y = 0;
  columnHeaderPoint(2, x, y);
  ScriptedDialogs dialogs({closeBox});
  ASSERT_TRUE(clickWithQueuedRelease(record->window, x, y, 0, FL_RIGHT_MOUSE));
  EXPECT_EQ(dialogs.seen.size(), 1u);
}

TEST_F(QueuedEvents, AClickAndTypingWaitingBehindEnterGoToTheNextCell) {
  // Guards against losing what the user typed into the next cell while Enter
  // was still storing the last one: storing marks the window modified, which
  // handles the waiting click and keys, and the editor they had opened was
  // closed as storing went on (the first cell was stored twice as well).
  grid->setSelection(0, 0, 0, 0);
  pressKey(record->window, '3', 0, "3");
  ASSERT_TRUE(grid->isEditing());
  int x = 0, y = 0;
  cellPoint(1, 0, x, y);
  ASSERT_TRUE(queueClick(record->window, x, y));
  ASSERT_TRUE(queueKeyStroke(record->window, XK_1));
  pressKey(record->window, FL_Enter);
  Fl::check();
  EXPECT_EQ(table->getCell(0, 0), "3");
  EXPECT_EQ(record->undoHistory.size(), 1u) << "one edit, one undo entry";
  ASSERT_TRUE(grid->isEditing()) << "the typed key opened the next cell";
  EXPECT_EQ(grid->editingRow(), 1);
  EXPECT_EQ(grid->editingColumn(), 0);
  EXPECT_EQ(grid->inlineEditor()->value(), std::string("1"));
}

TEST_F(QueuedEvents, AQuickClickBesideTheEditorStoresItAndSelectsTheCell) {
  // Storing the editor's text marks the window modified, which handles the
  // waiting release before the press has reached the toolkit table.
  editWith(0, 0, "first");
  int x = 0, y = 0;
  cellPoint(3, 2, x, y);
  ASSERT_TRUE(clickWithQueuedRelease(record->window, x, y));
  EXPECT_EQ(table->getCell(0, 0), "first");
  EXPECT_FALSE(grid->isEditing());
  EXPECT_EQ(grid->getSelection(), (std::vector<int>{3, 2, 3, 2}));
  EXPECT_EQ(record->statusText, "Selection: C4");
  EXPECT_EQ(Fl::pushed(), nullptr) << "the release reached the toolkit";
}

TEST_F(QueuedEvents, AClickBesideTheEditorSelectsTheClickedCellWhileThePointerMovesOn) {
  // The pointer motion waiting behind the press is handled while the text
  // is stored: the press must still select the cell it was made on.
  editWith(0, 0, "first");
  int x = 0, y = 0, laterX = 0, laterY = 0;
  cellPoint(3, 2, x, y);
  cellPoint(1, 3, laterX, laterY);
  ASSERT_TRUE(queuePointerMotion(record->window, laterX, laterY));
  clickAt(record->window, x, y);
  EXPECT_EQ(table->getCell(0, 0), "first");
  EXPECT_EQ(grid->getSelection(), (std::vector<int>{3, 2, 3, 2}));
}
