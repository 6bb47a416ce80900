// gtest first: toolkit headers pull in X11 macros (None, Bool).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/write_failure_shim.h"
#include "table/csv_definition.h"
#include "table/file_test_helpers.h"
#include "text/encoding.h"
#include "text/platform_files.h"
#include "text/text_helpers.h"
#include "ui/app/preferences.h"
#include "ui/file/file_records.h"
#include "ui/file/file_saving.h"
#include "ui/support/dialog_widgets.h"
#include "ui/support/saving_test_support.h"
#include "ui/view/header_row_switch.h"
#include "ui/widgets/html_text.h"

namespace {

// Each filter is a label, a tab and a pattern. The chooser is expected to get the CSV one for
// format 0 and the JSON one for format 1.
const std::string kCsvFilter = "CSV Files\t*.{txt,csv,tsv}";
const std::string kJsonFilter = "JSON Files\t*.{json}";

// Cells that need quotes or doubled quotes under some delimiter, a line
// break, an empty cell, numbers, and letters that every encoding holds.
const std::vector<std::vector<std::string>> kMixedRows = {
    {"name", "city", "note", "amount"},
    {"M\xC3\xBCller", "Z\xC3\xBCrich", "say \"hi\", then; go", "12345"},
    {"Bront\xC3\xAB", "", "two\nlines | a:b * c\tend", "-7.5"},
    {"na\xC3\xAFve", "K\xC3\xB6ln", "", "0042"},
};

// What one saveFile call did, copied into plain values. The scripted chooser and dialogs exist
// only inside runSave, so a test can look at the outcome after they are gone.
struct SaveRun {
  bool written = false;
  std::vector<SeenDialog> dialogs;
  std::vector<ScriptedChooser::Call> chooserCalls;
  bool dialogsEnded = true;  // every dialog got a scripted answer in time
};

// Runs one save with its user scripted. The picks answer the file chooser in turn and the answers
// do the same for the dialogs. A pick of "" stands for a cancelled chooser. Format 0 writes CSV
// and 1 writes JSON, and without saveAs a record that has a path is written there, so its picks go
// unused.
SaveRun runSave(CsvWindow& record, bool saveAs, int format, bool onlyFlagged, std::vector<std::string> picks = {},
                std::vector<DialogAnswer> answers = {}) {
  // Both scripts must be in place before saveFile runs, because it asks its questions while it
  // runs. What they recorded is copied into the result before they are destroyed at the end of
  // this function.
  ScriptedChooser chooser(picks);
  ScriptedDialogs dialogs(answers);
  SaveRun run;
  run.written = app.saveFile(app.windowIndexOf(record.window), saveAs, format, onlyFlagged);
  run.dialogs = dialogs.seen;
  run.chooserCalls = chooser.calls();
  run.dialogsEnded = dialogs.allAnswered();
  return run;
}

// The texts keep the order in which the dialogs came, so back() is the last thing the user was
// told and comparing the whole vector also proves that no other dialog appeared.
std::vector<std::string> textsOf(const SaveRun& run) {
  std::vector<std::string> texts;
  for (const SeenDialog& dialog : run.dialogs) texts.push_back(dialog.text);
  return texts;
}

// The text of the "Encoding: " choice for an encoding, which pickChoice looks for in the dialog.
// UTF-8 has no case of its own and comes from the default, as does a value not listed here.
const char* encodingItem(int32_t encoding) {
  switch (encoding) {
    case kEncodingUtf16Le:
      return "UTF-16LE";
    case kEncodingUtf16Be:
      return "UTF-16BE";
    case kEncodingLatin1:
      return "Latin 1";
    case kEncodingWindows1252:
      return "Windows 1252";
    default:
      return "UTF-8";
  }
}

// The text of the "Delimiter: " choice for a delimiter. The comma comes from the default, so a
// delimiter missing from the switch would be answered as a comma, and the file would then be read
// with the wrong one.
const char* delimiterItem(char delimiter) {
  switch (delimiter) {
    case ';':
      return "Semicolon ;";
    case '\t':
      return "Tab";
    case '|':
      return "Pipe |";
    case ':':
      return "Colon :";
    case '*':
      return "Asterisk *";
    default:
      return "Comma ,";
  }
}

// Answers the "Choose CSV Type" dialog, should opening show it, with the
// format the file was written in.
DialogAnswer chooseFormat(int32_t encoding, char delimiter) {
  // The lambda runs later, when the dialog is up, so it holds copies of both values and not
  // references to parameters that are gone by then. The choices are set before "Open" is pressed
  // so that they count for the file being read.
  return [encoding, delimiter](Fl_Window* dialog) {
    pickChoice(dialog, "Encoding: ", encodingItem(encoding));
    pickChoice(dialog, "Delimiter: ", delimiterItem(delimiter));
    press("Open")(dialog);
  };
}

// Opens path as File > Open does; the record it went into, or null.
CsvWindow* openLikeTheUser(const std::string& path, const CsvDefinition& written, std::vector<SeenDialog>& seen) {
  // One answer is scripted in case opening asks for the format. The dialogs that did appear go
  // back through seen, so the caller can check that none but this question came up.
  ScriptedDialogs dialogs({chooseFormat(written.encoding, written.delimiter)});
  app.openFile(path, false);
  seen = dialogs.seen;
  // The record is found by its path, not by position, because opening may use an empty window or
  // make another. Records not in use are skipped. The pointer returned refers into the
  // application's own collection, so the caller does not own it.
  for (CsvWindow& record : windows) {
    if (record.isInUse() && record.filePath() == path) return &record;
  }
  // Null means that no window took the file. Callers assert on it before they use the record.
  return nullptr;
}

// Closes a window without a question. A modified window asks whether to save first, and no dialog
// answer is scripted here, so the mark is cleared before the close.
void closeRecord(CsvWindow& record) {
  record.modified = false;
  app.closeWindow(app.windowIndexOf(record.window));
}

// What the status line and the processing window showed while a save ran,
// sampled at every event pass (a check handler runs at each one).
struct ProgressWatch {
  // Not owned. The record must stay alive for as long as watchProgress is registered with this
  // struct.
  CsvWindow* record;
  std::vector<std::string> statusTexts;
  bool processingShown;
  std::string processingText;
};

// Stores a status text only when it differs from the last one stored: A, A, B, A is kept as A, B,
// A. That keeps the list short however many event passes a save makes, and still shows a text that
// comes back.
void watchProgress(void* data) {
  auto* watch = static_cast<ProgressWatch*>(data);
  if (watch->statusTexts.empty() || watch->statusTexts.back() != watch->record->statusText) {
    watch->statusTexts.push_back(watch->record->statusText);
  }
  // processingShown stays true once set, so the window may be hidden again before the test looks.
  // The label is read only while the window is up, which leaves processingText empty for a save
  // that never shows it.
  if (app.processingWindow->shown()) {
    watch->processingShown = true;
    watch->processingText = app.processingLabel->label();
  }
}

// The four ways of writing a document through saveFile.
struct SavePath {
  // The last three fields are passed on as saveFile's arguments. Only "Save" has saveAs false: it
  // takes its target from the record's path, while the other three take it from the chooser. The
  // tests that loop over these therefore put the target in one place or the other depending on
  // saveAs.
  const char* name;
  bool saveAs;
  int format;
  bool onlyFlagged;
};
const std::vector<SavePath> kSavePaths = {
    {"Save", false, 0, false},
    {"Save As", true, 0, false},
    {"Export Flagged Row(s)", true, 0, true},
    {"Export JSON", true, 1, false},
};

// Presses "Yes" where the dialog has it, else "Okay".
void confirmOrAcknowledge(Fl_Window* dialog) { press(findChild<My_Fl_Button>(dialog, "Yes") ? "Yes" : "Okay")(dialog); }

}  // namespace

