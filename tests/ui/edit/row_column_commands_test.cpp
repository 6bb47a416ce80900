// gtest first: toolkit headers pull in X11 macros (None, Bool).
#include <gtest/gtest.h>

#include <FL/Fl_Multiline_Input.H>

#include <functional>
#include <string>
#include <vector>

#include "ui/edit/row_column_commands.h"
#include "ui/edit/undo_history.h"
#include "ui/support/table_command_support.h"

namespace {

// Takes the rows by value, so the caller's copy from before the command stays as it was. at may
// equal the width of the rows, which appends the column: at 5 in rows of 5 cells.
Cells withEmptyColumn(Cells rows, int at) {
  for (auto& row : rows) row.insert(row.begin() + at, "");
  return rows;
}

// The new row takes its width from the first one, so rows must not be empty.
Cells withEmptyRow(Cells rows, int at) {
  rows.insert(rows.begin() + at, std::vector<std::string>(rows[0].size(), ""));
  return rows;
}

// last belongs to the range, and erase stops before its end, hence the + 1: first 2 and last 4
// remove three columns.
Cells withoutColumns(Cells rows, int first, int last) {
  for (auto& row : rows) row.erase(row.begin() + first, row.begin() + last + 1);
  return rows;
}

Cells withoutRows(Cells rows, int first, int last) {
  rows.erase(rows.begin() + first, rows.begin() + last + 1);
  return rows;
}

// An answer that first looks at the document while the question is open.
DialogAnswer lookingFirst(std::function<void()> look, DialogAnswer answer) {
  // The returned answer holds its own copies of both functions, but what look itself captured by
  // reference must still exist when the dialog opens.
  return [look, answer](Fl_Window* dialog) {
    look();
    answer(dialog);
  };
}

// Checks what every recorded command leaves: the grid follows the table,
// the window is modified and holds a document, one undo entry with the
// description; and that Undo brings the document back as it was.
void expectRecordedAndUndone(CsvWindow& record, const DocumentState& before, const std::string& undoText,
                             const std::string& name) {
  EXPECT_EQ(record.grid->rows(), record.table->rowCount()) << name;
  EXPECT_EQ(record.grid->cols(), record.table->columnCount()) << name;
  EXPECT_TRUE(record.isModified()) << name;
  EXPECT_TRUE(record.hasContent()) << name;
  // A failed ASSERT leaves this helper and not the calling test. It stands before the lines that
  // read the newest entry and apply it, which need one to be there.
  ASSERT_EQ(record.undoHistory.size(), 1u) << name;
  EXPECT_EQ(newestUndo(record), undoText) << name;
  // The callback is given no window, so record has to be the current one. The history holds one
  // entry here, so this single step must lead back to the state taken before the command.
  undoCB(nullptr, nullptr);
  EXPECT_EQ(stateOf(record), before) << name << ": undo";
  EXPECT_FALSE(record.isModified()) << name << ": undo";
}

}  // namespace

