// gtest first: toolkit headers pull in X11 macros (None, Bool).
#include <gtest/gtest.h>

#include <FL/Fl_Choice.H>
#include <FL/Fl_Multiline_Input.H>

#include <chrono>
#include <string>
#include <vector>

#include "table/csv_table.h"
#include "ui/edit/clipboard_commands.h"
#include "ui/edit/clipboard_support.h"
#include "ui/edit/undo_history.h"
#include "ui/support/opening_support.h"
#include "ui/support/saving_test_support.h"
#include "ui/support/table_command_support.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Start table for many paste tests, and also the expected result wherever a paste must change
// nothing.
const Rows kTwoByThree = {{"a", "b", "c"}, {"d", "e", "f"}};

std::vector<int> selectionOf(const CsvWindow& record) { return record.grid->getSelection(); }

}  // namespace

TEST(Copy, AnotherProgramReadsTheRangeAsCsvLines) {
  struct Case {
    const char* name;
    Rows rows;
    // As the cases show, 0 quotes just the fields that need it, such as "d,e", and 1 quotes every
    // field.
    int quoting;
    std::vector<int> selection;
    std::string text;
  };
  // One selected cell goes out as its bare text: a,b has neither quotes nor a line end. A range is
  // written as CSV, each row ended by CR LF, and there d,e is quoted so that it stays one field.
  const std::vector<Case> cases = {
      {"one cell holding the delimiter", {{"a,b", "x"}}, 0, {0, 0, 0, 0}, "a,b"},
      {"a 2 x 2 range", {{"a", "b"}, {"c", "d,e"}}, 0, {0, 0, 1, 1}, "a,b\r\nc,\"d,e\"\r\n"},
      {"quoting mode 1", {{"a", "b"}, {"c", "d"}}, 1, {0, 0, 1, 1}, "\"a\",\"b\"\r\n\"c\",\"d\"\r\n"},
      {"one column", {{"a"}, {"b"}, {"c"}}, 0, {0, 0, 2, 0}, "a\r\nb\r\nc\r\n"},
      // Guards against handing over the text only up to its first NUL byte.
      {"a cell with a NUL byte", {{std::string("ab\0cd", 5)}}, 0, {0, 0, 0, 0}, std::string("ab\0cd", 5)},
  };
  for (const Case& c : cases) {
    TestWindows opened;
    CsvWindow& record = documentWith(opened, c.rows, c.selection);
    // The definition is read, changed and set back, so that all its other settings stay as the
    // document has them.
    CsvDefinition definition = record.table->getDefinition();
    definition.quoting = c.quoting;
    record.table->setDefinition(definition);
    app.copySelection();
    EXPECT_EQ(clipboardSeenByXclip(), c.text) << c.name;
    EXPECT_EQ(tableRows(*record.table), c.rows) << c.name << ": copy leaves the table alone";
    EXPECT_EQ(selectionOf(record), c.selection) << c.name;
    EXPECT_FALSE(record.isModified()) << c.name;
    EXPECT_EQ(newestUndo(record), "") << c.name;
  }
}

TEST(Copy, AnEmptyCellIsCopiedAsTheEmptyTextThatPasteWrites) {
  // Guards against a copy of an empty cell leaving the previous owner's text
  // on the clipboard, so that a paste after it changed nothing.
  struct Case {
    const char* name;
    Command command;
    Rows after;
    std::string undo;
  };
  const Rows before = {{"a", "", "c"}, {"d", "e", "f"}};
  const std::vector<Case> cases = {
      {"paste empties the top-left cell", Command::kPaste, {{"a", "", "c"}, {"", "e", "f"}}, "Paste cell"},
      {"paste into selection empties every selected cell",
       Command::kPasteIntoSelection,
       {{"a", "", "c"}, {"", "", "f"}},
       "Fill"},
  };
  for (const Case& c : cases) {
    TestWindows opened;
    CsvWindow& record = documentWith(opened, before, {0, 1, 0, 1});
    // Gives the clipboard a known earlier text. If the copy of the empty cell did not take the
    // clipboard over, xclip would read "previous" below.
    ClipboardOwner previous("previous");
    // xclip takes the clipboard in its own time. Without this wait it could do so after the copy
    // and replace it.
    ASSERT_TRUE(previous.waitUntilPasteGives("previous")) << c.name;
    app.copySelection();
    // An empty result is a real answer here, since clipboardSeenByXclip() returns "<failed>" when
    // xclip gets no text.
    EXPECT_EQ(clipboardSeenByXclip(), "") << c.name;
    // Selects d and e. Paste empties only d, the top-left cell, while paste into selection empties
    // both.
    record.grid->setSelection(1, 0, 1, 1);
    run(c.command);
    EXPECT_EQ(tableRows(*record.table), c.after) << c.name;
    expectUndoBringsBack(record, before, c.undo, c.name);
  }
}

