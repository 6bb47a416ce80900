// The text of an inline editor still open when the user turns to something
// else: a click elsewhere and every command that writes, closes or reads the
// table store it first, so that nothing the grid shows is lost.
// gtest first: toolkit headers pull in X11 macros (None, Bool).
#include <gtest/gtest.h>

#include <FL/Fl_Multiline_Input.H>

#include <functional>
#include <string>
#include <vector>

#include "ui/data/find_window.h"
#include "ui/support/find_window_support.h"
#include "ui/support/opening_support.h"

namespace {

constexpr const char* kFileText = "1,2\n3,4\n";
constexpr const char* kSaveQuestion = "File has been modified. Save?";

// Types text on cell (0, 0) of the window, as the user does: the first key
// opens the inline editor, the others go into it; the editor stays open.
void typeIntoFirstCell(CsvWindow& record, const std::string& text) {
  record.grid->setSelection(0, 0, 0, 0);
  record.grid->take_focus();
  for (char c : text) {
    const char typed[2] = {c, 0};
    pressKey(record.window, c, 0, typed);
  }
}

// A window showing a new small file at path in folder.
CsvWindow& windowOnNewFile(TestWindows& opened, const ScratchFolder& folder, std::string& path) {
  path = folder.file("open.csv");
  writeWholeFile(path, kFileText);
  return windowShowing(opened, path);
}

void clickCell(CsvWindow& record, int row, int col) {
  int x = 0, y = 0;
  cellCentre(record.grid, row, col, x, y);
  clickAt(record.window, x, y);
}

// The toolbar control with this tooltip, pressed with the mouse at its middle.
void pressToolbarControl(CsvWindow& record, const char* tooltip) {
  record.window->wait_for_expose();
  Fl::flush();
  for (int i = 0; i < record.toolbar->children(); ++i) {
    Fl_Widget* child = record.toolbar->child(i);
    if (child->tooltip() && std::string(child->tooltip()) == tooltip) {
      clickAt(record.window, child->x() + child->w() / 2, child->y() + child->h() / 2);
      Fl::check();
      return;
    }
  }
  ADD_FAILURE() << "no toolbar control " << tooltip;
}

void pick(CsvWindow& record, const char* path) { record.menu()->picked(itemAt(record.menu(), path)); }

bool asked(const ScriptedDialogs& dialogs, const std::string& question) {
  for (const SeenDialog& seen : dialogs.seen) {
    if (seen.text.find(question) != std::string::npos) return true;
  }
  return false;
}

// A button of the Find and Replace window, pressed while the window is up
// over the grid with its editor open (the window is not modal).
void pressFindButton(Fl_Widget* button, const char* find, const char* replace) {
  EXPECT_TRUE(withFindWindow([&] {
    fillSearchFields({find, replace});
    button->do_callback();
  }));
}

}  // namespace

// Guards against the text of an editor left open over a cell after a click
// elsewhere: the grid showed it, the title had no mark, Save wrote the file
// without it and Close asked nothing.
TEST(OpenEditor, AClickElsewhereStoresTheTextBeforeSaving) {
  ScratchFolder folder;
  std::string path;
  TestWindows opened;
  CsvWindow& record = windowOnNewFile(opened, folder, path);
  typeIntoFirstCell(record, "hello");
  clickCell(record, 1, 1);
  EXPECT_FALSE(record.grid->isEditing());
  EXPECT_EQ(newestUndo(record), "Edit cell");
  EXPECT_TRUE(record.isModified());
  pressKey(record.window, 's', FL_CTRL);
  EXPECT_EQ(readWholeFile(path), "hello,2\n3,4\n");
  EXPECT_FALSE(record.isModified());
}

TEST(OpenEditor, AClickElsewhereStoresTheTextBeforeClosing) {
  TestWindows opened;
  CsvWindow& record = opened.open();
  typeIntoFirstCell(record, "hello");
  clickCell(record, 2, 3);
  EXPECT_STREQ(record.window->label(), (record.title + " *").c_str()) << "the title shows the change";
  ScriptedDialogs dialogs({press("Cancel")});
  pressKey(record.window, 'w', FL_CTRL);
  EXPECT_TRUE(asked(dialogs, kSaveQuestion));
  EXPECT_TRUE(record.isInUse());
  EXPECT_EQ(record.table->getCell(0, 0), "hello");
}

