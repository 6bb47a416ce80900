// gtest first: toolkit headers pull in X11 macros (None, Bool).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <FL/x.H>

#include <algorithm>
#include <string>
#include <vector>

#include "ui/app/preferences.h"
#include "ui/file/file_records.h"
#include "ui/support/opening_support.h"

namespace {

// Three tests compare the dialog text with this string as a whole, so a changed wording in the
// application has to be changed here as well.
const char* const kSaveQuestion = "File has been modified. Save?";

// A window holding the file at path with one edited cell.
CsvWindow& editedDocument(TestWindows& opened, const std::string& path, const std::string& edit) {
  // The file must exist before a window can show it, and the edit comes last so that the record
  // ends up modified. Cell (0, 0) starts as "1": with the edit "x", a save leaves "x,2\n3,4\n" in
  // the file and a skipped save leaves "1,2\n3,4\n". An edit of "1" would make the two outcomes
  // look alike.
  writeWholeFile(path, "1,2\n3,4\n");
  CsvWindow& record = windowShowing(opened, path);
  editCellText(record, 0, 0, edit);
  return record;
}

// The document window that X stacks above every other document window.
const CsvWindow* topmostDocument() {
  // The result is null when the query fails or when no shown document window is among the children
  // of the root window. A window manager that puts its own frame around windows would make the
  // frame the child, so the lookup relies on document windows being direct children of the root.
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(fl_display, RootWindow(fl_display, fl_screen), &root, &parent, &children, &count)) return nullptr;
  const CsvWindow* topmost = nullptr;
  // Bottom to top.
  for (unsigned i = 0; i < count; ++i) {
    for (const CsvWindow& record : windows) {
      // A later match overwrites an earlier one, so the last hit in the bottom-to-top list wins.
      // The order of the conditions matters: the window pointer is read only for a record in use,
      // and its X id is asked for only once it is shown.
      if (record.isInUse() && record.window->shown() && fl_xid(record.window) == children[i]) topmost = &record;
    }
  }
  // Xlib allocates the child list and leaves freeing it to the caller; with no children the
  // pointer stays null.
  if (children != nullptr) XFree(children);
  return topmost;
}

// Builds recent_file_0 to recent_file_8, the nine slots that the first quitting test checks
// afterwards. Both tests that use the keys hand them to a PreferenceGuard before they change
// anything, so a changed number of slots has to be changed here too.
std::vector<std::string> recentEntryKeys() {
  std::vector<std::string> keys;
  for (int i = 0; i < 9; ++i) keys.push_back("recent_file_" + std::to_string(i));
  return keys;
}

}  // namespace

TEST(Closing, TheSaveQuestionDecidesWhetherTheWindowCloses) {
  struct Case {
    const char* name;
    DialogAnswer answer;
    bool closes;
    std::string fileAfter;
  };
  // The edit turns the first cell from "1" into "edited", so the file alone tells whether a save
  // took place. Cancel and the close box must leave both the window and the file as they were.
  const std::vector<Case> cases = {
      {"Yes saves into the file", press("Yes"), true, "edited,2\n3,4\n"},
      {"Enter saves as Yes does", pressEnter, true, "edited,2\n3,4\n"},
      {"No closes without saving", press("No"), true, "1,2\n3,4\n"},
      {"Cancel keeps the window", press("Cancel"), false, "1,2\n3,4\n"},
      {"the close box keeps the window", closeBox, false, "1,2\n3,4\n"},
  };
  ScratchFolder folder;
  for (const Case& c : cases) {
    // Created anew for each case, because two of the cases leave their window open.
    TestWindows opened;
    const std::string path = folder.file("question.csv");
    CsvWindow& record = editedDocument(opened, path, "edited");
    ASSERT_TRUE(record.isModified()) << c.name;
    // The script has to be in place before the close, since the question is asked and answered
    // inside closeWindow.
    ScriptedDialogs dialogs({c.answer});
    app.closeWindow(opened.indexOf(record));
    // Asserted rather than expected, because the next lines read the first entry.
    ASSERT_EQ(dialogs.seen.size(), 1u) << c.name;
    EXPECT_EQ(dialogs.seen[0].title, "Confirmation") << c.name;
    EXPECT_EQ(dialogs.seen[0].text, kSaveQuestion) << c.name;
    EXPECT_EQ(!record.isInUse(), c.closes) << c.name;
    EXPECT_EQ(readWholeFile(path), c.fileAfter) << c.name;
  }
}