TEST(Copy, TheToolkitsTextFieldsPasteTheNewestCopy) {
  // Guards against a text field pasting an older copy that the toolkit held
  // after this program's newest copy took the clipboard over.
  struct Case {
    const char* name;
    std::vector<int> first;
    std::vector<int> second;
    std::string pasted;
  };
  const std::vector<Case> cases = {
      {"a cell, then an empty cell", {0, 0, 0, 0}, {0, 1, 0, 1}, ""},
      {"an empty cell, then a cell", {0, 1, 0, 1}, {0, 0, 0, 0}, "a"},
  };
  for (const Case& c : cases) {
    TestWindows opened;
    CsvWindow& record = documentWith(opened, {{"a", ""}}, c.first);
    app.copySelection();
    record.grid->setSelection(c.second[0], c.second[1], c.second[2], c.second[3]);
    app.copySelection();
    TextField field;
    // paste() returns once the field holds text. When the empty text is expected, the field stays
    // empty and the full 300 ms pass, which gives an older "a" time to arrive and fail the check.
    field.paste(std::chrono::milliseconds(300));
    EXPECT_EQ(field.text(), c.pasted) << c.name;
  }
}

TEST(Paste, AnotherProgramsTextGoesIntoCells) {
  struct Case {
    const char* name;
    std::string clipboard;
    Command command;
    Rows after;
    std::string undo;
  };
  // The table's delimiter decides how a plain paste is read: "1,2\n3,4\n" contains the comma and
  // becomes a block of cells, while "x\ny" and "1;2" do not and stay one cell. Paste into
  // selection never splits the text. The undo names tell the three ways apart: "Paste", "Paste
  // cell" and "Fill".
  const std::vector<Case> cases = {
      {"plain paste fills only the top-left cell",
       "hello",
       Command::kPaste,
       {{"a", "hello", "c"}, {"d", "e", "f"}},
       "Paste cell"},
      {"paste into selection fills every selected cell",
       "hello",
       Command::kPasteIntoSelection,
       {{"a", "hello", "hello"}, {"d", "hello", "hello"}},
       "Fill"},
      {"two lines without the delimiter stay one cell",
       "x\ny",
       Command::kPaste,
       {{"a", "x\ny", "c"}, {"d", "e", "f"}},
       "Paste cell"},
      {"another delimiter's text stays one cell",
       "1;2",
       Command::kPaste,
       {{"a", "1;2", "c"}, {"d", "e", "f"}},
       "Paste cell"},
      {"CR LF from another program arrives as LF",
       "x\r\ny",
       Command::kPaste,
       {{"a", "x\ny", "c"}, {"d", "e", "f"}},
       "Paste cell"},
      {"into selection the delimiter and line breaks stay",
       "1,2\n3",
       Command::kPasteIntoSelection,
       {{"a", "1,2\n3", "1,2\n3"}, {"d", "1,2\n3", "1,2\n3"}},
       "Fill"},
      {"text with the delimiter is read as CSV",
       "1,2\n3,4\n",
       Command::kPaste,
       {{"a", "1", "2"}, {"d", "3", "4"}},
       "Paste"},
      // A file saved with a UTF-8 byte-order mark and copied whole: the mark
      // is no character of the first cell, as opening the file skips it.
      {"CSV text after a byte-order mark is read as the file opens",
       "\xEF\xBB\xBF"
       "1,2\n3,4\n",
       Command::kPaste,
       {{"a", "1", "2"}, {"d", "3", "4"}},
       "Paste"},
  };
  for (const Case& c : cases) {
    TestWindows opened;
    // The selection covers b, c, e and f, so column 0 must stay as it was in every case.
    CsvWindow& record = documentWith(opened, kTwoByThree, {0, 1, 1, 2});
    ClipboardOwner owner(c.clipboard);
    // Waits for the text in its converted form, because waitUntilPasteGives() compares after the
    // same conversion: "x\r\ny" is seen as "x\ny", and waiting for the raw text would run until
    // the deadline.
    ASSERT_TRUE(owner.waitUntilPasteGives(asPasted(c.clipboard))) << c.name;
    run(c.command);
    EXPECT_EQ(tableRows(*record.table), c.after) << c.name;
    EXPECT_EQ(newestUndo(record), c.undo) << c.name;
    EXPECT_TRUE(record.isModified()) << c.name;
    EXPECT_EQ(selectionOf(record), (std::vector<int>{0, 1, 1, 2})) << c.name << ": the selection stays";
  }
}