// Writes and reopens one file for each combination: 5 encodings, 6 delimiters and 3 quotings make
// 90. The cells must come back unchanged, and so must the encoding and delimiter, whether opening
// detected them or asked.
TEST(Saving, EveryEncodingDelimiterAndQuotingReadsBackThroughOpening) {
  const std::vector<int32_t> encodings = {kEncodingUtf8, kEncodingUtf16Le, kEncodingUtf16Be, kEncodingLatin1,
                                          kEncodingWindows1252};
  const std::string delimiters = ",;\t|:*";
  ScratchFolder folder;
  int fileNumber = 0;
  for (const int32_t encoding : encodings) {
    for (const char delimiter : delimiters) {
      for (const int32_t quoting : {kQuoteWhenNeeded, kQuoteAllFields, kQuoteAllStrings}) {
        const std::string name = std::string(encodingName(encoding)) + " " + delimiterName(delimiter) + " quoting " +
                                 std::to_string(quoting);
        TestWindows opened;
        CsvWindow& record = opened.open();
        fillTable(record, kMixedRows);
        CsvDefinition definition;
        definition.encoding = encoding;
        definition.delimiter = delimiter;
        definition.quoting = quoting;
        record.table->setDefinition(definition);
        // The scratch folder is shared by all passes, so each file gets its own number. A repeated
        // name would bring up the overwrite question, for which this save has no answer scripted.
        const std::string target = folder.file("table" + std::to_string(++fileNumber) + ".csv");
        const SaveRun save = runSave(record, true, 0, false, {target});
        ASSERT_TRUE(save.written) << name;
        // After Save As the record holds the target. It has to be closed first, so that the
        // opening below really reads the bytes from disk and does not find the file already open.
        closeRecord(record);

        std::vector<SeenDialog> seen;
        CsvWindow* reopened = openLikeTheUser(target, definition, seen);
        ASSERT_NE(reopened, nullptr) << name;
        EXPECT_EQ(tableRows(*reopened->table), kMixedRows) << name;
        EXPECT_EQ(reopened->table->getDefinition().encoding, encoding) << name;
        EXPECT_EQ(reopened->table->getDefinition().delimiter, delimiter) << name;
        for (const SeenDialog& dialog : seen) EXPECT_EQ(dialog.title, "Choose CSV Type") << name;
      }
    }
  }
}

// Pins the exact bytes of quoting strings only: the header texts, "a;b" and "x" get quotes, while
// the number 7 and the empty cell get none. The round trip above could not notice a wrong choice
// here, since quoted and bare cells read back alike.
TEST(Saving, WritesTheTableInItsOwnFormatByteForByte) {
  TestWindows opened;
  ScratchFolder folder;
  CsvWindow& record = opened.open();
  fillTable(record, {{"id", "text"}, {"7", "a;b"}, {"", "x"}});
  // Takes the first row out of the table and makes it the header. The expected bytes still begin
  // with it, so the writer has to put the header in front of the rows.
  switchHeaderRow(record);
  CsvDefinition definition;
  definition.delimiter = ';';
  definition.quoting = kQuoteAllStrings;
  record.table->setDefinition(definition);
  record.setPath(folder.file("bytes.csv"));
  ASSERT_TRUE(runSave(record, false, 0, false).written);
  EXPECT_EQ(readWholeFile(folder.file("bytes.csv")), "\"id\";\"text\"\n7;\"a;b\"\n;\"x\"\n");
}