TEST(Closing, AFailedOrCancelledSaveKeepsTheWindow) {
  TestWindows opened;
  CsvWindow& record = opened.open();
  editCellText(record, 1, 1, "unsaved");
  ASSERT_TRUE(record.hasContent());
  ScriptedChooser chooser({""});
  ScriptedDialogs dialogs({press("Yes")});
  // "Yes" leads to a save, and a record without a file first needs a path from the chooser.
  // Nothing gets saved here, so the close has to be given up and the record must keep its cell
  // text.
  app.closeWindow(opened.indexOf(record));
  EXPECT_EQ(chooser.calls().size(), 1u) << "a window without a file asks where to save";
  EXPECT_TRUE(record.isInUse());
  EXPECT_EQ(record.table->getCell(1, 1), "unsaved");
}

TEST(Closing, TheGuardsComeBeforeTheQuestion) {
  // Guards against asking "Save?" and then refusing the close anyway.
  ScratchFolder folder;
  TestWindows opened;
  CsvWindow& record = editedDocument(opened, folder.file("guarded.csv"), "x");
  {
    // No answers are scripted, so a question would show up in the list of seen dialogs. The block
    // ends this script before the second one further down is created.
    ScriptedDialogs dialogs;
    // The flag is set by hand in place of a real chooser and reset right after the call, because
    // app is shared with the other tests.
    app.chooserOpen = true;
    app.closeWindow(opened.indexOf(record));
    app.chooserOpen = false;
    EXPECT_TRUE(dialogs.seen.empty()) << "no question while the file chooser is open";
    EXPECT_TRUE(record.isInUse());
  }
  CsvWindow& freed = opened.open();
  // Taken while the record is in use, so that the same slot can be closed a second time after it
  // was freed.
  const int freedIndex = opened.indexOf(freed);
  app.closeWindow(freedIndex);
  // Both flags are forced on so that the freed record looks like a document with unsaved changes.
  // What remains to hold back the question is the check that the record is in use.
  freed.holdsContent = true;
  freed.modified = true;
  ScriptedDialogs dialogs;
  app.closeWindow(freedIndex);
  EXPECT_TRUE(dialogs.seen.empty()) << "no question for a record that is not in use";
  // The records outlive the test, so the forced flags must not reach whoever uses this slot next.
  freed.holdsContent = false;
  freed.modified = false;
}

TEST(Closing, AWindowStillInUseBecomesCurrentOrNone) {
  // Guards against a current window that is the freed record (or the Find
  // and Replace window), on which the next command would act.
  TestWindows opened;
  // Closes whatever is still open, so that a, b and c are the only documents and the last close
  // really leaves none.
  for (CsvWindow& record : windows) {
    if (record.isInUse()) app.closeWindow(opened.indexOf(record));
  }
  const int a = opened.indexOf(opened.open());
  const int b = opened.indexOf(opened.open());
  const int c = opened.indexOf(opened.open());
  // A shown Find and Replace window is a wrong candidate for the current window; it has to be up
  // and its events handled before the first close.
  app.findWindow->show();
  Fl::check();
  // Closing b leaves a and c, closing c leaves a, and closing a leaves nothing, which must give
  // -1.
  for (int closing : {b, c, a}) {
    app.closeWindow(closing);
    const int current = app.currentWindowIndex();
    if (closing == a) {
      EXPECT_EQ(current, -1) << "no window is left";
      break;
    }
    // A negative index must end the test here, before it is used on the windows array.
    ASSERT_GE(current, 0);
    EXPECT_NE(current, closing);
    EXPECT_TRUE(windows[current].isInUse());
    EXPECT_EQ(app.currentMenu, windows[current].menu()) << "its menus were refreshed";
  }
  app.findWindow->hide();
  const int fresh = app.newWindow();
  EXPECT_EQ(app.currentWindowIndex(), fresh);
}

TEST(Closing, AnEmptyWindowStoresARecordForTheEmptyPath) {
  // Removes what an earlier close may have stored, so that the text found below must come from
  // this one.
  filePreferences.deleteEntry(filePreferenceKey("").c_str());
  TestWindows opened;
  CsvWindow& record = opened.open();
  app.closeWindow(opened.indexOf(record));
  // The key is spelled out instead of being computed by filePreferenceKey, so a change in how keys
  // are formed makes the test fail rather than passing unnoticed.
  const std::string text = readWholePreference(filePreferences, "14695981039346656037");
  ASSERT_FALSE(text.empty());
  const nlohmann::json stored = nlohmann::json::parse(text);
  EXPECT_EQ(stored["path"], "");
  EXPECT_EQ(stored["col-widths"], nlohmann::json::array({150, 150, 150, 150}));
  EXPECT_EQ(stored["header-set"], false);
}