TEST(Paste, InvalidUtf8FromAnotherProgramIsRepairedBeforeItEntersACell) {
  struct Case {
    const char* name;
    std::string clipboard;
  };
  // The second literal is split after \xFA because b is a hexadecimal digit and would otherwise be
  // read as part of the escape.
  const std::vector<Case> cases = {
      {"an overlong sequence", "Q\xC0\xACR"},
      // Guards against the row store's field separator entering a cell, where it would split it.
      {"the field separator byte",
       "a\xFA"
       "b"},
  };
  for (const Case& c : cases) {
    TestWindows opened;
    CsvWindow& record = documentWith(opened, kTwoByThree, {0, 0, 0, 0});
    // Offered as UTF8_STRING, so the text is announced as UTF-8 although its bytes are not valid
    // UTF-8.
    ClipboardOwner owner(c.clipboard, "UTF8_STRING");
    ASSERT_TRUE(owner.waitUntilPasteGives(asPasted(c.clipboard))) << c.name;
    run(Command::kPaste);
    EXPECT_EQ(record.table->getCell(0, 0), asPasted(c.clipboard)) << c.name;
    // A separator byte left in the cell would split it and push "b" out of column 1, so the
    // neighbour and the column count are checked as well.
    EXPECT_EQ(record.table->getCell(0, 1), "b") << c.name << ": the row keeps its cells";
    EXPECT_EQ(record.table->columnCount(), 3) << c.name;
  }
}

TEST(Paste, WithFormatAsksAndWritesTheConfirmedCells) {
  TestWindows opened;
  CsvWindow& record = documentWith(opened, kTwoByThree, {1, 0, 1, 0});
  ClipboardOwner owner("1;2");
  ASSERT_TRUE(owner.waitUntilPasteGives("1;2"));
  std::string delimiterShown;
  run(Command::kPasteWithFormat, {[&](Fl_Window* dialog) {
        // The proposed delimiter is read before Paste ends the dialog. If the choice is not found,
        // delimiterShown stays empty and the check below fails.
        if (Fl_Choice* choice = findChild<Fl_Choice>(dialog, "Delimiter: ")) delimiterShown = choice->text();
        press("Paste")(dialog);
      }});
  EXPECT_EQ(delimiterShown, "Semicolon ;");
  // The semicolon splits 1;2 although the table itself uses commas. The two fields replace d and e
  // from (1, 0) on, and f stays.
  EXPECT_EQ(tableRows(*record.table), (Rows{{"a", "b", "c"}, {"1", "2", "f"}}));
  EXPECT_EQ(newestUndo(record), "Paste");
}

TEST(Paste, AClosedTypeDialogChangesNothing) {
  TestWindows opened;
  CsvWindow& record = documentWith(opened, kTwoByThree, {0, 0, 0, 0});
  ClipboardOwner owner("1;2");
  ASSERT_TRUE(owner.waitUntilPasteGives("1;2"));
  // The type dialog opens and is closed without pressing Paste, so neither the cells nor the
  // history may change.
  run(Command::kPasteWithFormat, {closeBox});
  EXPECT_EQ(tableRows(*record.table), kTwoByThree);
  EXPECT_EQ(newestUndo(record), "");
  EXPECT_FALSE(record.isModified());
}

