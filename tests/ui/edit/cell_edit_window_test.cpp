// gtest first: toolkit headers pull in X11 macros (None, Bool).
#include <gtest/gtest.h>

#include <FL/Fl_Text_Editor.H>

#include <functional>
#include <string>
#include <vector>

#include "table/read/utf8_validity.h"
#include "ui/document/csv_menu.h"
#include "ui/edit/undo_history.h"
#include "ui/support/dialog_widgets.h"
#include "ui/support/saving_test_support.h"

namespace {

Fl_Text_Editor* editorOf(Fl_Window* dialog) { return findChild<Fl_Text_Editor>(dialog); }

// Replaces the whole text through the buffer, not by key events, so the caret and the focus are
// not part of what is tested. The text goes in as a C string and would end at a NUL byte; the
// texts passed here hold none.
void setEditorText(Fl_Window* dialog, const std::string& text) { editorOf(dialog)->buffer()->text(text.c_str()); }

// Opens the Edit cell window on the selected cell of the current window and
// answers it; false when no window or another dialog came.
bool editAnswering(const DialogAnswer& answer, std::vector<SeenDialog>* seen = nullptr) {
  // The script must exist before editCell() runs, because the window is answered during that call
  // and dialogs is read as soon as it returns.
  ScriptedDialogs dialogs({answer});
  app.editCell();
  if (seen) *seen = dialogs.seen;
  // The title check matters: a single "Warning" that was answered would meet the first two
  // conditions without any editor having opened.
  return dialogs.allAnswered() && dialogs.seen.size() == 1 && dialogs.seen[0].title == "Edit cell";
}

}  // namespace

TEST(EditCellWindow, AnswersDecideWhetherTheCellChanges) {
  struct Case {
    const char* name;
    // Put into cell (2, 1) beforehand, and also the text the editor must show on opening.
    std::string cell;
    DialogAnswer answer;
    std::string after;  // the cell afterwards
    // Stands for three results at once: the document is modified, the history holds one step, and
    // that step is "Cell edited".
    bool saved;
  };
  const std::vector<Case> cases = {
      {"Save stores the text", "old",
       [](Fl_Window* d) {
         setEditorText(d, "new text");
         press("Save")(d);
       },
       "new text", true},
      {"Enter outside the editor saves", "old",
       [](Fl_Window* d) {
         setEditorText(d, "by enter");
         // The focus has to leave the editor first, since Enter typed there adds a line instead of
         // saving.
         findChild<My_Fl_Button>(d, "Save")->take_focus();
         pressKey(d, FL_Enter);
       },
       "by enter", true},
      {"Enter in the editor adds a line, Save stores three lines", "one\ntwo",
       [](Fl_Window* d) {
         Fl_Text_Editor* editor = editorOf(d);
         editor->take_focus();
         // Puts the caret at the end, so that the line break and "three" follow "one\ntwo"
         // wherever the caret stood on opening.
         editor->insert_position(editor->buffer()->length());
         pressKey(d, FL_Enter, 0, "\n");
         editor->insert("three");
         EXPECT_TRUE(d->shown()) << "Enter in the editor does not end the window";
         press("Save")(d);
       },
       "one\ntwo\nthree", true},
      {"saving the text unchanged still counts as an edit", "same", [](Fl_Window* d) { press("Save")(d); }, "same",
       true},
      {"the close box keeps the cell", "old",
       [](Fl_Window* d) {
         setEditorText(d, "dropped");
         closeBox(d);
       },
       "old", false},
      {"Escape keeps the cell", "old",
       [](Fl_Window* d) {
         setEditorText(d, "dropped");
         pressKey(d, FL_Escape);
       },
       "old", false},
      // Guards against bytes pasted into the editor reaching the cell unchecked.
      {"invalid UTF-8 from the editor is repaired", "old",
       [](Fl_Window* d) {
         // The two invalid bytes C0 AF come back as one replacement character (EF BF BD), while
         // the valid text around them stays.
         setEditorText(d, "bad \xC0\xAF end");
         press("Save")(d);
       },
       "bad \xEF\xBF\xBD end", true},
  };
  for (const Case& c : cases) {
    TestWindows opened;
    CsvWindow& record = opened.open();
    fillTable(record, numberedRows(4, 3));
    // Written straight to the table, which records no undo step: the cases that do not save still
    // expect an empty history.
    record.table->setCell(c.cell, 2, 1);
    // The order is top row, left column, bottom row, right column. With four cells selected, only
    // (2, 1) may be opened and changed.
    record.grid->setSelection(2, 1, 3, 2);
    const auto before = tableRows(*record.table);
    std::string shown;
    // The text is read before the answer runs, because most answers replace it or end the window.
    const bool answered = editAnswering([&](Fl_Window* d) {
      shown = editorBufferText(d);
      c.answer(d);
    });
    EXPECT_TRUE(answered) << c.name;
    EXPECT_EQ(shown, c.cell) << c.name << ": the top-left selected cell opens";
    EXPECT_EQ(record.table->getCell(2, 1), c.after) << c.name;
    EXPECT_EQ(record.isModified(), c.saved) << c.name;
    EXPECT_EQ(record.undoHistory.size(), c.saved ? 1u : 0u) << c.name;
    EXPECT_EQ(newestUndo(record), c.saved ? "Cell edited" : "") << c.name;
    EXPECT_EQ(record.grid->getSelection(), (std::vector<int>{2, 1, 3, 2})) << c.name;
    // Runs after unsaved cases too: there the history is empty, and undo must leave the table as
    // it was.
    undoCB(nullptr, nullptr);
    EXPECT_EQ(tableRows(*record.table), before) << c.name << ": undo restores the table";
  }
}