TEST(OpenEditor, EveryCommandThatWritesClosesOrReadsTheTableStoresItFirst) {
  // The editor stays open: no click comes between the typing and the command.
  struct Case {
    const char* name;
    std::vector<DialogAnswer> answers;
    std::function<void(CsvWindow&)> run;
    // What shows that the command saw the text; by default the cell holds it.
    std::function<void(CsvWindow&, const ScriptedDialogs&, const std::string& path)> check;
  };
  const auto fileHoldsIt = [](CsvWindow&, const ScriptedDialogs&, const std::string& path) {
    EXPECT_EQ(readWholeFile(path), "hello,2\n3,4\n");
  };
  const auto askedToSave = [](CsvWindow& record, const ScriptedDialogs& dialogs, const std::string&) {
    EXPECT_TRUE(asked(dialogs, kSaveQuestion));
    EXPECT_TRUE(record.isInUse());
    EXPECT_EQ(record.table->getCell(0, 0), "hello");
  };
  const std::vector<Case> cases = {
      {"Save by its shortcut", {}, [](CsvWindow& r) { pressKey(r.window, 's', FL_CTRL); }, fileHoldsIt},
      {"Save from the menu", {}, [](CsvWindow& r) { pick(r, "&File/&Save"); }, fileHoldsIt},
      {"the Save file button", {}, [](CsvWindow& r) { pressToolbarControl(r, "Save file"); }, fileHoldsIt},
      {"Save As", {}, [](CsvWindow& r) { pick(r, "&File/&Save As ..."); }, nullptr},
      {"the Save file as button", {}, [](CsvWindow& r) { pressToolbarControl(r, "Save file as ..."); }, nullptr},
      {"Export JSON", {}, [](CsvWindow& r) { pick(r, "&File/&Export JSON ..."); }, nullptr},
      {"Export Flagged Row(s)", {closeBox}, [](CsvWindow& r) { pick(r, "&Data/&Export Flagged Row(s) ..."); }, nullptr},
      {"Split CSV", {closeBox}, [](CsvWindow& r) { pick(r, "&File/&Split CSV ..."); }, nullptr},
      {"Close by its shortcut", {press("Cancel")}, [](CsvWindow& r) { pressKey(r.window, 'w', FL_CTRL); }, askedToSave},
      {"the close box", {press("Cancel")}, [](CsvWindow& r) { Fl::handle(FL_CLOSE, r.window); }, askedToSave},
      {"Quit", {press("Cancel")}, [](CsvWindow& r) { pick(r, "&File/&Quit"); }, askedToSave},
      {"the Information button", {closeBox}, [](CsvWindow& r) { pressToolbarControl(r, "Information"); }, nullptr},
      {"Flag Selected Row(s)",
       {},
       [](CsvWindow& r) { pick(r, "&Data/&Flag Selected Row(s) ..."); },
       [](CsvWindow& r, const ScriptedDialogs&, const std::string&) {
         EXPECT_EQ(r.table->getCell(0, 0), "hello");
         EXPECT_TRUE(r.table->isRowFlagged(0));
       }},
      {"Invert Flagged Row(s)", {}, [](CsvWindow& r) { pick(r, "&Data/&Invert Flagged Row(s)"); }, nullptr},
      {"Check Data Consistency",
       {closeBox},
       [](CsvWindow& r) { pick(r, "&Data/&Check Data Consistency ..."); },
       nullptr},
      {"Replace All in the Find and Replace window",
       {},
       [](CsvWindow&) { pressFindButton(app.replaceAllButton, "hello", "bye"); },
       [](CsvWindow& r, const ScriptedDialogs&, const std::string&) { EXPECT_EQ(r.table->getCell(0, 0), "bye"); }},
      {"Flag Matching Rows in the Find and Replace window",
       {},
       [](CsvWindow&) { pressFindButton(app.flagMatchesButton, "hello", ""); },
       [](CsvWindow& r, const ScriptedDialogs&, const std::string&) { EXPECT_TRUE(r.table->isRowFlagged(0)); }},
      {"Find Next in the Find and Replace window",
       {},
       [](CsvWindow&) { pressFindButton(app.findNextButton, "hello", ""); },
       [](CsvWindow& r, const ScriptedDialogs&, const std::string&) {
         EXPECT_EQ(r.table->getCell(0, 0), "hello");
         EXPECT_FALSE(r.grid->isEditing());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    std::string path;
    TestWindows opened;
    CsvWindow& record = windowOnNewFile(opened, folder, path);
    typeIntoFirstCell(record, "hello");
    ASSERT_TRUE(record.grid->isEditing());
    ScriptedChooser chooser;  // every file question is cancelled
    ScriptedDialogs dialogs(c.answers);
    c.run(record);
    EXPECT_TRUE(dialogs.allAnswered());
    if (c.check) {
      c.check(record, dialogs, path);
    } else {
      EXPECT_EQ(record.table->getCell(0, 0), "hello");
      EXPECT_FALSE(record.grid->isEditing());
      EXPECT_EQ(newestUndo(record), "Edit cell");
    }
  }
}

TEST(OpenEditor, QuitStoresTheOpenEditorOfEveryWindow) {
  TestWindows opened;
  CsvWindow& first = opened.open();
  typeIntoFirstCell(first, "one");
  CsvWindow& second = opened.open();
  typeIntoFirstCell(second, "two");
  ScriptedDialogs dialogs({press("Cancel"), press("Cancel")});
  pick(second, "&File/&Quit");
  EXPECT_EQ(dialogs.seen.size(), 2u) << "both windows ask about their change";
  EXPECT_EQ(first.table->getCell(0, 0), "one");
  EXPECT_EQ(second.table->getCell(0, 0), "two");
}