TEST(Paste, AnEmptyClipboardChangesNothing) {
  // Guards against an empty paste emptying cells (with undo off, lost work).
  const std::vector<Command> commands = {Command::kPaste, Command::kPasteWithFormat, Command::kPasteIntoSelection};
  for (Command command : commands) {
    TestWindows opened;
    CsvWindow& record = documentWith(opened, kTwoByThree, {0, 0, 1, 1});
    {
      // xclip takes the clipboard first, so that a copy this program made earlier is no longer
      // held. Once the wait has shown the change of owner, the end of the block stops xclip and
      // leaves the clipboard without an owner.
      ClipboardOwner owner("gone soon");
      ASSERT_TRUE(owner.waitUntilPasteGives("gone soon"));
    }  // xclip has ended: no program owns the clipboard now
    // No answers are scripted, not even for kPasteWithFormat: an empty clipboard is not expected
    // to bring up the type dialog.
    run(command);
    // The command is printed as its number, 0 to 2 in the order of the enum, because an enum class
    // has no stream output of its own.
    EXPECT_EQ(tableRows(*record.table), kTwoByThree) << static_cast<int>(command);
    EXPECT_EQ(newestUndo(record), "") << static_cast<int>(command);
    EXPECT_FALSE(record.isModified()) << static_cast<int>(command);
  }
}

TEST(Paste, ACsvTextThatGivesNoRowRecordsNothing) {
  // Guards against an undo entry for a paste that wrote nothing.
  TestWindows opened;
  CsvWindow& record = documentWith(opened, kTwoByThree, {0, 0, 0, 0});
  // Three NUL bytes are a text that is not empty, so this takes another path than the empty
  // clipboard: the type dialog opens and is confirmed, yet no row results.
  const std::string nulBytes(3, '\0');
  ClipboardOwner owner(nulBytes);
  ASSERT_TRUE(owner.waitUntilPasteGives(nulBytes));
  run(Command::kPasteWithFormat, {press("Paste")});
  EXPECT_EQ(tableRows(*record.table), kTwoByThree);
  EXPECT_EQ(newestUndo(record), "");
  EXPECT_FALSE(record.isModified());
}

TEST(Paste, OwnCopyComesBackWithoutCarriageReturns) {
  struct Case {
    const char* name;
    Rows rows;
    // The range copied first; the test then moves the selection to target before it runs the
    // command.
    std::vector<int> copied;
    std::vector<int> target;
    Command command;
    std::vector<DialogAnswer> answers;
    Rows after;
  };
  // The copy puts CR LF after each row, and the cells must show none of the CRs. In the first case
  // "d,e" is quoted on the way out and read back as one field at (2, 2). The single column goes
  // out as "a\r\nb\r\nc\r\n"; with no delimiter in it, a plain paste stores "a\nb\nc\n" in one
  // cell, while a paste with format reads three rows.
  const std::vector<Case> cases = {
      {"a 2 x 2 block lands unchanged at the new corner",
       {{"a", "b", ""}, {"c", "d,e", ""}, {"", "", ""}},
       {0, 0, 1, 1},
       {1, 1, 1, 1},
       Command::kPaste,
       {},
       {{"a", "b", ""}, {"c", "a", "b"}, {"", "c", "d,e"}}},
      {"one column pasted plain is one cell of three lines",
       {{"a", ""}, {"b", ""}, {"c", ""}},
       {0, 0, 2, 0},
       {0, 1, 0, 1},
       Command::kPaste,
       {},
       {{"a", "a\nb\nc\n"}, {"b", ""}, {"c", ""}}},
      {"one column pasted with format is three rows",
       {{"a", ""}, {"b", ""}, {"c", ""}},
       {0, 0, 2, 0},
       {0, 1, 0, 1},
       Command::kPasteWithFormat,
       {press("Paste")},
       {{"a", "a"}, {"b", "b"}, {"c", "c"}}},
  };
  for (const Case& c : cases) {
    TestWindows opened;
    // documentWith() selects the range to copy, so copySelection() can follow at once.
    CsvWindow& record = documentWith(opened, c.rows, c.copied);
    app.copySelection();
    record.grid->setSelection(c.target[0], c.target[1], c.target[2], c.target[3]);
    run(c.command, c.answers);
    EXPECT_EQ(tableRows(*record.table), c.after) << c.name;
  }
}