TEST(RowColumnCommands, InsertionsAddAnEmptyRowOrColumnBesideTheSelection) {
  struct Case {
    const char* name;
    bool header;
    // First row, first column, last row, last column, both ends included. Rows are counted below
    // the header row when there is one.
    std::vector<int> selection;
    // Flagged rows in the order they were flagged, which the commands keep: flags 3, 1 become 4, 1
    // and not 1, 4.
    std::vector<int> flags;
    std::function<void()> run;
    std::function<Cells(const Cells&)> expected;  // over every row, header names first
    std::vector<int> selectionAfter;
    std::vector<int> flagsAfter;
    const char* undo;
  };
  // What lies at or behind the insertion moves by one, what lies before it stays. A column left of
  // columns 3 to 4 makes the selection 4 to 5, while one to the right of columns 2 to 3 leaves it
  // alone. Flags follow the same rule: a row put in at 2 turns flag 3 into 4 and leaves flag 1.
  const std::vector<Case> cases = {
      {"column left of a selection from column 3",
       false,
       {1, 3, 2, 4},
       {},
       [] { addColumn(true); },
       [](const Cells& r) { return withEmptyColumn(r, 3); },
       {1, 4, 2, 5},
       {},
       "Add column"},
      {"column right of a selection ending at column 3",
       false,
       {1, 2, 2, 3},
       {},
       [] { addColumn(false); },
       [](const Cells& r) { return withEmptyColumn(r, 4); },
       {1, 2, 2, 3},
       {},
       "Add column"},
      {"column left of column 0 under a header row",
       true,
       {0, 0, 0, 0},
       {},
       [] { addColumn(true); },
       [](const Cells& r) { return withEmptyColumn(r, 0); },
       {0, 1, 0, 1},
       {},
       "Add column"},
      {"row above rows 2 to 3 moves the later flags",
       false,
       {2, 1, 3, 1},
       {3, 1},
       [] { addRow(true); },
       [](const Cells& r) { return withEmptyRow(r, 2); },
       {3, 1, 4, 1},
       {4, 1},
       "Add row"},
      {"row below rows 2 to 3",
       false,
       {2, 1, 3, 1},
       {3},
       [] { addRow(false); },
       [](const Cells& r) { return withEmptyRow(r, 4); },
       {2, 1, 3, 1},
       {3},
       "Add row"},
      {"row below the last row",
       false,
       {3, 0, 3, 0},
       {},
       [] { addRow(false); },
       [](const Cells& r) { return withEmptyRow(r, 4); },
       {3, 0, 3, 0},
       {},
       "Add row"},
  };
  for (const Case& c : cases) {
    TestWindows opened;
    CsvWindow& record = documentWith(opened, numberedRows(4, 5), c.selection, c.flags, c.header);
    // Taken before the command runs, as it serves twice: as the source of the expected cells and
    // as the state that Undo must restore.
    const DocumentState before = stateOf(record);
    c.run();
    // With a header row the names are the first of these rows, so the new column is expected to
    // have an empty name as well.
    EXPECT_EQ(tableRows(*record.table), c.expected(before.rows)) << c.name;
    EXPECT_EQ(record.grid->getSelection(), c.selectionAfter) << c.name;
    EXPECT_EQ(flaggedRowsOf(*record.table), c.flagsAfter) << c.name;
    EXPECT_EQ(record.table->hasHeaderRow(), c.header) << c.name;
    expectRecordedAndUndone(record, before, c.undo, c.name);
  }
}