TEST(EditCellWindow, TheSizeIsRememberedOnlyWhenSaved) {
  TestWindows opened;
  opened.open();
  std::vector<std::string> sizes;
  // Builds an answer that notes the size the window opened with, resizes it and then ends it. w, h
  // and end are captured by value because they are gone by the time the dialog runs; sizes
  // outlives every dialog and is captured by reference.
  auto resizeThen = [&sizes](int w, int h, const DialogAnswer& end) {
    return [&sizes, w, h, end](Fl_Window* d) {
      sizes.push_back(std::to_string(d->w()) + "x" + std::to_string(d->h()));
      d->size(w, h);
      My_Fl_Button* save = findChild<My_Fl_Button>(d, "Save");
      // Measured after the resize: at a width of 800 the right edge of Save must lie at 780.
      EXPECT_EQ(d->w() - (save->x() + save->w()), 20) << "the button keeps its place at the corner";
      EXPECT_EQ(d->h() - (save->y() + save->h()), 20);
      end(d);
    };
  };
  EXPECT_TRUE(editAnswering(resizeThen(800, 600, press("Save"))));
  EXPECT_TRUE(editAnswering(resizeThen(700, 500, closeBox)));
  EXPECT_TRUE(editAnswering(resizeThen(640, 480, pressEnter)));
  EXPECT_TRUE(editAnswering(resizeThen(640, 480, closeBox)));
  // Each entry is the size at opening. The second window opens at the saved 800x600. It is closed
  // at 700x500, which is dropped, so the third opens at 800x600 again. Enter then saves 640x480
  // for the fourth.
  EXPECT_EQ(sizes, (std::vector<std::string>{"600x450", "800x600", "800x600", "640x480"}));
}