// The file on disk deliberately holds something other than the table, so reading it afterwards
// shows that the save replaced it. The edit sets the modified mark that the save then has to clear
// from the title.
TEST(Saving, SaveOfAWindowWithAFileWritesThereAtOnce) {
  TestWindows opened;
  ScratchFolder folder;
  CsvWindow& record = opened.open();
  const std::string path = folder.file("kept.csv");
  writeWholeFile(path, "changed on disk meanwhile\n");
  fillTable(record, {{"a", "b"}, {"c", "d"}});
  record.setPath(path);
  record.setTitle("kept.csv");
  editCellText(record, 0, 0, "A");
  const SaveRun run = runSave(record, false, 0, false);
  EXPECT_TRUE(run.written);
  EXPECT_TRUE(run.chooserCalls.empty()) << "no chooser for a window that has a file";
  EXPECT_TRUE(run.dialogs.empty()) << "no overwrite question either";
  EXPECT_EQ(readWholeFile(path), "A,b\nc,d\n");
  EXPECT_STREQ(record.window->label(), "kept.csv");
  EXPECT_FALSE(record.isModified());
  EXPECT_EQ(record.statusText, "Finished saving.");

  // Nothing was edited since the last save, but the file has changed again. Getting the table's
  // content back shows that the save does not skip the write when the mark is off.
  writeWholeFile(path, "changed again\n");
  EXPECT_TRUE(runSave(record, false, 0, false).written) << "an unchanged document is written all the same";
  EXPECT_EQ(readWholeFile(path), "A,b\nc,d\n");
}

// Only the file name part decides about the extension: "sub.d/plain" has its dot in the folder and
// still becomes "sub.d/plain.csv", while "report.old" is kept. The default follows the format, so
// "out" becomes "out.json" for JSON.
TEST(Saving, ChosenNamesGetTheDefaultExtensionOnlyWithoutADot) {
  struct Case {
    const char* name;
    std::string picked;  // inside the scratch folder
    int format;
    std::string written;
  };
  const std::vector<Case> cases = {
      {"no extension", "data", 0, "data.csv"},
      {"another extension", "report.old", 0, "report.old"},
      {"a dot in the folder only", "sub.d/plain", 0, "sub.d/plain.csv"},
      {"JSON without extension", "out", 1, "out.json"},
      {"JSON with one", "out.txt", 1, "out.txt"},
  };
  for (const Case& c : cases) {
    // A CSV save to a chosen name stores its folder under myWorkDir, a setting that lasts beyond
    // the test. The guard is therefore created before anything is saved.
    PreferenceGuard guard({"myWorkDir"});
    TestWindows opened;
    ScratchFolder folder;
    mkdir(folder.file("sub.d").c_str(), 0755);
    CsvWindow& record = opened.open();
    editCellText(record, 0, 0, "x");
    const std::string titleBefore = record.title;
    // A folder that none of the cases saves into. The chooser must start there, and afterwards the
    // value tells whether the save moved the work folder or left it alone.
    app.workDir = "/somewhere/else";
    // This is a plain Save, not Save As. The chooser opens because the new window has no path yet.
    const SaveRun run = runSave(record, false, c.format, false, {folder.file(c.picked)});
    ASSERT_TRUE(run.written) << c.name;
    EXPECT_TRUE(fileCanBeRead(folder.file(c.written))) << c.name;
    ASSERT_EQ(run.chooserCalls.size(), 1u) << c.name;
    const ScriptedChooser::Call& call = run.chooserCalls[0];
    EXPECT_EQ(call.kind, FileChooserKind::kSaveFile) << c.name;
    EXPECT_EQ(call.title, "Pick a file") << c.name;
    EXPECT_EQ(call.filter, c.format == 0 ? kCsvFilter : kJsonFilter) << c.name;
    EXPECT_EQ(call.folder, "/somewhere/else") << c.name << ": starts in the work folder";
    // A CSV save makes the chosen file the window's own: path, title, work folder and stored
    // preference follow it, and the modified mark goes. A JSON export must change none of these,
    // which the other branch checks one by one.
    if (c.format == 0) {
      EXPECT_EQ(record.filePath(), folder.file(c.written)) << c.name;
      EXPECT_EQ(record.title, fileNameOf(c.written)) << c.name;
      EXPECT_FALSE(record.isModified()) << c.name;
      EXPECT_EQ(app.workDir, directoryOf(folder.file(c.written))) << c.name;
      EXPECT_EQ(CsvApplication::getPreference(appPreferences, "myWorkDir", ""), app.workDir) << c.name;
    } else {
      EXPECT_EQ(record.filePath(), "") << c.name << ": an export leaves the window as it was";
      EXPECT_EQ(record.title, titleBefore) << c.name;
      EXPECT_TRUE(record.isModified()) << c.name;
      EXPECT_EQ(app.workDir, "/somewhere/else") << c.name;
    }
  }
}

// Two picks are scripted for every case, but only "No" leads to the second: the chooser opens
// again and "other.csv" is written without a question, as it does not exist. Closing the question
// is not the same as "No", because it ends the whole save.
TEST(Saving, OverwriteQuestionDecidesOrAsksForAnotherName) {
  struct Case {
    const char* name;
    std::vector<DialogAnswer> answers;
    bool written;
    const char* writtenTo;  // "old.csv", "other.csv" or nothing
  };
  const std::vector<Case> cases = {
      {"Yes overwrites", {press("Yes")}, true, "old.csv"},
      {"Enter overwrites", {pressEnter}, true, "old.csv"},
      {"No asks again", {press("No")}, true, "other.csv"},
      {"closing the question cancels", {closeBox}, false, nullptr},
  };
  for (const Case& c : cases) {
    TestWindows opened;
    ScratchFolder folder;
    CsvWindow& record = opened.open();
    fillTable(record, {{"new"}});
    writeWholeFile(folder.file("old.csv"), "old\n");
    const SaveRun run = runSave(record, true, 0, false, {folder.file("old.csv"), folder.file("other.csv")}, c.answers);
    EXPECT_EQ(run.written, c.written) << c.name;
    EXPECT_TRUE(run.dialogsEnded) << c.name;
    ASSERT_FALSE(run.dialogs.empty()) << c.name;
    EXPECT_EQ(run.dialogs[0].title, "Confirmation") << c.name;
    EXPECT_EQ(run.dialogs[0].text, "File already exists. Overwrite it?") << c.name;
    // writtenTo is null for the cancelled case and must be tested first, since a std::string
    // cannot be built from a null pointer.
    const bool overwrote = c.writtenTo && std::string(c.writtenTo) == "old.csv";
    EXPECT_EQ(readWholeFile(folder.file("old.csv")), overwrote ? "new\n" : "old\n") << c.name;
    EXPECT_EQ(fileCanBeRead(folder.file("other.csv")), c.writtenTo && !overwrote) << c.name;
    // The condition covers both operands of &&. For "No" writtenTo is "other.csv" and nothing was
    // overwritten, so 2 calls are expected. For "Yes", and for the closed question with its null
    // writtenTo, it is 1.
    EXPECT_EQ(run.chooserCalls.size(), c.writtenTo && !overwrote ? 2u : 1u) << c.name;
  }
}