TEST(RowColumnCommands, DeletionsShowTheRowsOrColumnsAskAndDeleteOnYes) {
  struct Case {
    const char* name;
    bool rows;
    std::vector<int> selection;
    std::vector<int> flags;
    DialogAnswer answer;
    bool deletes;
    const char* question;
    // After a deletion the selection is one row or column wide: the one before the deleted range,
    // or index 0 when the range began there. Columns 2 to 4 leave column 1 selected, columns 0 to
    // 1 leave column 0.
    std::vector<int> selectionAfter;
    // Flags on deleted rows go and later ones move up by the number of rows deleted. With rows 1
    // to 2 gone, flags 5, 3, 1 become 3, 1: row 5 is now 3, row 3 is now 1, and the old flag 1 is
    // dropped.
    std::vector<int> flagsAfter;
  };
  const std::vector<Case> cases = {
      {"columns 2 to 4, Yes",
       false,
       {1, 2, 3, 4},
       {},
       press("Yes"),
       true,
       "Really delete 3 column(s)?",
       {1, 1, 3, 1},
       {}},
      {"columns from column 0, Enter",
       false,
       {0, 0, 5, 1},
       {},
       pressEnter,
       true,
       "Really delete 2 column(s)?",
       {0, 0, 5, 0},
       {}},
      {"rows 1 to 2 with flags, Yes",
       true,
       {1, 1, 2, 3},
       {5, 3, 1},
       press("Yes"),
       true,
       "Really delete 2 row(s)?",
       {0, 1, 0, 3},
       {3, 1}},
      {"row 0, Enter", true, {0, 2, 0, 2}, {0, 4}, pressEnter, true, "Really delete 1 row(s)?", {0, 2, 0, 2}, {3}},
      {"columns, No", false, {1, 2, 3, 4}, {}, press("No"), false, "Really delete 3 column(s)?", {1, 2, 3, 4}, {}},
      {"rows, close box", true, {1, 1, 2, 3}, {1}, closeBox, false, "Really delete 2 row(s)?", {1, 1, 2, 3}, {1}},
  };
  for (const Case& c : cases) {
    TestWindows opened;
    CsvWindow& record = documentWith(opened, numberedRows(6, 6), c.selection, c.flags);
    // A remembered match names a row and a column, which mean another cell after a deletion. It
    // must be reset to -1, -1 then, and stay at 3, 3 when the question is declined.
    record.setLastMatch(3, 3);
    const DocumentState before = stateOf(record);
    // The selection lists rows at positions 0 and 2 and columns at 1 and 3; the command decides
    // which pair is the range.
    const int first = c.rows ? c.selection[0] : c.selection[1];
    const int last = c.rows ? c.selection[2] : c.selection[3];
    bool previewRight = false;
    // Runs from inside the scripted answer, since the preview is there only while the question is
    // open. It captures by reference, and the locals it uses live until the dialog is closed.
    auto lookAtPreview = [&] {
      // The neighbour before the range must not be marked. A range starting at 0 has none, so the
      // one behind the range is checked twice instead: for columns 0 to 1 that is column 2.
      const int beforeFirst = first - 1 >= 0 ? first - 1 : last + 1;
      auto drawn = [&](int index) {
        return c.rows ? drawnForDeletion(*record.grid, index, 0) : drawnForDeletion(*record.grid, 0, index);
      };
      // Checks both ends of the range and the neighbours outside it, so a preview that is one row
      // or column too wide or too narrow fails.
      previewRight = drawn(first) && drawn(last) && !drawn(beforeFirst) && !drawn(last + 1);
    };
    std::vector<SeenDialog> seen;
    {
      ScriptedDialogs dialogs({lookingFirst(lookAtPreview, c.answer)});
      c.rows ? deleteRows() : deleteColumns();
      // dialogs ends with this block, so what it saw is copied out for the checks below.
      seen = dialogs.seen;
    }
    ASSERT_EQ(seen.size(), 1u) << c.name;
    EXPECT_EQ(seen[0].title, "Confirmation") << c.name;
    EXPECT_EQ(seen[0].text, c.question) << c.name;
    EXPECT_TRUE(previewRight) << c.name << ": the doomed rows or columns were not drawn for deletion";
    // The cell at row first and column first lies in the range whether rows or columns were
    // chosen, so one call covers both commands.
    EXPECT_FALSE(drawnForDeletion(*record.grid, first, first)) << c.name << ": the preview stayed";
    EXPECT_EQ(record.grid->getSelection(), c.selectionAfter) << c.name;
    EXPECT_EQ(flaggedRowsOf(*record.table), c.flagsAfter) << c.name;
    EXPECT_EQ(app.lastMatch(), c.deletes ? std::make_pair(-1, -1) : std::make_pair(3, 3)) << c.name;
    if (!c.deletes) {
      EXPECT_EQ(stateOf(record), before) << c.name;
      EXPECT_FALSE(record.canUndo()) << c.name;
      EXPECT_FALSE(record.isModified()) << c.name;
      // A declined deletion recorded nothing, so the checks of the recorded entry and its undo do
      // not apply.
      continue;
    }
    EXPECT_EQ(tableRows(*record.table),
              c.rows ? withoutRows(before.rows, first, last) : withoutColumns(before.rows, first, last))
        << c.name;
    expectRecordedAndUndone(record, before, c.rows ? "Delete row(s)" : "Delete column(s)", c.name);
  }
}