TEST(EditCellWindow, ACellOfAnyLengthOpensAndSavesWhole) {
  TestWindows opened;
  CsvWindow& record = opened.open();
  std::string big;
  // size() counts bytes, so the loop stops at the first line that reaches three million. Every
  // line mixes multi-byte letters, a tab, quotes, a comma and CR LF, so a conversion of any of
  // these would show.
  for (int i = 0; big.size() < 3000000; ++i) big += "line " + std::to_string(i) + " Ünïcödé \t\"q\",x\r\n";
  record.table->setCell(big, 0, 0);
  record.grid->setSelection(0, 0, 0, 0);
  std::string shown;
  EXPECT_TRUE(editAnswering([&shown](Fl_Window* d) {
    shown = editorBufferText(d);
    press("Save")(d);
  }));
  // Compared inside EXPECT_TRUE, so that a mismatch does not print megabytes of text.
  EXPECT_TRUE(shown == big) << "the editor shows the whole cell";
  EXPECT_TRUE(record.table->getCell(0, 0) == big) << "saving keeps every byte";
  EXPECT_EQ(newestUndo(record), "Cell edited");
  EXPECT_TRUE(record.isModified());
}

TEST(EditCellWindow, NothingOpensForACellOutsideTheTable) {
  TestWindows opened;
  CsvWindow& record = opened.open();
  record.grid->rows(8);  // the grid shows rows beyond the table's five
  // Row 6 is within the grid's rows 0 to 7 but past the table's last row, 4.
  record.grid->setSelection(6, 1, 6, 1);
  ScriptedDialogs dialogs;
  app.editCell();
  EXPECT_TRUE(dialogs.seen.empty());
  EXPECT_FALSE(record.isModified());
  EXPECT_FALSE(record.canUndo());
}

// Guards against the editor's buffer cutting a cell at a NUL byte on saving.
TEST(EditCellWindow, ACellHoldingANulByteIsRefused) {
  TestWindows opened;
  CsvWindow& record = opened.open();
  // The length is given because a plain C string would end at the NUL: 6 + 1 + 5 = 12 bytes.
  const std::string withNul("before\0after", 12);
  record.table->setCell(withNul, 0, 0);
  ScriptedDialogs dialogs({press("Okay")});
  app.editCell();
  // Stops the test here when no dialog came, since the next line reads seen[0].
  ASSERT_EQ(dialogs.seen.size(), 1u);
  EXPECT_EQ(dialogs.seen[0].title, "Warning");
  EXPECT_EQ(record.table->getCell(0, 0), withNul);
  EXPECT_FALSE(record.canUndo());
}

TEST(EditCellWindow, TheWindowCurrentAtTheStartIsEdited) {
  TestWindows opened;
  CsvWindow& first = opened.open();
  CsvWindow& second = opened.open();
  app.setCurrentWindow(opened.indexOf(first));
  first.grid->setSelection(1, 1, 1, 1);
  EXPECT_TRUE(editAnswering([&](Fl_Window* d) {
    // Switches the current window while the dialog is open. The text must still reach the window
    // that was current when editCell() began, together with its undo step and modified state.
    app.setCurrentWindow(opened.indexOf(second));
    setEditorText(d, "for the first");
    press("Save")(d);
  }));
  EXPECT_EQ(first.table->getCell(1, 1), "for the first");
  EXPECT_TRUE(first.isModified());
  EXPECT_EQ(newestUndo(first), "Cell edited");
  EXPECT_EQ(second.table->getCell(1, 1), "");
  EXPECT_FALSE(second.isModified());
  EXPECT_FALSE(second.canUndo());
}

TEST(EditCellWindow, TheMenuItemOpensItForAnyCell) {
  TestWindows opened;
  CsvWindow& record = opened.open();
  record.table->setCell("plain", 3, 2);
  record.grid->setSelection(3, 2, 3, 2);
  std::string shown;
  {
    ScriptedDialogs dialogs({[&shown](Fl_Window* d) {
      // Closing is enough, as only the way the window opens is tested here.
      shown = editorBufferText(d);
      closeBox(d);
    }});
    record.menu()->picked(itemAt(record.menu(), "&Edit/&Edit cell ..."));
    EXPECT_TRUE(dialogs.allAnswered());
  }
  EXPECT_EQ(shown, "plain");
}
