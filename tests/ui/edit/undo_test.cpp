// gtest first: toolkit headers pull in X11 macros (None, Bool).
#include <gtest/gtest.h>

#include <FL/Fl_Light_Button.H>

#include <string>
#include <vector>

#include "table/file_test_helpers.h"
#include "ui/document/csv_menu.h"
#include "ui/edit/undo_history.h"
#include "ui/support/saving_test_support.h"
#include "ui/view/header_row_switch.h"

namespace {

void disableUndoAnswering(const DialogAnswer& answer) {
  // The answer has to be in place before the callback runs, because the question is opened and
  // answered within that call.
  ScriptedDialogs dialogs({answer});
  disableUndoCB(nullptr, nullptr);
}

// Runs one step of a mark sequence on the current window and returns "*"
// when the window is marked modified afterwards, "-" when it is not.
std::string runStep(CsvWindow& record, const std::string& step, int& edits) {
  if (step == "edit") {
    // The counter belongs to the caller and goes on over the whole sequence, so each edit brings a
    // new text and goes to another cell: 0, 0, then 1, 1, then 2, 2. As 5 and 4 share no factor, a
    // cell comes up again only after 20 edits.
    editCellText(record, edits % 5, edits % 4, "edit " + std::to_string(edits));
    ++edits;
  } else if (step == "save") {
    // Saves the current window, so record has to be that one, and it needs a path to write to.
    EXPECT_TRUE(app.saveFile(app.currentWindowIndex(), false, 0, false));
  } else if (step == "undo") {
    undoCB(nullptr, nullptr);
  } else if (step == "off") {
    disableUndoAnswering(press("Yes"));
  } else if (step == "on") {
    enableUndoCB(nullptr, nullptr);
  }
  return record.isModified() ? "*" : "-";
}

}  // namespace

TEST(UndoHistory, ModifiedMarkFollowsTheSavedState) {
  struct Case {
    const char* name;
    std::vector<std::string> steps;
    std::string marks;  // after each step
  };
  // The mark tells whether the table differs from the last save, not whether there is something to
  // undo. In the second case the two undos after the first save lead away from the saved text and
  // so keep the "*". After the second save one edit and its undo lead back to it, giving "-".
  // Where undo was switched off over an unsaved change, no later undo can reach the saved state,
  // and the mark stays.
  const std::vector<Case> cases = {
      {"a new window edited and undone", {"edit", "undo"}, "*-"},
      {"undo past the save and back to an empty history",
       {"edit", "edit", "save", "undo", "undo", "edit", "save", "edit", "undo"},
       "**-***-*-"},
      {"a save that found an empty history", {"edit", "save", "undo", "save", "edit", "undo"}, "*-*-*-"},
      // Guards against undo clearing the mark of a change that switching undo off dropped.
      {"an unsaved change dropped by switching undo off", {"edit", "off", "on", "edit", "undo"}, "*****"},
      {"undo switched off while saved", {"edit", "save", "off", "on", "edit", "undo"}, "*---*-"},
      {"a change while undo was off", {"off", "edit", "on", "edit", "undo"}, "-****"},
  };
  for (const Case& c : cases) {
    TestWindows opened;
    ScratchFolder folder;
    CsvWindow& record = opened.open();
    // Gives the save steps a file in the scratch folder.
    record.setPath(folder.file("marks.csv"));
    record.setTitle("marks.csv");
    int edits = 0;
    std::string marks;
    for (const std::string& step : c.steps) marks += runStep(record, step, edits);
    EXPECT_EQ(marks, c.marks) << c.name;
    // The label shows the mark to the user, so it has to agree with the flag after the last step.
    EXPECT_EQ(std::string(record.window->label()), record.isModified() ? "marks.csv *" : "marks.csv") << c.name;
  }
}