TEST(RowColumnCommands, ColumnDeletionTakesTheHeaderNamesAndUndoBringsThemBack) {
  TestWindows opened;
  Cells rows = numberedRows(4, 4);
  rows[0] = {"id", "name", "city", "note"};
  // The selection covers columns 1 and 2, so "name" and "city" go and "note" moves from column 3
  // to 1.
  CsvWindow& record = documentWith(opened, rows, {0, 1, 1, 2}, {}, true);
  const DocumentState before = stateOf(record);
  {
    ScriptedDialogs dialogs({press("Yes")});
    deleteColumns();
  }
  EXPECT_EQ(record.table->headerNames, (std::vector<std::string>{"id", "note"}));
  // Row 0 of the table is the line under the names, the second of rows. Its fourth text, r1c3, now
  // stands in column 1.
  EXPECT_EQ(record.table->getCell(0, 1), "r1c3");
  expectRecordedAndUndone(record, before, "Delete column(s)", "header row");
  EXPECT_EQ(record.table->getHeaderName(2), "city");
}

TEST(RowColumnCommands, DeletionsThatCannotBeDoneAreToldBeforeAnyQuestion) {
  // Guards against asking about (and recording) a deletion of every row or
  // column, which the table refuses.
  struct Case {
    const char* name;
    int rows;
    bool deleteRowsCommand;
    std::vector<int> selection;
    std::string notice;
  };
  // The tables have 6 columns, 0 to 5, so column 6 is outside, as are rows 4 to 5 of 4 rows. In
  // the "every" cases the selection spans the full range in one direction only: columns 0 to 5 of
  // rows 1 to 2 already mean every column.
  const std::vector<Case> cases = {
      {"columns outside the table", 4, false, {0, 6, 0, 6}, "No columns selected to delete!"},
      {"rows outside the table", 4, true, {4, 0, 5, 0}, "No rows selected to delete!"},
      {"no selection", 4, true, {-1, -1, -1, -1}, "No rows selected to delete!"},
      {"every column",
       4,
       false,
       {1, 0, 2, 5},
       "A table keeps at least one column, so not every column can be deleted."},
      {"every row", 4, true, {0, 2, 3, 2}, "A table keeps at least one row, so not every row can be deleted."},
      {"the one row of a table",
       1,
       true,
       {0, 0, 0, 0},
       "A table keeps at least one row, so not every row can be deleted."},
  };
  for (const Case& c : cases) {
    TestWindows opened;
    CsvWindow& record = documentWith(opened, numberedRows(c.rows, 6), c.selection);
    const DocumentState before = stateOf(record);
    bool previewShown = false;
    // Cell 0, 0 belongs to the range in each case that selects every row or column, so a preview
    // drawn before the refusal would show there.
    auto lookAtPreview = [&] { previewShown = drawnForDeletion(*record.grid, 0, 0); };
    std::vector<SeenDialog> seen;
    {
      ScriptedDialogs dialogs({lookingFirst(lookAtPreview, press("OK"))});
      c.deleteRowsCommand ? deleteRows() : deleteColumns();
      seen = dialogs.seen;
    }
    // One dialog and no more: the notice takes the place of the question and is not followed by
    // it.
    ASSERT_EQ(seen.size(), 1u) << c.name;
    EXPECT_EQ(seen[0].title, "Info") << c.name;
    EXPECT_EQ(seen[0].text, c.notice) << c.name;
    EXPECT_FALSE(previewShown) << c.name;
    EXPECT_EQ(stateOf(record), before) << c.name;
    EXPECT_FALSE(record.canUndo()) << c.name;
    EXPECT_FALSE(record.isModified()) << c.name;
  }
}