TEST(Paste, UndoAfterABlockThatGrewTheTableRestoresIt) {
  TestWindows opened;
  const Rows before = numberedRows(5, 4);
  // Selects the last cell of the 5 x 4 table. Three rows and two columns from (4, 3) reach (6, 4),
  // so the table must grow to 7 rows and 5 columns.
  CsvWindow& record = documentWith(opened, before, {4, 3, 4, 3});
  ClipboardOwner owner("1,2\n3,4\n5,6\n");
  ASSERT_TRUE(owner.waitUntilPasteGives("1,2\n3,4\n5,6\n"));
  run(Command::kPaste);
  // These two stop the test if the table did not grow, since the cell checks below read row 6 and
  // column 4.
  ASSERT_EQ(record.table->rowCount(), 7);
  ASSERT_EQ(record.table->columnCount(), 5);
  EXPECT_EQ(record.grid->rows(), 7);
  EXPECT_EQ(record.grid->cols(), 5);
  EXPECT_EQ(record.table->getCell(6, 4), "6");
  // The block fills only columns 3 and 4, so the rest of an added row must be empty.
  EXPECT_EQ(record.table->getCell(6, 0), "");

  undoCB(nullptr, nullptr);
  EXPECT_EQ(tableRows(*record.table), before);
  // Undo has to take the added rows and columns away from the grid as well as from the table.
  EXPECT_EQ(record.grid->rows(), 5);
  EXPECT_EQ(record.grid->cols(), 4);
  // With its only change undone, the document counts as unmodified again.
  EXPECT_FALSE(record.isModified());
}

TEST(Paste, AnOpenEditorIsStoredFirstAndCannotOverwriteThePaste) {
  // Guards against an editor left open writing its text over the pasted cell later.
  TestWindows opened;
  CsvWindow& record = documentWith(opened, kTwoByThree, {0, 0, 0, 0});
  ClipboardOwner owner("hello");
  ASSERT_TRUE(owner.waitUntilPasteGives("hello"));
  record.grid->startEdit(0, 0);
  ASSERT_TRUE(record.grid->isEditing());
  // The text is so far only in the editor, and the table still holds "a".
  record.grid->inlineEditor()->value("typed");
  // Sets the paste target explicitly to the cell being edited, the one place where the editor's
  // text and the paste compete.
  record.grid->setSelection(0, 0, 0, 0);
  run(Command::kPaste);
  EXPECT_FALSE(record.grid->isEditing());
  EXPECT_EQ(record.table->getCell(0, 0), "hello");
  // One undo takes back just the paste. It must give "typed" and not "a", which shows that the
  // editor's text was stored as a step of its own before the paste.
  undoCB(nullptr, nullptr);
  EXPECT_EQ(record.table->getCell(0, 0), "typed") << "the edit is its own undo step";
}

TEST(ClipboardKeys, TheShortcutsReachTheirCommands) {
  TestWindows opened;
  CsvWindow& record = documentWith(opened, kTwoByThree, {0, 0, 0, 1});
  {
    ScriptedDialogs dialogs;
    // The last argument is the text that comes with the key: Ctrl+C yields the control character
    // 03, and Ctrl+V below yields 16 (hexadecimal).
    pressKey(record.window, 'c', FL_CTRL, "\x03");
  }
  EXPECT_EQ(clipboardSeenByXclip(), "a,b\r\n") << "Ctrl+C";

  // Takes the clipboard over from the Ctrl+C above. The object lives to the end of the test, so
  // all the paste shortcuts below find "x".
  ClipboardOwner owner("x");
  ASSERT_TRUE(owner.waitUntilPasteGives("x"));
  record.grid->setSelection(1, 0, 1, 1);
  {
    ScriptedDialogs dialogs;
    // Alt+V fills the selection: both d and e become x, where a plain paste would change only d.
    pressKey(record.window, 'v', FL_ALT, "v");
    EXPECT_TRUE(dialogs.seen.empty());
  }
  EXPECT_EQ(tableRows(*record.table), (Rows{{"a", "b", "c"}, {"x", "x", "f"}})) << "Alt+V";
  // Moves to a cell that still holds "c", so that the effect of Ctrl+V can be told from that of
  // Alt+V.
  record.grid->setSelection(0, 2, 0, 2);
  {
    ScriptedDialogs dialogs;
    pressKey(record.window, 'v', FL_CTRL, "\x16");
    EXPECT_TRUE(dialogs.seen.empty());
  }
  EXPECT_EQ(record.table->getCell(0, 2), "x") << "Ctrl+V";
  {
    // Only the opening of the type dialog is of interest for this shortcut, so it is closed
    // without pasting.
    ScriptedDialogs dialogs({closeBox});
    pressKey(record.window, 'v', FL_CTRL | FL_SHIFT, "\x16");
    ASSERT_EQ(dialogs.seen.size(), 1u) << "Ctrl+Shift+V";
    EXPECT_EQ(dialogs.seen[0].title, "Choose CSV Type");
  }
}