// Both formats run in the same window. A cancelled save must leave the status text and the mark as
// they were, so the second pass starts from the same state as the first.
TEST(Saving, CancellingTheChooserWritesNothingAndSaysNothing) {
  TestWindows opened;
  CsvWindow& record = opened.open();
  editCellText(record, 0, 0, "unsaved");
  record.setStatusText("before");
  for (const int format : {0, 1}) {
    const SaveRun run = runSave(record, true, format, false, {""});
    EXPECT_FALSE(run.written) << format;
    EXPECT_TRUE(run.dialogs.empty()) << format;
    EXPECT_EQ(record.statusText, "before") << format;
    EXPECT_TRUE(record.isModified()) << format;
  }
}

// When a window moves to another path, what is remembered about the file is stored under the path
// it leaves. The new path has no entry yet at that point.
TEST(Saving, SaveAsMovesTheWindowAndStoresTheRecordOfTheOldPath) {
  PreferenceGuard guard({"myWorkDir"});
  TestWindows opened;
  ScratchFolder folder;
  mkdir(folder.file("b").c_str(), 0755);
  CsvWindow& record = opened.open();
  const std::string from = folder.file("a.csv");
  const std::string to = folder.file("b/b.csv");
  // The file preferences outlast a single test. Both entries are deleted first, so that an entry
  // found at the end can only come from this save.
  filePreferences.deleteEntry(filePreferenceKey(from).c_str());
  filePreferences.deleteEntry(filePreferenceKey(to).c_str());
  record.setPath(from);
  ASSERT_TRUE(runSave(record, true, 0, false, {to}).written);
  EXPECT_EQ(record.filePath(), to);
  EXPECT_EQ(record.title, "b.csv");
  EXPECT_EQ(app.workDir, folder.file("b"));
  EXPECT_TRUE(filePreferences.entryExists(filePreferenceKey(from).c_str()));
  EXPECT_FALSE(filePreferences.entryExists(filePreferenceKey(to).c_str()));
}

// With r0 taken as the header, table row 2 holds r3 and row 7 holds r8, which are the rows
// expected in the file. Like the JSON export, this one leaves the path, the title and the mark of
// the window alone.
TEST(Saving, ExportFlaggedRowsWritesTheHeaderAndTheFlaggedRowsOnly) {
  TestWindows opened;
  ScratchFolder folder;
  CsvWindow& record = opened.open();
  fillTable(record, numberedRows(10, 2));
  switchHeaderRow(record);  // r0 becomes the header; the table keeps r1..r9
  record.table->setRowFlag(2, true);
  record.table->setRowFlag(7, true);
  record.setPath(folder.file("all.csv"));
  record.setTitle("all.csv");
  record.setModified(true);
  const SaveRun run = runSave(record, true, 0, true, {folder.file("flagged")});
  ASSERT_TRUE(run.written);
  EXPECT_EQ(readWholeFile(folder.file("flagged.csv")), "r0c0,r0c1\nr3c0,r3c1\nr8c0,r8c1\n");
  EXPECT_EQ(record.filePath(), folder.file("all.csv"));
  EXPECT_STREQ(record.window->label(), "all.csv *");
}

// The flags are checked before the chooser opens, so the scripted pick is never used and the user
// is not asked for a name that would lead nowhere.
TEST(Saving, ExportFlaggedRowsWithoutFlagsTellsTheUserAndOpensNoChooser) {
  TestWindows opened;
  CsvWindow& record = opened.open();
  const SaveRun run = runSave(record, true, 0, true, {"/tmp/never-written.csv"}, {press("Okay")});
  EXPECT_FALSE(run.written);
  EXPECT_TRUE(run.chooserCalls.empty());
  ASSERT_EQ(run.dialogs.size(), 1u);
  EXPECT_EQ(run.dialogs[0].title, "");
  EXPECT_EQ(run.dialogs[0].text, "There are no flagged rows!");
}

// With a header row each row becomes an object keyed by the header texts. Without one each row
// becomes an array, and the first row is data like the rest. Cells that read as numbers, such as
// 12 and -7.5, are written as numbers, and an empty cell as an empty string.
TEST(Saving, ExportJsonWritesObjectsWithAHeaderRowAndArraysWithout) {
  struct Case {
    const char* name;
    bool header;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"header row", true,
       R"([{"amount":12,"city":"Z\u00fcrich","name":"M\u00fcller"},)"
       R"({"amount":-7.5,"city":"","name":"x,\"y\""}])"},
      {"no header row", false,
       R"([["name","city","amount"],["M\u00fcller","Z\u00fcrich",12],)"
       R"(["x,\"y\"","",-7.5]])"},
  };
  for (const Case& c : cases) {
    TestWindows opened;
    ScratchFolder folder;
    CsvWindow& record = opened.open();
    fillTable(record, {{"name", "city", "amount"}, {"M\xC3\xBCller", "Z\xC3\xBCrich", "12"}, {"x,\"y\"", "", "-7.5"}});
    if (c.header) switchHeaderRow(record);
    record.setModified(true);
    ASSERT_TRUE(runSave(record, true, 1, false, {folder.file("out")}).written) << c.name;
    const std::string text = readWholeFile(folder.file("out.json"));
    ASSERT_FALSE(text.empty()) << c.name;
    EXPECT_EQ(text.back(), '\n') << c.name;
    nlohmann::json parsed;
    ASSERT_NO_THROW(parsed = nlohmann::json::parse(text)) << c.name;
    // Both sides are compared as parsed values, so the order of the keys and the way a letter is
    // escaped make no difference.
    EXPECT_EQ(parsed, nlohmann::json::parse(c.expected)) << c.name;
    EXPECT_TRUE(record.isModified()) << c.name << ": an export leaves the mark";
  }
}