TEST(RowColumnCommands, MovingColumnsTakesCellsNamesAndSelectionAlong) {
  struct Case {
    const char* name;
    std::vector<int> selection;
    bool right;
    std::vector<std::string> namesAfter;  // empty: nothing moves
    std::vector<int> selectionAfter;
  };
  // The block changes places with its one neighbour: b and c moved right past d give a, d, b, c,
  // and the selection goes from columns 1 to 2 to columns 2 to 3. At the edge there is no
  // neighbour, and the command leaves everything alone.
  const std::vector<Case> cases = {
      {"block 1 to 2 right", {0, 1, 1, 2}, true, {"a", "d", "b", "c"}, {0, 2, 1, 3}},
      {"block 1 to 2 left", {0, 1, 1, 2}, false, {"b", "c", "a", "d"}, {0, 0, 1, 1}},
      {"column 0 left", {1, 0, 1, 0}, false, {}, {1, 0, 1, 0}},
      {"last column right", {0, 2, 0, 3}, true, {}, {0, 2, 0, 3}},
  };
  for (const Case& c : cases) {
    TestWindows opened;
    // Each cell carries the name of its column, so cells that did not travel with their name can
    // be told apart.
    Cells rows = {{"a", "b", "c", "d"}, {"a1", "b1", "c1", "d1"}, {"a2", "b2", "c2", "d2"}};
    CsvWindow& record = documentWith(opened, rows, c.selection, {}, true);
    const DocumentState before = stateOf(record);
    moveColumns(c.right);
    EXPECT_EQ(record.grid->getSelection(), c.selectionAfter) << c.name;
    if (c.namesAfter.empty()) {
      EXPECT_EQ(stateOf(record), before) << c.name;
      EXPECT_FALSE(record.canUndo()) << c.name << ": a move at the edge records nothing";
      EXPECT_FALSE(record.isModified()) << c.name;
      continue;
    }
    EXPECT_EQ(record.table->headerNames, c.namesAfter) << c.name;
    // Row 1 is the second line under the names, whose texts end in 2. After the move right, column
    // 1 is named d and must hold d2.
    for (size_t col = 0; col < c.namesAfter.size(); ++col) {
      EXPECT_EQ(record.table->getCell(1, static_cast<int>(col)), c.namesAfter[col] + "2") << c.name;
    }
    expectRecordedAndUndone(record, before, "Move column(s)", c.name);
  }
}

TEST(RowColumnCommands, MenuShortcutsMoveColumns) {
  TestWindows opened;
  CsvWindow& record = documentWith(opened, numberedRows(2, 3), {0, 1, 0, 1});
  // Column 1 goes to place 2 and the selection goes with it. The two presses of K that follow
  // therefore carry the same column back past 1 to 0; had the selection stayed behind, they would
  // move another column.
  pressKey(record.window, 'l', FL_CTRL | FL_ALT, "l");
  EXPECT_EQ(record.table->getCell(0, 2), "r0c1") << "Ctrl+Alt+L moves right";
  pressKey(record.window, 'k', FL_CTRL | FL_ALT, "k");
  pressKey(record.window, 'k', FL_CTRL | FL_ALT, "k");
  EXPECT_EQ(record.table->getCell(0, 0), "r0c1") << "Ctrl+Alt+K moves left";
  // One entry for each key press, so repeated moves are not merged into one step.
  EXPECT_EQ(record.undoHistory.size(), 3u);
}