TEST(Quitting, WritesTheRecentFilesAndClosesEveryWindow) {
  PreferenceGuard guard(recentEntryKeys());
  TestWindows opened;
  opened.open();
  opened.open();
  // The list is copied before it is replaced and put back at the end, because app outlives the
  // test.
  const std::vector<std::string> saved = app.recentFiles;
  app.recentFiles = {"/tmp/newest.csv", "/tmp/older.csv"};
  // The list has two entries, so slot 5 lies beyond it. Quitting has to blank the unused slots as
  // well; writing slots 0 and 1 alone would leave this path behind.
  appPreferences.set("recent_file_5", "/tmp/stale.csv");
  app.findWindow->show();
  ScriptedDialogs dialogs;
  app.quit();
  EXPECT_FALSE(app.findWindow->shown());
  EXPECT_EQ(recordsInUse(), 0);
  EXPECT_TRUE(dialogs.seen.empty()) << "windows without changes close without a question";
  EXPECT_EQ(CsvApplication::getPreference(appPreferences, "recent_file_0", "-"), "/tmp/newest.csv");
  EXPECT_EQ(CsvApplication::getPreference(appPreferences, "recent_file_1", "-"), "/tmp/older.csv");
  for (int i = 2; i < 9; ++i) {
    EXPECT_EQ(CsvApplication::getPreference(appPreferences, "recent_file_" + std::to_string(i), "-"), "") << i;
  }
  app.recentFiles = saved;
}

TEST(Quitting, EachModifiedWindowAsksAndCancelKeepsOnlyThatOne) {
  PreferenceGuard guard(recentEntryKeys());
  ScratchFolder folder;
  TestWindows opened;
  CsvWindow& kept = editedDocument(opened, folder.file("kept.csv"), "kept");
  CsvWindow& saved = editedDocument(opened, folder.file("saved.csv"), "saved");
  CsvWindow& plain = opened.open();
  // The current window is another one: "Yes" saves the window asked about.
  app.setCurrentWindow(opened.indexOf(plain));
  // The questions come in the order of the record indexes, and which free slot a new window gets
  // is not assumed. Arranging the answers by index makes sure that "Cancel" meets the kept window
  // and "Yes" the saved one.
  const bool keptFirst = opened.indexOf(kept) < opened.indexOf(saved);
  ScriptedDialogs dialogs(keptFirst ? std::vector<DialogAnswer>{press("Cancel"), press("Yes")}
                                    : std::vector<DialogAnswer>{press("Yes"), press("Cancel")});
  app.quit();
  EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{kSaveQuestion, kSaveQuestion}));
  EXPECT_TRUE(kept.isInUse()) << "Cancel keeps that window open";
  EXPECT_FALSE(saved.isInUse());
  EXPECT_FALSE(plain.isInUse());
  EXPECT_EQ(readWholeFile(folder.file("saved.csv")), "saved,2\n3,4\n");
  EXPECT_EQ(readWholeFile(folder.file("kept.csv")), "1,2\n3,4\n");
  EXPECT_EQ(app.currentWindowIndex(), opened.indexOf(kept));
}

TEST(Quitting, EachSaveQuestionShowsItsWindowInFrontAndCurrent) {
  // Guards against asking about a window that lay under another, so that
  // Enter saved or discarded a file the user did not see.
  ScratchFolder folder;
  TestWindows opened;
  std::vector<const CsvWindow*> documents;
  for (const char* name : {"first.csv", "second.csv", "third.csv"}) {
    documents.push_back(&editedDocument(opened, folder.file(name), name));
  }
  // The last one opened lies in front and is current.
  std::vector<const CsvWindow*> inFront;
  std::vector<int> current;
  // Runs while the question is open and notes the stacking and the current window at that moment;
  // after quit returns, both would be gone. The "No" at the end lets quit go on to the next
  // window.
  auto look = [&](Fl_Window* dialog) {
    inFront.push_back(topmostDocument());
    current.push_back(app.currentWindowIndex());
    press("No")(dialog);
  };
  ScriptedDialogs dialogs({look, look, look});
  app.quit();
  // An assertion, because the loop below indexes inFront and current by question number and needs
  // three entries in each.
  ASSERT_EQ(dialogs.texts(), (std::vector<std::string>{kSaveQuestion, kSaveQuestion, kSaveQuestion}));
  std::vector<const CsvWindow*> asked = documents;
  // The documents were collected in opening order, while the questions follow the record index, so
  // they are sorted before the comparison.
  std::sort(asked.begin(), asked.end(),
            [&](const CsvWindow* a, const CsvWindow* b) { return opened.indexOf(*a) < opened.indexOf(*b); });
  for (size_t i = 0; i < asked.size(); ++i) {
    EXPECT_EQ(inFront[i], asked[i]) << "question " << i << " about " << asked[i]->title;
    EXPECT_EQ(current[i], opened.indexOf(*asked[i])) << "question " << i;
  }
}