TEST(UndoHistory, UndoingCellEditsBringsTheirTextsBackNewestFirst) {
  TestWindows opened;
  CsvWindow& record = opened.open();
  fillTable(record, numberedRows(5, 4));
  editCellText(record, 3, 2, "first");
  editCellText(record, 3, 2, "second");
  editCellText(record, 0, 0, "third");
  undoCB(nullptr, nullptr);
  EXPECT_EQ(record.table->getCell(0, 0), "r0c0");
  // Both edits of cell 3, 2 are entries of their own: the cell still holds the later text here and
  // goes back one text at a time.
  EXPECT_EQ(record.table->getCell(3, 2), "second");
  undoCB(nullptr, nullptr);
  EXPECT_EQ(record.table->getCell(3, 2), "first");
  undoCB(nullptr, nullptr);
  EXPECT_FALSE(record.canUndo());
  undoCB(nullptr, nullptr);  // an empty history does nothing
  EXPECT_EQ(tableRows(*record.table), numberedRows(5, 4));
}

TEST(UndoHistory, SnapshotRestoresTheWholeTableAndItsView) {
  for (const bool withHeader : {false, true}) {
    SCOPED_TRACE(withHeader ? "with header row" : "without header row");
    TestWindows opened;
    CsvWindow& record = opened.open();
    fillTable(record, numberedRows(6, 3));
    // Done before the flags and the selection are set, as the switch changes which row a number
    // stands for.
    if (withHeader) switchHeaderRow(record);
    record.table->setRowFlag(1, true);
    record.table->setRowFlag(3, true);
    record.grid->setSelection(1, 1, 2, 2);
    const auto rowsBefore = tableRows(*record.table);
    const auto namesBefore = record.table->headerNames;
    const auto flagsBefore = record.table->flaggedRows;
    const int gridRowsBefore = record.grid->rows();

    // After this snapshot the columns, rows, flags, header setting and selection are all changed,
    // so a part that undo failed to restore would differ below.
    record.pushTableUndo("Add column");
    record.table->addColumn(0, true);
    record.table->deleteRows(0, 1);
    record.table->setRowFlag(0, true);
    record.updateGridSize();
    switchHeaderRow(record);
    record.grid->setSelection(0, 0, 0, 0);

    undoCB(nullptr, nullptr);
    EXPECT_EQ(tableRows(*record.table), rowsBefore);
    EXPECT_EQ(record.table->columnCount(), 3);
    EXPECT_EQ(record.grid->cols(), 3);
    EXPECT_EQ(record.grid->rows(), gridRowsBefore);
    EXPECT_EQ(record.table->headerNames, namesBefore);
    EXPECT_EQ(record.table->hasHeaderRow(), withHeader);
    // The button is checked apart from the table, as it could keep showing the setting from before
    // the undo.
    EXPECT_EQ(record.headerButton->value() != 0, withHeader);
    EXPECT_EQ(record.table->flaggedRows, flagsBefore);
    EXPECT_EQ(record.grid->getSelection(), (std::vector<int>{1, 1, 2, 2}));
  }
}

TEST(UndoHistory, CellEditUnderAnotherHeaderSettingSwitchesBackFirst) {
  for (const bool headerAtEdit : {false, true}) {
    SCOPED_TRACE(headerAtEdit ? "edited with a header row" : "edited without a header row");
    TestWindows opened;
    CsvWindow& record = opened.open();
    fillTable(record, numberedRows(4, 2));
    if (headerAtEdit) switchHeaderRow(record);
    const int row = headerAtEdit ? 1 : 2;  // file row 2 either way
    editCellText(record, row, 1, "changed");
    switchHeaderRow(record);
    ASSERT_NE(record.table->hasHeaderRow(), headerAtEdit);

    undoCB(nullptr, nullptr);
    EXPECT_EQ(record.table->hasHeaderRow(), headerAtEdit);
    EXPECT_EQ(record.headerButton->value() != 0, headerAtEdit);
    EXPECT_EQ(record.table->getCell(row, 1), "r2c1");
    // Compares the whole table, so an old text written to a second place would be noticed too.
    EXPECT_EQ(tableRows(*record.table), numberedRows(4, 2));
  }
}