// Runs each of the four save paths against three kinds of failure, 12 passes in all. After each
// one the old file, the folder's contents, the path, the title and the mark must be as before, and
// the user must have been told.
TEST(Saving, FailedWritesAreReportedAndChangeNothing) {
  // Guards against a failed save being reported as saved or clearing the mark.
  struct Failure {
    const char* name;
    std::function<std::string(ScratchFolder&)> target;  // prepares the old file
    rlim_t sizeLimit;                                   // 0: none
  };
  const std::vector<Failure> failures = {
      {"read-only folder", [](ScratchFolder&) { return std::string("/proc/quillset-save-test.csv"); }, 0},
      {"full disk over an old file",
       [](ScratchFolder& f) {
         // The old file is tiny and the new content is far above the limit of 4096 bytes, so the
         // write breaks off part-way. The old text must survive that.
         writeWholeFile(f.file("old.csv"), "old contents\n");
         return f.file("old.csv");
       },
       4096},
      {"/dev/full",
       [](ScratchFolder& f) {
         // A chosen name without extension would get ".csv": reach the device through a link.
         symlink("/dev/full", f.file("full.csv").c_str());
         return f.file("full.csv");
       },
       0},
  };
  for (const SavePath& p : kSavePaths) {
    for (const Failure& f : failures) {
      const std::string name = std::string(p.name) + ", " + f.name;
      TestWindows opened;
      ScratchFolder folder;
      CsvWindow& record = opened.open();
      // A row such as "r0c0,r0c1,r0c2,r0c3" takes at least 20 bytes with its line break. 2000 rows
      // make 40,000 bytes or more, and the 1000 flagged ones 20,000, so every save path runs into
      // the 4096 byte limit.
      fillTable(record, numberedRows(2000, 4));
      for (int row = 0; row < 2000; row += 2) record.table->setRowFlag(row, true);
      // This call may create the old file or the link, so it has to come before the folder's names
      // are listed. Otherwise the check for files left behind would count the test's own.
      const std::string target = f.target(folder);
      // Reading a device such as /dev/full would never end.
      const bool oldFileInFolder = target.rfind(folder.path(), 0) == 0 && fileKind(target) == FileKind::kRegular;
      const std::string before = oldFileInFolder ? readWholeFile(target) : "";
      const std::vector<std::string> namesBefore = folder.names();
      // Save writes to the record's own path, so that has to be the target. The other paths get
      // the target from the chooser, and the record keeps a different path that must not change.
      record.setPath(p.saveAs ? folder.file("document.csv") : target);
      record.setTitle("document");
      record.setModified(true);
      SaveRun run;
      {
        // The block ends the limit as soon as the save is over, so that the checks below and the
        // next pass run without it. A sizeLimit of 0 gives a null pointer and no limit.
        std::unique_ptr<FileSizeLimit> limit(f.sizeLimit ? new FileSizeLimit(f.sizeLimit) : nullptr);
        // Two answers are enough for every pass: an existing target chosen in the chooser first
        // brings the overwrite question, answered "Yes", and then comes the failure notice,
        // answered "Okay". A plain Save shows only the notice, which is why the last text is
        // checked below and not the first.
        run =
            runSave(record, p.saveAs, p.format, p.onlyFlagged, {target}, {confirmOrAcknowledge, confirmOrAcknowledge});
      }
      EXPECT_FALSE(run.written) << name;
      std::vector<std::string> texts = textsOf(run);
      ASSERT_FALSE(texts.empty()) << name;
      EXPECT_EQ(texts.back(), "Could not save file!") << name;
      EXPECT_EQ(record.statusText, "Could not save file.") << name;
      if (oldFileInFolder) {
        EXPECT_EQ(readWholeFile(target), before) << name;
      }
      EXPECT_EQ(folder.names(), namesBefore) << name << ": no file left behind";
      EXPECT_TRUE(record.isModified()) << name;
      EXPECT_STREQ(record.window->label(), "document *") << name;
      EXPECT_EQ(record.filePath(), p.saveAs ? folder.file("document.csv") : target) << name;
    }
  }
}

