// gtest first: toolkit headers pull in X11 macros (None, Bool).
#include <gtest/gtest.h>

#include <FL/Fl_Input.H>

#include <fstream>
#include <string>
#include <vector>

#include "table/file_test_helpers.h"
#include "ui/macro/macro_store.h"
#include "ui/support/macro_window_support.h"
#include "ui/support/table_command_support.h"

namespace {

// Presses "Add Macro", names the macro and returns the texts of the
// messages that followed (answered with "Okay").
std::vector<std::string> addMacro(const MacroWindowWidgets& w, const std::string& name) {
  // The second answer serves a refusal. An accepted name brings no message, so callers read an
  // empty result as success and one text as the reason for a refusal.
  DialogsAbove dialogs({typeAndPress(name, "OK"), press("Okay")});
  w.add->do_callback();
  return dialogs.messages();
}

// Presses "Delete Macro" and answers the confirmation; returns its text.
std::string deleteMacro(const MacroWindowWidgets& w, const char* answer) {
  DialogsAbove dialogs({press(answer)});
  w.remove->do_callback();
  // An empty text means that no confirmation appeared, which keeps index 0 from being read in an
  // empty list.
  return dialogs.messages().empty() ? "" : dialogs.messages()[0];
}

TEST(MacroWindow, AnEmptyStoreShowsNoEditorUntilAMacroIsAdded) {
  // Starts as the opposite of what is expected, so the test cannot pass if the function below
  // never runs.
  bool editorShownBefore = true;
  std::vector<std::string> namesAfter;
  std::string textAfter;
  bool editorShownAfter = false;
  EXPECT_TRUE(withMacroWindow([&](const MacroWindowWidgets& w) {
    editorShownBefore = w.editor->visible() != 0;
    EXPECT_EQ(w.list->size(), 0);
    addMacro(w, "test");
    namesAfter = w.names();
    textAfter = w.editorText();
    editorShownAfter = w.editor->visible() != 0;
    EXPECT_EQ(w.selectedName(), "test");
  }));
  EXPECT_FALSE(editorShownBefore);
  EXPECT_EQ(namesAfter, std::vector<std::string>{"test"});
  // A new macro is not empty: it starts with a comment line that holds its name.
  EXPECT_EQ(textAfter, "// test\n");
  EXPECT_TRUE(editorShownAfter);
  EXPECT_EQ(readMacro("test"), "// test\n");
}

TEST(MacroWindow, EditedTextsSurviveSwitchingAddingAndReopening) {
  EXPECT_TRUE(withMacroWindow([](const MacroWindowWidgets& w) {
    addMacro(w, "a");
    w.setEditorText("println('a');");
    // Adding "b" moves the editor to the new macro, so the text typed for "a" has to be stored
    // first or it would be lost.
    addMacro(w, "b");
    w.setEditorText("println('b');");
    // Lines of an FLTK browser count from 1, so this picks "a".
    w.pick(1);
    EXPECT_EQ(w.editorText(), "println('a');");
    // No switch follows this edit, so only closing the window can store it.
    w.setEditorText("println('a2');");
    // Moves the window so that the second opening can show that the position is remembered.
    w.window->position(40, 50);
  }));
  EXPECT_EQ(readMacro("a"), "println('a2');") << "closing stores the macro being edited";
  EXPECT_EQ(readMacro("b"), "println('b');");
  EXPECT_TRUE(withMacroWindow([](const MacroWindowWidgets& w) {
    EXPECT_EQ(w.names(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(w.selectedName(), "a");
    EXPECT_EQ(w.editorText(), "println('a2');");
    EXPECT_EQ(w.window->x(), 40);
    EXPECT_EQ(w.window->y(), 50);
    EXPECT_EQ(w.outputText(), "") << "the output starts empty every time";
  }));
}

TEST(MacroWindow, RefusesNamesTheStoreCannotHold) {
  // Guards against names that the preference file splits, turns into a group
  // line or a comment; "[x]" followed by another macro crashed the next start.
  struct Case {
    std::string name;
    std::string message;  // a part of it
  };
  // The refusals cover an empty name, a colon anywhere, a special first character, a control
  // character, a name in use and one byte too many. The expected parts are short because only a
  // piece of each message is searched for.
  const std::vector<Case> cases = {
      {"", "You have to enter a macro name."},
      {"a:b", "cannot contain ':'"},
      {"[x]", "cannot start with '['"},
      {";x", "cannot start with"},
      {"#x", "cannot start with"},
      {"+x", "cannot start with"},
      {"a\tb", "cannot contain"},
      {"taken", "already in use"},
      {std::string(128, 'n'), "cannot be longer than 127 bytes"},
  };
  // Has to be stored before the window opens: it is the name that the "already in use" case runs
  // into, and the only one that may be listed after each refusal.
  storeMacro("taken", "// taken\n");
  EXPECT_TRUE(withMacroWindow([&](const MacroWindowWidgets& w) {
    for (const Case& c : cases) {
      const std::vector<std::string> messages = addMacro(w, c.name);
      // Stops before messages[0] is read from an empty list. Inside the lambda, ASSERT leaves only
      // the lambda, so the checks after withMacroWindow still run.
      ASSERT_EQ(messages.size(), 1u) << c.name;
      EXPECT_NE(messages[0].find(c.message), std::string::npos) << c.name << ": " << messages[0];
      EXPECT_EQ(w.names(), std::vector<std::string>{"taken"}) << c.name;
    }
    // The colon is what is refused here: the next name has the same brackets without it and is
    // accepted.
    EXPECT_TRUE(addMacro(w, "x:[y]").size() == 1);
    EXPECT_TRUE(addMacro(w, "x [y]").empty()) << "brackets and blanks inside a name are fine";
    EXPECT_TRUE(addMacro(w, std::string(127, 'n')).empty()) << "the longest name the store gives back whole";
  }));
  // Names come back in the order in which they were added, not sorted, and no refused name has
  // reached the store.
  EXPECT_EQ(storedMacroNames(), (std::vector<std::string>{"taken", "x [y]", std::string(127, 'n')}));
}

TEST(MacroWindow, DeletingShowsTheNextMacroOrHidesTheEditor) {
  storeMacro("one", "1");
  storeMacro("two", "2");
  // The name looks like markup, so the confirmation has to escape it while the store and the list
  // keep it as typed.
  storeMacro("<b>three</b>", "3");
  EXPECT_TRUE(withMacroWindow([](const MacroWindowWidgets& w) {
    w.pick(3);
    // Guards against the name being read as markup in the confirmation.
    EXPECT_EQ(deleteMacro(w, "Yes"), "Really delete macro '&lt;b&gt;three&lt;/b&gt;'?");
    EXPECT_EQ(w.names(), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(w.selectedName(), "two") << "the last one gone, the new last one follows";
    EXPECT_EQ(w.editorText(), "2");
    // Deleting the first macro checks the other direction: its successor moves up and is selected,
    // whereas deleting the last one selects its predecessor.
    w.pick(1);
    deleteMacro(w, "No");
    // "No" leaves both macros, so the "Yes" below still applies to "one".
    EXPECT_EQ(w.names(), (std::vector<std::string>{"one", "two"}));
    deleteMacro(w, "Yes");
    EXPECT_EQ(w.selectedName(), "two");
    EXPECT_EQ(w.editorText(), "2");
    deleteMacro(w, "Yes");
    EXPECT_EQ(w.list->size(), 0);
    EXPECT_FALSE(w.editor->visible());
  }));
  EXPECT_TRUE(storedMacroNames().empty());
}

struct RunCase {
  const char* name;
  std::string script;
  std::string output;  // the whole output, or with a prefix
  // Set for scripts that fail: the text after the error's name comes from the script engine, so
  // only the beginning is compared.
  bool outputIsPrefix;
  // Stands for three things that must agree after a run: an undo entry, the modified mark and
  // hasContent().
  bool undoEntry;
  std::vector<std::vector<std::string>> cells;
};

TEST(MacroWindow, ExecuteRunsAgainstTheCurrentTableAndUndoesOnlyWrites) {
  const std::vector<std::vector<std::string>> before = {{"1", "2"}, {"3", "4"}, {"5", "6"}};
  // println joins its arguments without a separator and ends with a blank, so 'hi', 2 gives "hi2
  // ". The selection {1, 0, 2, 1} gives "1,0,2,1", and the three rows of two cells give "3x2". The
  // doubled cell goes from 2 to 4.
  const std::vector<RunCase> cases = {
      {"printing only", "println('hi', 2);", "Executing macro ...\nhi2 \nDone.\n", false, false, before},
      {"one cell written",
       "setCell(0, 1, getInt(0, 1) * 2);",
       "Executing macro ...\nDone.\n",
       false,
       true,
       {{"1", "4"}, {"3", "4"}, {"5", "6"}}},
      {"the selection as bounds",
       "println(ROWMIN + ',' + COLMIN + ',' + ROWMAX + ',' + COLMAX + ' ' + _ROWS + 'x' + _COLS);",
       "Executing macro ...\n1,0,2,1 3x2 \nDone.\n", false, false, before},
      {"a syntax error", "setCell(0, 0, 'x'", "SyntaxError", true, false, before},
      // Guards against Undo losing the cells that a failing script wrote.
      {"an error after writing",
       "setCell(2, 0, 'x'); nosuch();",
       "ReferenceError",
       true,
       true,
       {{"1", "2"}, {"3", "4"}, {"x", "6"}}},
      {"flags alone are no change", "flagRow(1);", "Executing macro ...\nDone.\n", false, false, before},
  };
  for (const RunCase& c : cases) {
    TestWindows opened;
    CsvWindow& record = documentWith(opened, before, {1, 0, 2, 1});
    storeMacro("run", c.script);
    app.currentMacroName = "run";
    std::string output;
    EXPECT_TRUE(withMacroWindow([&](const MacroWindowWidgets& w) {
      w.execute->do_callback();
      output = w.outputText();
    })) << c.name;
    if (c.outputIsPrefix) {
      EXPECT_EQ(output.substr(0, c.output.size()), c.output) << c.name << ": " << output;
      // "Done.\n" has six characters, so this compares the end of the output.
      EXPECT_EQ(output.substr(output.size() - 6), "Done.\n") << c.name;
      // The first line break is also the last character, so the output is a single line and the
      // "Executing macro ..." line is gone when a script fails.
      EXPECT_EQ(output.find('\n'), output.size() - 1) << c.name << ": the message runs straight into Done.";
    } else {
      EXPECT_EQ(output, c.output) << c.name;
    }
    EXPECT_EQ(tableRows(*record.table), c.cells) << c.name;
    EXPECT_EQ(record.undoHistory.size(), c.undoEntry ? 1u : 0u) << c.name;
    EXPECT_EQ(record.isModified(), c.undoEntry) << c.name;
    EXPECT_EQ(record.hasContent(), c.undoEntry) << c.name;
    // One undo has to bring back the full starting table, also for the script that wrote a cell
    // and then failed.
    if (c.undoEntry) expectUndoBringsBack(record, before, "Execute Macro", c.name);
  }
}

TEST(MacroWindow, WithUndoOffARunThatWritesNothingPutsTheMarkBack) {
  TestWindows opened;
  CsvWindow& record = opened.open();
  fillTable(record, {{"1"}});
  editCellText(record, 0, 0, "2");
  record.disableUndo();
  // The edit above marked the document as changed. Clearing both marks gives the run a known
  // start, so a mark that is left behind is seen.
  record.setModified(false);
  record.modifiedWhileUndoOff = false;
  storeMacro("run", "println(getString(0, 0));");
  app.currentMacroName = "run";
  EXPECT_TRUE(withMacroWindow([](const MacroWindowWidgets& w) { w.execute->do_callback(); }));
  EXPECT_FALSE(record.isModified());
  EXPECT_FALSE(record.modifiedWhileUndoOff);
  EXPECT_TRUE(record.undoHistory.empty());
  // Storing under the same name replaces the script, and the window opened next runs the new one.
  storeMacro("run", "setCell(0, 0, '3');");
  EXPECT_TRUE(withMacroWindow([](const MacroWindowWidgets& w) { w.execute->do_callback(); }));
  EXPECT_TRUE(record.isModified());
  // The write marks the document as changed, but with undo off it still adds no entry.
  EXPECT_TRUE(record.undoHistory.empty());
  EXPECT_EQ(record.table->getCell(0, 0), "3");
}

TEST(MacroWindow, InsertLoopGoesInAtTheCursor) {
  storeMacro("m", "// m\n");
  EXPECT_TRUE(withMacroWindow([](const MacroWindowWidgets& w) {
    w.editor->insert_position(w.editor->buffer()->length());
    w.insertLoop->do_callback();
    EXPECT_EQ(w.editorText(), "// m\nfor( r = 0; r<_ROWS; ++r) {\n}");
    w.editor->insert_position(0);
    w.insertLoop->do_callback();
    // The inserted loop has 29 characters, line break included, so 31 characters also show the
    // "//" that began the old text.
    EXPECT_EQ(w.editorText().substr(0, 31), "for( r = 0; r<_ROWS; ++r) {\n}//");
  }));
}

TEST(MacroWindow, ALongMacroIsShownRunAndStoredWhole) {
  TestWindows opened;
  CsvWindow& record = opened.open();
  fillTable(record, {{""}});
  // The script stores the length of its own 6000-character string. A text cut short on the way to
  // the engine would fail to run or give a smaller number.
  const std::string body = "var s = '" + std::string(6000, 'q') + "'; setCell(0, 0, s.length);\n";
  storeMacro("long", body);
  EXPECT_TRUE(withMacroWindow([&](const MacroWindowWidgets& w) {
    EXPECT_EQ(w.editorText(), body);
    w.execute->do_callback();
    // This edit is made after the run and not executed; it checks that closing stores the long
    // text whole.
    w.setEditorText(body + "// more\n");
  }));
  EXPECT_EQ(record.table->getCell(0, 0), "6000");
  EXPECT_EQ(readMacro("long"), body + "// more\n");
}

TEST(MacroStore, MacrosComeBackAtTheNextStart) {
  ScratchFolder folder;
  {
    // The program's store as it stands on disk; destroying it writes the file, as the end of a run does.
    Fl_Preferences store(folder.path().c_str(), kPreferenceVendor, "macros");
    // The macro functions now work on this local object, so it must be unset before the block
    // destroys it.
    setMacroStore(&store);
    EXPECT_TRUE(withMacroWindow([](const MacroWindowWidgets& w) {
      addMacro(w, "double");
      w.setEditorText("for (r = 0; r < _ROWS; ++r) setCell(r, 0, getInt(r, 0) * 2);\n");
      // Bytes outside ASCII, blanks and inner brackets have to survive the way through the file,
      // not just the list in memory.
      addMacro(w, "Grüße x [y]");
    }));
    setMacroStore(nullptr);
  }
  // A second object reads the file that the first one wrote when it was destroyed, so the macros
  // really come from disk.
  Fl_Preferences reread(folder.path().c_str(), kPreferenceVendor, "macros");
  setMacroStore(&reread);
  EXPECT_EQ(storedMacroNames(), (std::vector<std::string>{"double", "Grüße x [y]"}));
  EXPECT_EQ(readMacro("double"), "for (r = 0; r < _ROWS; ++r) setCell(r, 0, getInt(r, 0) * 2);\n");
  setMacroStore(nullptr);
}

TEST(MacroStore, AFileWithAnUnreadableNameIsRepairedBeforeItIsRead) {
  // Guards against the crash of the preference reader on a line such as
  // "[x]:text" followed by another entry, which stopped the start.
  ScratchFolder folder;
  // Must match the file that Fl_Preferences opens for the application "macros" in this folder, or
  // the store below would not see the repaired text.
  const std::string path = folder.file("macros.prefs");
  {
    // The stream lives in its own block so that the file is written and closed before the repair
    // reads it.
    std::ofstream out(path, std::ios::binary);
    out << "; FLTK preferences file format 1.0\n; vendor: " << kPreferenceVendor
        << "\n; application: macros\n\n[.]\n\n[x]:println('x');\nnext:println(1);\n+println(2);\n";
  }
  // The repair has to come before the store is created, because creating it already reads the
  // file.
  EXPECT_TRUE(repairMacroFile(path));
  Fl_Preferences store(folder.path().c_str(), kPreferenceVendor, "macros");
  setMacroStore(&store);
  // The repair puts "_" before the bracket, so the macro stays available under a slightly
  // different name instead of being dropped.
  EXPECT_EQ(storedMacroNames(), (std::vector<std::string>{"_[x]", "next"}));
  EXPECT_EQ(readMacro("_[x]"), "println('x');");
  EXPECT_EQ(readMacro("next"), "println(1);println(2);") << "a continuation line goes on the same line";
  setMacroStore(nullptr);
}

TEST(MacroStore, RepairTouchesOnlyLinesTheReaderCannotPlace) {
  struct Case {
    const char* name;
    std::string text;
    std::string repaired;
    // How many lines the repair changed; 0 means that the text comes back as it was.
    int lines;
  };
  // A line that starts with "[" stays only if it is a group line such as "[.]" or "[./group]";
  // otherwise it gets a "_" in front. "[.x]" is changed too, so a dot after the bracket is not
  // enough. Line ends are kept as they are, and no line break is added at the end.
  const std::vector<Case> cases = {
      {"root and sub groups stay", "[.]\n[./group]\nk:v\n", "[.]\n[./group]\nk:v\n", 0},
      {"a name in brackets", "[.]\n[x]:text\nb:c\n", "[.]\n_[x]:text\nb:c\n", 1},
      {"an opening bracket alone", "[\n[]\n[.x]\n", "_[\n_[]\n_[.x]\n", 3},
      {"no line break at the end", "[.]\n[y", "[.]\n_[y", 1},
      {"continuation and comment lines stay", "a:1\n+[x]\n; [x]\n", "a:1\n+[x]\n; [x]\n", 0},
      {"carriage returns", "[.]\r\n[z]\r\n", "[.]\r\n_[z]\r\n", 1},
  };
  for (const Case& c : cases) {
    // Starts at -1, a count that no case expects, so a call that does not set it fails even where
    // 0 is right.
    int lines = -1;
    EXPECT_EQ(repairedMacroFileText(c.text, lines), c.repaired) << c.name;
    EXPECT_EQ(lines, c.lines) << c.name;
  }
}

}  // namespace