TEST(UndoHistory, DisableUndoAsksAndEmptiesTheHistoryOnlyOnYes) {
  struct Case {
    const char* name;
    DialogAnswer answer;
    bool disabled;
  };
  const std::vector<Case> cases = {
      {"Yes", press("Yes"), true},
      {"Enter", pressEnter, true},
      {"No", press("No"), false},
      {"close box", closeBox, false},
  };
  for (const Case& c : cases) {
    TestWindows opened;
    CsvWindow& record = opened.open();
    editCellText(record, 0, 0, "kept");
    std::vector<SeenDialog> seen;
    {
      ScriptedDialogs dialogs({c.answer});
      disableUndoCB(nullptr, nullptr);
      seen = dialogs.seen;
    }
    ASSERT_EQ(seen.size(), 1u) << c.name;
    EXPECT_EQ(seen[0].title, "Confirmation") << c.name;
    EXPECT_NE(seen[0].text.find("Do you really want to disable Undo functionality?"), std::string::npos) << c.name;
    EXPECT_EQ(record.isUndoDisabled(), c.disabled) << c.name;
    // The edit above left one entry. It has to be gone after Yes and still be there after No or
    // the close box.
    EXPECT_EQ(record.canUndo(), !c.disabled) << c.name;
    CsvMenu* bar = record.menu();
    const Fl_Menu_Item* undoItem = itemAt(bar, "&Edit/&Undo");
    ASSERT_NE(undoItem, nullptr) << c.name;
    // While undo is off its menu entry stays in the menu but is inactive, and the entry for
    // enabling appears.
    EXPECT_EQ(undoItem->active() == 0, c.disabled) << c.name;
    EXPECT_EQ(itemAt(bar, "&Edit/&Enable Undo") != nullptr, c.disabled) << c.name;

    editCellText(record, 1, 1, "later");
    EXPECT_TRUE(record.isModified()) << c.name;
    // Two entries when undo stayed on: "kept" from before the question and "later" from after it.
    EXPECT_EQ(record.undoHistory.size(), c.disabled ? 0u : 2u) << c.name << ": nothing is recorded while off";
  }
}

TEST(UndoHistory, EnableUndoRecordsAgainFromAnEmptyHistory) {
  TestWindows opened;
  CsvWindow& record = opened.open();
  disableUndoAnswering(press("Yes"));
  editCellText(record, 0, 0, "unrecorded");
  enableUndoCB(nullptr, nullptr);
  EXPECT_FALSE(record.isUndoDisabled());
  EXPECT_NE(itemAt(record.menu(), "&Edit/&Disable Undo ..."), nullptr);
  // The edit made while undo was off must not turn up as an entry once undo is on again.
  EXPECT_FALSE(record.canUndo());
  editCellText(record, 1, 0, "recorded");
  undoCB(nullptr, nullptr);
  EXPECT_EQ(record.table->getCell(1, 0), "");
  EXPECT_EQ(record.table->getCell(0, 0), "unrecorded");
  // Undo took back only the recorded edit. "unrecorded" is still in the table and was not saved,
  // so the window remains modified.
  EXPECT_TRUE(record.isModified());
}

TEST(UndoHistory, IdsOfTwoWindowsNeverRepeatAndGrow) {
  TestWindows opened;
  CsvWindow& first = opened.open();
  CsvWindow& second = opened.open();
  std::vector<int> ids;
  // Alternates between the windows and between the two kinds of entry, so the ids rise strictly
  // only if both windows and both kinds draw on the same sequence.
  for (int i = 0; i < 3; ++i) {
    first.pushCellUndo("", 0, 0, "Edit cell");
    ids.push_back(first.undoHistory.back().id());
    second.pushTableUndo("Sort Table");
    ids.push_back(second.undoHistory.back().id());
  }
  for (size_t i = 1; i < ids.size(); ++i) EXPECT_LT(ids[i - 1], ids[i]) << "entry " << i;
  const UndoState copy = first.undoHistory.back();
  EXPECT_EQ(copy.id(), first.undoHistory.back().id()) << "a copy keeps its id";
  const int counter = undoCounter;
  // A copy of a copy, made between two looks at the counter, so that a constructor drawing a new
  // id would show.
  const UndoState another = copy;
  EXPECT_EQ(undoCounter, counter) << "copying leaves the counter alone";
  EXPECT_EQ(another.id(), copy.id());
}