// The refusal has to recognise the file itself and not its spelling, so it is reached by its name,
// through a link and through a path with "..". It comes before the overwrite question, and saving
// onto the window's own file is still allowed.
TEST(Saving, AFileThatAnotherWindowHoldsIsRefusedAndKeptAsItWas) {
  // Guards against two windows on one file: a save onto a file that another
  // window holds replaced it, and then each window's saves overwrote the other's.
  struct Case {
    const char* name;
    bool saveAs;
    int format;
    bool onlyFlagged;
    const char* picked;      // in the scratch folder; held.csv is held by the other window
    const char* secondPick;  // after the refusal; "" cancels
    bool written;
  };
  const std::vector<Case> cases = {
      {"Save As onto the held file", true, 0, false, "held.csv", "", false},
      {"Save As through a link to it", true, 0, false, "link.csv", "", false},
      {"Save As through another spelling", true, 0, false, "./sub/../held.csv", "", false},
      {"Export JSON onto it", true, 1, false, "held.csv", "", false},
      {"Export Flagged Row(s) onto it", true, 0, true, "held.csv", "", false},
      {"Save of a window whose path it is", false, 0, false, "held.csv", "", false},
      {"the chooser asks again", true, 0, false, "held.csv", "free.csv", true},
      {"Save As onto the window's own file", true, 0, false, "own.csv", "", true},
  };
  for (const Case& c : cases) {
    TestWindows opened;
    ScratchFolder folder;
    // The spelling "./sub/../held.csv" leads to the held file only if "sub" exists on disk.
    mkdir(folder.file("sub").c_str(), 0755);
    const std::string held = folder.file("held.csv");
    writeWholeFile(held, "held,file\n");
    writeWholeFile(folder.file("own.csv"), "own,file\n");
    ASSERT_EQ(symlink(held.c_str(), folder.file("link.csv").c_str()), 0) << c.name;
    CsvWindow& holder = opened.open();
    holder.setPath(held);
    CsvWindow& record = opened.open();
    fillTable(record, {{"new", "text"}});
    record.table->setRowFlag(0, true);
    // For plain Save the record is given the held path directly, so two windows name the same file
    // before the save starts. For the others it has own.csv, which must still be its path after a
    // refusal.
    const std::string ownPath = c.saveAs ? folder.file("own.csv") : folder.file(c.picked);
    record.setPath(ownPath);
    std::vector<std::string> picks = {folder.file(c.picked)};
    // An empty secondPick adds no pick, so the chooser that opens again after the refusal has
    // nothing left to answer with and the save counts as cancelled.
    if (c.secondPick[0] != '\0') picks.push_back(folder.file(c.secondPick));
    const SaveRun run = runSave(record, c.saveAs, c.format, c.onlyFlagged, picks, {confirmOrAcknowledge});
    EXPECT_EQ(run.written, c.written) << c.name;
    EXPECT_TRUE(run.dialogsEnded) << c.name;
    EXPECT_EQ(readWholeFile(held), "held,file\n") << c.name << ": the held file is untouched";
    const std::string own = readWholeFile(folder.file("own.csv"));
    // The window's own file is no conflict. The only question is the one about overwriting, so the
    // checks of the refusal below do not apply.
    if (std::string(c.picked) == "own.csv") {
      EXPECT_EQ(own, "new,text\n") << c.name;
      continue;
    }
    ASSERT_FALSE(run.dialogs.empty()) << c.name;
    EXPECT_EQ(run.dialogs[0].title, "") << c.name;
    EXPECT_EQ(run.dialogs[0].text, "File is already open in another window!") << c.name;
    EXPECT_EQ(own, "own,file\n") << c.name;
    // After a refusal the chooser opens once more, which makes 2 calls whether the second one is
    // cancelled or picks free.csv. Plain Save never opens it, so the refusal ends that save.
    EXPECT_EQ(run.chooserCalls.size(), c.saveAs ? 2u : 0u) << c.name;
    EXPECT_EQ(record.filePath(), c.written ? folder.file(c.secondPick) : ownPath) << c.name;
    if (c.written) {
      EXPECT_EQ(readWholeFile(folder.file(c.secondPick)), "new,text\n") << c.name;
    }
    EXPECT_EQ(holder.filePath(), held) << c.name;
  }
}

// Runs a table size below and one above the point where the processing window appears, for both
// formats. Small tables must still report progress in the status line, and after a large one the
// window must be hidden and the grid must take input again.
TEST(Saving, ProgressGoesToTheStatusLineAndLargeTablesShowTheProcessingWindow) {
  struct Case {
    int rows;
    int format;
    bool processing;
    const char* message;
  };
  const std::vector<Case> cases = {
      {10000, 0, false, ""},
      {20001, 0, true, "Saving CSV file ..."},
      {10000, 1, false, ""},
      {20001, 1, true, "Exporting JSON ..."},
  };
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.rows) + " rows, format " + std::to_string(c.format);
    TestWindows opened;
    ScratchFolder folder;
    CsvWindow& record = opened.open();
    fillTable(record, numberedRows(c.rows, 2));
    ProgressWatch watch{&record, {}, false, ""};
    // FLTK keeps the bare pointer to watch and calls the handler at its event passes. The check is
    // removed right after the save, before an assertion can leave the test and destroy watch.
    Fl::add_check(watchProgress, &watch);
    const SaveRun run = runSave(record, true, c.format, false, {folder.file("progress")});
    Fl::remove_check(watchProgress, &watch);
    ASSERT_TRUE(run.written) << name;
    EXPECT_EQ(watch.processingShown, c.processing) << name;
    EXPECT_EQ(watch.processingText, c.message) << name;
    EXPECT_FALSE(app.processingWindow->shown()) << name;
    EXPECT_TRUE(record.grid->inputEnabled()) << name;
    bool sawProgress = false;
    // rfind with position 0 matches only at the start of the text, so this looks for a status that
    // begins with "Saved ". "Finished saving." does not count as progress.
    for (const std::string& text : watch.statusTexts) sawProgress |= text.rfind("Saved ", 0) == 0;
    EXPECT_TRUE(sawProgress) << name << ": the writer's progress reached the status line";
    EXPECT_EQ(record.statusText, "Finished saving.") << name;
  }
}

// Input that arrives while a write reports its first progress: BackSpace on
// the selected cells, and the window's close box.
struct InputDuringWrite {
  CsvWindow* record;
  bool sent = false;
};

// Waits for the exact text of the first progress report, so the input arrives after the write has
// begun and before it is finished. At other event passes it does nothing.
void sendInputDuringWrite(void* data) {
  auto* input = static_cast<InputDuringWrite*>(data);
  if (input->sent || input->record->statusText != "Saved 0 lines to file.") return;
  // Set before the events are sent, because handling them may run the checks again and this
  // function would then send its input a second time from within itself.
  input->sent = true;
  input->record->grid->take_focus();
  // Selects all four cells of the two by two table, so a BackSpace that got through would empty
  // every one of them.
  input->record->grid->setSelection(0, 0, 1, 1);
  pressKey(input->record->window, FL_BackSpace);
  Fl::handle(FL_CLOSE, input->record->window);
}