TEST(RowColumnCommands, ToolbarButtonsRunTheirCommands) {
  struct Case {
    const char* tooltip;
    // Empty for the insertions, which ask nothing; a deletion needs its one Yes.
    std::vector<DialogAnswer> answers;
    int rows;
    int columns;
    const char* undo;
  };
  const std::vector<Case> cases = {
      {"Add Column Left", {}, 3, 4, "Add column"},
      {"Add Column Right", {}, 3, 4, "Add column"},
      {"Add Row Above", {}, 4, 3, "Add row"},
      {"Add Row Below", {}, 4, 3, "Add row"},
      {"Delete Column(s)", {press("Yes")}, 3, 2, "Delete column(s)"},
      {"Delete Row(s)", {press("Yes")}, 2, 3, "Delete row(s)"},
  };
  for (const Case& c : cases) {
    TestWindows opened;
    CsvWindow& record = documentWith(opened, numberedRows(3, 3), {1, 1, 1, 1});
    Fl_Widget* button = nullptr;
    // The buttons are found by tooltip, as a user would tell them apart. Toolbar children without
    // a tooltip are passed over, since a std::string must not be made from a null pointer.
    for (int i = 0; i < record.toolbar->children(); ++i) {
      const char* tip = record.toolbar->child(i)->tooltip();
      if (tip && std::string(tip) == c.tooltip) button = record.toolbar->child(i);
    }
    // Ends the test when no button matched, because the callback below is called through this
    // pointer.
    ASSERT_NE(button, nullptr) << c.tooltip;
    ScriptedDialogs dialogs(c.answers);
    button->do_callback();
    EXPECT_TRUE(dialogs.allAnswered()) << c.tooltip;
    EXPECT_EQ(record.table->rowCount(), c.rows) << c.tooltip;
    EXPECT_EQ(record.table->columnCount(), c.columns) << c.tooltip;
    EXPECT_EQ(newestUndo(record), c.undo) << c.tooltip;
  }
}

TEST(RowColumnCommands, TextOfAnOpenEditorStaysWithItsCellThroughAShapeChange) {
  // Guards against the editor, still open over a cell, storing its text into
  // whatever cell took that cell's row and column after an insertion.
  TestWindows opened;
  CsvWindow& record = documentWith(opened, numberedRows(3, 3), {1, 1, 1, 1});
  record.grid->startEdit(1, 1);
  // The text is only in the editor so far; it reaches the table when the editor is committed.
  record.grid->inlineEditor()->value("typed");
  addColumn(true);
  record.grid->commitEdit(true);  // Enter in an editor that would still be open
  // The new column took place 1, so the edited cell is now in column 2 and the cell at the
  // editor's old place is empty.
  EXPECT_EQ(record.table->getCell(1, 2), "typed");
  EXPECT_EQ(record.table->getCell(1, 1), "");
  // The edit stands before the insertion in the history, so the text was stored while its cell
  // still had the old column. Undo then takes back the insertion first and the text second.
  ASSERT_EQ(record.undoHistory.size(), 2u);
  EXPECT_EQ(record.undoHistory[0].description(), "Edit cell");
  EXPECT_EQ(record.undoHistory[1].description(), "Add column");
}

TEST(RowColumnCommands, LargeTablesGetTheProcessingWindow) {
  const std::vector<LongCommand> commands = {
      {"insert column", [] { addColumn(false); }, {}, "Adding column ..."},
      {"insert row", [] { addRow(true); }, {}, "Adding row ..."},
      {"move columns", [] { moveColumns(true); }, {}, "Moving column(s) ..."},
      {"delete columns", deleteColumns, {press("Yes")}, "Deleting column(s) ..."},
      {"delete rows", deleteRows, {press("Yes")}, "Deleting row(s) ..."},
  };
  // 10000 rows is the largest table expected to run without the window, 10001 the smallest with
  // it.
  for (const int rows : {10000, 10001}) {
    for (const LongCommand& command : commands) {
      TestWindows opened;
      // Row 2 and column 0 suit every command in the list: column 0 has neighbours to its right,
      // so the move does happen, and two columns and all other rows remain after a deletion.
      CsvWindow& record = documentWith(opened, numberedRows(rows, 3), {2, 0, 2, 0});
      expectLongOperation(record, command, rows > 10000, command.name + std::string(" on ") + std::to_string(rows));
      EXPECT_TRUE(record.canUndo()) << command.name;
    }
  }
}