TEST(UndoHistory, DiscardRemovesTheNewestEntryWithoutApplyingIt) {
  TestWindows opened;
  CsvWindow& record = opened.open();
  editCellText(record, 2, 2, "edited");
  record.pushTableUndo("Execute Macro");
  // Changes the table after the snapshot, so applying the entry instead of dropping it would empty
  // this cell.
  record.table->setCell("macro", 0, 0);
  record.discardLastUndo();
  EXPECT_EQ(record.table->getCell(0, 0), "macro") << "discarding applies nothing";
  ASSERT_EQ(record.undoHistory.size(), 1u);
  // The entry left over is the cell edit beneath the snapshot, so only the newest one was removed.
  EXPECT_EQ(record.undoHistory.back().kind(), UndoState::kCellEdit);
  record.undoHistory.clear();
  record.discardLastUndo();  // nothing on an empty history
  EXPECT_FALSE(record.canUndo());
}

TEST(UndoHistory, SnapshotSharesTheRowBytesWithTheTable) {
  // Guards against a whole-table snapshot copying every row's bytes.
  TestWindows opened;
  CsvWindow& record = opened.open();
  fillTable(record, numberedRows(20000, 3));
  record.pushTableUndo("Delete Row(s)");
  // A reference into the newest entry, usable as long as the history is not changed; the edits
  // below go straight to the table and record nothing.
  const CsvRowStore& snapshot = record.undoHistory.back().rows();
  for (int row : {0, 4095, 4096, 19999}) {
    // Compares addresses, not texts: equal texts would also pass if the snapshot had copied the
    // bytes.
    EXPECT_EQ(snapshot.rowView(row).data(), record.table->rowStore().rowView(row).data()) << "row " << row;
  }
  record.table->setCell("changed", 5000, 1);
  record.table->deleteRows(0, 0);
  EXPECT_EQ(snapshot.getCell(5000, 1), "r5000c1") << "the snapshot keeps its own text";
  // Deleting row 0 moved each later row up by one, so row 19999 of the snapshot is row 19998 of
  // the table.
  EXPECT_EQ(snapshot.rowView(19999).data(), record.table->rowStore().rowView(19998).data())
      << "rows that no edit touched stay shared";
}

TEST(UndoHistory, ProcessingWindowShowsOnlyForMoreThan10000Rows) {
  struct Case {
    int rows;
    bool shown;
  };
  for (const Case c : {Case{10000, false}, Case{10001, true}}) {
    TestWindows opened;
    CsvWindow& record = opened.open();
    fillTable(record, numberedRows(c.rows, 2));
    record.pushTableUndo("Sort Table");
    struct Seen {
      bool shown = false;
      std::string label;
    } seen;
    // Due at once, the timeout runs when events are next processed. That lets it look at the
    // window while undoCB is still at work, since by the time undoCB returns the window is hidden
    // again. FLTK takes a plain function here, which a capturing lambda cannot become, so the
    // result travels through the data pointer.
    Fl::add_timeout(
        0.0,
        [](void* data) {
          auto* s = static_cast<Seen*>(data);
          s->shown = app.processingWindow->shown();
          // A label may be null, which must not be assigned to a std::string.
          s->label = app.processingLabel->label() ? app.processingLabel->label() : "";
        },
        &seen);
    undoCB(nullptr, nullptr);
    EXPECT_EQ(seen.shown, c.shown) << c.rows << " rows";
    if (c.shown) {
      EXPECT_EQ(seen.label, "Undoing last step ...");
    }
    // With or without the window, undo has to end with it hidden and the grid accepting input
    // again.
    EXPECT_FALSE(app.processingWindow->shown());
    EXPECT_TRUE(record.grid->inputEnabled());
  }
}