TEST(Saving, NoInputReachesATableWhileItIsWritten) {
  // Guards against an edit landing in the middle of a save, which then
  // reported success for a table that had changed: tables of 10,000 rows or
  // fewer got no input bracket, and the progress report let events run.
  struct Case {
    const char* name;
    int format;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"CSV", 0, "a,b\nc,d\n"},
      {"JSON", 1, "[[\"a\",\"b\"],[\"c\",\"d\"]]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWindows opened;
    ScratchFolder folder;
    CsvWindow& record = opened.open();
    fillTable(record, {{"a", "b"}, {"c", "d"}});
    // CSV goes through plain Save to the record's own path, and the pick is unused. JSON goes
    // through the chooser, which returns this path. Either way the file to read at the end is
    // path.
    const std::string path = folder.file(c.format == 0 ? "written.csv" : "written.json");
    record.setPath(folder.file("written.csv"));
    InputDuringWrite input{&record};
    Fl::add_check(sendInputDuringWrite, &input);
    const SaveRun run = runSave(record, c.format == 1, c.format, false, {path});
    Fl::remove_check(sendInputDuringWrite, &input);
    // Without this check the test would also pass if the progress text never came and no input was
    // ever sent.
    EXPECT_TRUE(input.sent) << "the write reported progress";
    EXPECT_TRUE(run.written);
    EXPECT_TRUE(run.dialogs.empty());
    EXPECT_TRUE(record.isInUse()) << "the close box did nothing during the write";
    // The table is checked as well as the file, since an edit that landed after its row was
    // written would not show in the file.
    EXPECT_EQ(record.table->getRowCells(0), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(record.table->getRowCells(1), (std::vector<std::string>{"c", "d"}));
    EXPECT_EQ(readWholeFile(path), c.expected);
  }
}

// Closing a modified window asks first, and "Yes" runs a save. The window may go only if that save
// worked. Otherwise it stays in use with its mark, so the text is not lost.
TEST(Saving, ClosingAModifiedWindowSavesOnYesAndStaysOpenWhenTheSaveFails) {
  struct Case {
    const char* name;
    bool failing;
  };
  for (const Case c : {Case{"save succeeds", false}, Case{"save fails", true}}) {
    TestWindows opened;
    ScratchFolder folder;
    CsvWindow& record = opened.open();
    // Writing to /dev/full fails with the error for a full disk, so the save fails without any
    // further setup. It then shows a notice, which needs the extra "Okay" below.
    const std::string path = c.failing ? "/dev/full" : folder.file("closing.csv");
    record.setPath(path);
    editCellText(record, 0, 0, "last words");
    {
      std::vector<DialogAnswer> answers = {press("Yes")};
      if (c.failing) answers.push_back(press("Okay"));
      ScriptedDialogs dialogs(answers);
      app.closeWindow(app.windowIndexOf(record.window));
      EXPECT_TRUE(dialogs.allAnswered()) << c.name;
      ASSERT_FALSE(dialogs.seen.empty()) << c.name;
      EXPECT_EQ(dialogs.seen[0].text, "File has been modified. Save?") << c.name;
    }
    EXPECT_EQ(record.isInUse(), c.failing) << c.name;
    if (c.failing) {
      EXPECT_TRUE(record.isModified()) << c.name;
    } else {
      // Only the first cell was filled. "last words" has 10 characters and the delimiter makes 11,
      // so the comparison does not depend on how many empty cells a new window has.
      EXPECT_EQ(readWholeFile(path).substr(0, 11), "last words,") << c.name;
    }
  }
}

// Both kinds must be refused on every save path with one message and no overwrite question. The
// checks also cover that the folder holds nothing new and that the modified mark stays.
TEST(Saving, APipeOrAFolderIsRefusedBeforeAnythingIsOpened) {
  // Guards against a save onto a named pipe freezing the window: opening a
  // pipe for writing (or reading, to ask about overwriting) waits for the
  // other end.
  for (const SavePath& c : kSavePaths) {
    for (const char* kind : {"pipe", "folder"}) {
      SCOPED_TRACE(std::string(c.name) + ", " + kind);
      TestWindows opened;
      ScratchFolder folder;
      CsvWindow& record = opened.open();
      fillTable(record, {{"a", "b"}, {"c", "d"}});
      record.table->setRowFlag(0, true);
      const std::string target = folder.file("target.csv");
      ASSERT_EQ(std::string(kind) == "pipe" ? mkfifo(target.c_str(), 0644) : mkdir(target.c_str(), 0755), 0);
      record.setPath(c.saveAs ? folder.file("document.csv") : target);
      record.setModified(true);
      // Should an open wait, a reader that takes everything lets it go on.
      std::atomic<bool> ended{false};
      // Keeps a regression from hanging the test run. It waits up to 1000 times 10 ms, about 10
      // seconds, and leaves early once the save has ended. Only if the save is still stuck on the
      // pipe does it become the reader that lets the save go on, and the checks below then fail
      // normally.
      std::thread unblock([&] {
        for (int tick = 0; tick < 1000 && !ended; ++tick) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (ended || std::string(kind) != "pipe") return;
        // Opening a pipe for reading with O_NONBLOCK returns at once even without a writer, so
        // this thread cannot get stuck in the same way as the save.
        const int reader = ::open(target.c_str(), O_RDONLY | O_NONBLOCK);
        char bytes[4096];
        while (!ended) (void)!read(reader, bytes, sizeof bytes);
        close(reader);
      });
      const SaveRun run = runSave(record, c.saveAs, c.format, c.onlyFlagged, {target}, {press("Okay")});
      // Must come before join: the thread ends early only when it sees this flag, and its reading
      // loop has no other way out. The join also has to happen before the locals that the thread
      // uses by reference are destroyed.
      ended = true;
      unblock.join();
      EXPECT_FALSE(run.written);
      EXPECT_EQ(textsOf(run), std::vector<std::string>{htmlEscape(target) + " is not a regular file."});
      EXPECT_TRUE(run.dialogsEnded);
      EXPECT_TRUE(record.isModified());
      EXPECT_EQ(folder.names(), std::vector<std::string>{"target.csv"});
    }
  }
}

// The question counts characters, not bytes: two in the "Li" row and one in the "x" row make 3,
// and "Yes" writes one byte 7F for each. Rows are counted from 1 with the first line included, so
// "row 2, column B" is the city of "Li". The flagged export names the same row 2, although that
// row comes first in its file.
TEST(Saving, CharactersTheEncodingLacksAreAskedAboutBeforeAnythingIsWritten) {
  // Guards against characters that Latin 1 cannot hold turning into the
  // byte 0x7F while the status line says "Finished saving.".
  const std::vector<std::vector<std::string>> rows = {
      {"name", "city"}, {"Li", "\xE6\x9D\x8E\xE9\x9B\xB7"}, {"x", "\xF0\x9F\x98\x80"}};
  const std::string question =
      "3 character(s) cannot be written in Latin 1 and would be written as the byte 7F (the first in row 2, column "
      "B). Save anyway?";
  struct Case {
    const char* name;
    bool onlyFlagged;
    DialogAnswer answer;
    bool written;
    std::string bytes;  // of the target afterwards
  };
  const std::vector<Case> cases = {
      {"Save, No", false, press("No"), false, "old\n"},
      {"Save, closed", false, closeBox, false, "old\n"},
      {"Save, Yes", false, press("Yes"), true, "name,city\nLi,\x7F\x7F\nx,\x7F\n"},
      {"Export Flagged Row(s), No", true, press("No"), false, "old\n"},
      {"Export Flagged Row(s), Yes", true, press("Yes"), true, "Li,\x7F\x7F\nx,\x7F\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWindows opened;
    ScratchFolder folder;
    CsvWindow& record = opened.open();
    fillTable(record, rows);
    CsvDefinition definition = record.table->getDefinition();
    definition.encoding = kEncodingLatin1;
    definition.lineBreak = "\n";
    record.table->setDefinition(definition);
    // Flags the rows "Li" and "x" and leaves out "name", so the export holds all three characters
    // and asks the same question as the full save.
    record.table->setRowFlags(1, 2, true);
    const std::string target = folder.file("out.csv");
    writeWholeFile(target, "old\n");
    record.setPath(c.onlyFlagged ? folder.file("document.csv") : target);
    record.setTitle("document");
    record.setModified(true);
    record.setStatusText("");
    std::vector<DialogAnswer> answers = {c.answer};
    // An export onto an existing file asks about overwriting before it asks about the characters,
    // so its "Yes" goes in front. Plain Save does not ask about overwriting and needs only the
    // case's own answer.
    if (c.onlyFlagged) answers.insert(answers.begin(), press("Yes"));  // the overwrite question
    const SaveRun run = runSave(record, c.onlyFlagged, 0, c.onlyFlagged, {target}, answers);
    EXPECT_EQ(run.written, c.written);
    EXPECT_TRUE(run.dialogsEnded);
    ASSERT_FALSE(run.dialogs.empty());
    EXPECT_EQ(run.dialogs.back().title, "Confirmation");
    EXPECT_EQ(run.dialogs.back().text, question);
    EXPECT_EQ(readWholeFile(target), c.bytes);
    // The mark goes only when the document itself was saved. It stays after a refusal, and also
    // after an export that was written.
    EXPECT_EQ(record.isModified(), !c.written || c.onlyFlagged);
    EXPECT_EQ(folder.names().size(), 1u) << "nothing else written";
    if (!c.written) EXPECT_NE(record.statusText, "Finished saving.");
  }
}

// When the target cannot be replaced by a rename, the content is copied into it, and a copy that
// breaks off damages the old file. The new content must then remain in a file of its own,
// complete, and the message must name that file.
TEST(Saving, ACopyIntoTheOldFileThatFailsSaysWhereTheNewContentIs) {
  // Guards against a save that wrote the old file in place half-way losing
  // the new content without a word.
  TestWindows opened;
  ScratchFolder folder;
  CsvWindow& record = opened.open();
  fillTable(record, numberedRows(3, 2));
  const std::string target = folder.file("linked.csv");
  writeWholeFile(target, std::string(5000, 'o'));
  // A second link makes the save copy into the file instead of renaming.
  ASSERT_EQ(link(target.c_str(), folder.file("other.csv").c_str()), 0);
  record.setPath(target);
  record.setModified(true);
  // The failure is tied to the target's path, so the file that keeps the new content can still be
  // written in full.
  failWritesOf(target, 10);
  const SaveRun run = runSave(record, false, 0, false, {}, {press("Okay")});
  // The setting is not tied to an object that would end it, so it is taken back by hand right
  // after the save, before a failing assertion can leave the test.
  failWritesOf("", 0);
  EXPECT_FALSE(run.written);
  std::string kept;
  // The end of the kept file's name is not known beforehand, so the file is found by its prefix.
  // If none matches, kept stays empty and the assertion below stops the test.
  for (const std::string& name : folder.names()) {
    if (name.rfind("linked.csv.unsaved-", 0) == 0) kept = folder.file(name);
  }
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(readWholeFile(kept), "r0c0,r0c1\nr1c0,r1c1\nr2c0,r2c1\n");
  // The dialog shows its text as HTML, so the expected path is escaped in the same way as in the
  // message.
  EXPECT_EQ(textsOf(run),
            std::vector<std::string>{"Could not save file! The new content is kept in " + htmlEscape(kept) + "."});
  EXPECT_EQ(record.statusText, "Could not save file.");
  EXPECT_TRUE(record.isModified());
}
