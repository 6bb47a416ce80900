// gtest first: toolkit headers pull in X11 macros (None, Bool).
#include <gtest/gtest.h>

#include <unistd.h>

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>

#include <string>
#include <vector>

#include "support/read_failure_shim.h"
#include "table/csv_definition.h"
#include "table/read/format_guess.h"
#include "text/encoding.h"
#include "text/text_helpers.h"
#include "ui/file/csv_type_dialog.h"
#include "ui/support/opening_support.h"

namespace {

const std::string kHeaderLine = "name,city,amount\n";
// The expected cells in UTF-8. Each row has a letter outside ASCII, so a wrong encoding changes a
// cell. No cell may contain a comma or another tested delimiter, because peopleCsv swaps
// characters without quoting.
const std::vector<std::vector<std::string>> kPeople = {
    {"Anna", "Z\xC3\xBCrich", "12"}, {"Bj\xC3\xB6rn", "Oslo", "7"}, {"Chlo\xC3\xA9", "Lyon", "3"}};

std::string peopleCsv(char delimiter) {
  std::string text = "name,city,amount\n";
  for (const auto& row : kPeople) text += row[0] + "," + row[1] + "," + row[2] + "\n";
  // Replaces the commas in the finished text, header line included. A comma inside a cell would be
  // replaced as well.
  for (char& c : text) {
    if (c == ',') c = delimiter;
  }
  return text;
}

// Rows are counted as the table counts them, so a header row is not part of the result: an opened
// people file gives exactly kPeople.
std::vector<std::vector<std::string>> cellsOf(const CsvTable& table) {
  std::vector<std::vector<std::string>> rows;
  for (int r = 0; r < table.rowCount(); ++r) rows.push_back(table.getRowCells(r));
  return rows;
}

// What a window shows before anything was opened into it.
struct WindowState {
  // The status is recorded but left out of expectSameState, since a failed reread keeps the table
  // and still changes the status line. Tests that expect the same status compare it themselves.
  std::string title, path, status;
  std::vector<std::vector<std::string>> cells;
  bool hasHeader;
  int gridRows, gridCols;
};

WindowState stateOf(const CsvWindow& record) {
  // The values fill the fields by position. Title, path and status are all strings, so swapping
  // two of them, here or in the struct, would still compile. They are copies, which keeps the
  // snapshot unchanged while the window goes on to change.
  return {
      record.title,        record.filePath(),  record.statusText, cellsOf(*record.table), record.table->hasHeaderRow(),
      record.grid->rows(), record.grid->cols()};
}

void expectSameState(const WindowState& before, const CsvWindow& record, const std::string& name) {
  const WindowState after = stateOf(record);
  EXPECT_EQ(after.title, before.title) << name;
  EXPECT_EQ(after.path, before.path) << name;
  EXPECT_EQ(after.cells, before.cells) << name;
  EXPECT_EQ(after.hasHeader, before.hasHeader) << name;
  EXPECT_EQ(after.gridRows, before.gridRows) << name;
  EXPECT_EQ(after.gridCols, before.gridCols) << name;
}

}  // namespace

TEST(Opening, EachEncodingAndDelimiterOpensWithoutAsking) {
  struct Encoding {
    const char* name;
    int32_t code;
    std::string bom;
  };
  const std::vector<Encoding> encodings = {
      {"UTF-8", kEncodingUtf8, ""},
      {"UTF-8 with BOM", kEncodingUtf8, "\xEF\xBB\xBF"},
      {"UTF-16LE with BOM", kEncodingUtf16Le, "\xFF\xFE"},
      {"UTF-16BE with BOM", kEncodingUtf16Be, "\xFE\xFF"},
  };
  const std::vector<char> delimiters = {',', ';', '\t', '|', ':', '*'};
  ScratchFolder folder;
  for (const Encoding& encoding : encodings) {
    for (char delimiter : delimiters) {
      const std::string name = std::string(encoding.name) + " " + delimiterName(delimiter);
      const std::string utf8 = peopleCsv(delimiter);
      std::string bytes = encoding.bom;
      // The byte order mark is already in place and is not converted with the text. The last
      // argument of utf8ToUtf16 selects big-endian order.
      bytes += encoding.code == kEncodingUtf8 ? utf8 : utf8ToUtf16(utf8, encoding.code == kEncodingUtf16Be);
      // std::to_string turns the character into its number, so a comma gives "people 44UTF-8.csv".
      // This keeps tabs, bars and asterisks out of the file name.
      const std::string path = folder.file("people " + std::to_string(delimiter) + encoding.name + ".csv");
      writeWholeFile(path, bytes);

      TestWindows opened;
      CsvWindow& record = opened.open();
      // No answers are scripted, because no dialog is expected. One that appears is recorded in
      // seen and fails the check after the open.
      ScriptedDialogs dialogs;
      openThroughMenu(path);
      EXPECT_TRUE(dialogs.seen.empty()) << name << ": " << (dialogs.seen.empty() ? "" : dialogs.seen[0].title);
      ASSERT_EQ(recordShowing(path), &record) << name << ": the empty current window takes the file";
      const CsvDefinition definition = record.table->getDefinition();
      EXPECT_EQ(definition.encoding, encoding.code) << name;
      EXPECT_EQ(definition.delimiter, delimiter) << name;
      // The mark has to be skipped in full: 3 bytes for UTF-8, 2 for either UTF-16 form and 0
      // without a mark. Otherwise it would end up in the first column name.
      EXPECT_EQ(definition.skipBytes, static_cast<int32_t>(encoding.bom.size())) << name;
      EXPECT_TRUE(record.table->hasHeaderRow()) << name << ": row 0 holds column names";
      EXPECT_TRUE(headerToggleOn(record)) << name;
      EXPECT_EQ(record.table->headerNames, (std::vector<std::string>{"name", "city", "amount"})) << name;
      EXPECT_EQ(cellsOf(*record.table), kPeople) << name;
      EXPECT_EQ(record.grid->rows(), 3) << name;
      EXPECT_EQ(record.grid->cols(), 3) << name;
      EXPECT_EQ(record.title, fileNameOf(path)) << name;
      // Just the start is compared, as the text goes on with the time taken, which differs between
      // runs.
      EXPECT_EQ(record.statusText.rfind("File " + fileNameOf(path) + " opened in ", 0), 0u) << record.statusText;
      EXPECT_EQ(std::string(record.formatButton->label()),
                encodingName(encoding.code) + "\n" + delimiterName(delimiter))
          << name;
      EXPECT_TRUE(record.hasContent()) << name;
      EXPECT_EQ(app.workDir, folder.path()) << name;
      EXPECT_EQ(app.recentFiles.front(), path) << name;
    }
  }
}

TEST(Opening, SingleByteTextAsksForTheEncodingWithAPreview) {
  // Latin 1 and Windows 1252 are not valid UTF-8: no encoding is found.
  struct Case {
    const char* name;
    const char* item;
    int32_t code;
    std::string bytes;
    std::string cityInFile;
  };
  // FC and F6 mean the same letters in both encodings, so the first preview is right for either
  // file. The byte 80 is the euro sign in Windows 1252 alone, which is why that case has it in its
  // city.
  const std::vector<Case> cases = {
      {"Latin 1", "Latin 1", kEncodingLatin1, "name;city\nAnna;Z\xFCrich\nBob;K\xF6ln\n", "Z\xC3\xBCrich"},
      {"Windows 1252", "Windows 1252", kEncodingWindows1252, "name;city\nAnna;\x80 Z\xFCrich\nBob;K\xF6ln\n",
       "\xE2\x82\xAC Z\xC3\xBCrich"},
  };
  ScratchFolder folder;
  for (const Case& c : cases) {
    const std::string path = folder.file(std::string(c.name) + ".csv");
    writeWholeFile(path, c.bytes);
    TestWindows opened;
    CsvWindow& record = opened.open();
    std::string previewFirst, previewAsUtf8, previewChosen;
    ScriptedDialogs dialogs({[&](Fl_Window* dialog) {
      // The preview keeps the line of names as row 0, so Anna's city is at row 1. After the open
      // that line has become the header, and the same cell is checked at row 0.
      if (const CsvTable* preview = previewTable(dialog)) previewFirst = preview->getCell(1, 1);
      // A detour through UTF-8 breaks the text on purpose. For the Windows 1252 case, the later
      // good preview then cannot be left over from the first one.
      pickChoice(dialog, "Encoding: ", "UTF-8");
      if (const CsvTable* preview = previewTable(dialog)) previewAsUtf8 = preview->getCell(1, 1);
      pickChoice(dialog, "Encoding: ", c.item);
      if (const CsvTable* preview = previewTable(dialog)) previewChosen = preview->getCell(1, 1);
      press("Open")(dialog);
    }});
    openThroughMenu(path);
    ASSERT_EQ(dialogs.seen.size(), 1u) << c.name;
    EXPECT_EQ(dialogs.seen[0].title, "Choose CSV Type") << c.name;
    EXPECT_EQ(previewFirst, c.cityInFile) << c.name << ": Windows 1252, offered first, reads the letters";
    EXPECT_NE(previewAsUtf8, c.cityInFile) << c.name << ": read as UTF-8 the preview shows broken letters";
    EXPECT_EQ(previewChosen, c.cityInFile) << c.name << ": the preview follows the chosen encoding";
    ASSERT_EQ(recordShowing(path), &record) << c.name;
    EXPECT_EQ(record.table->getDefinition().encoding, c.code) << c.name;
    EXPECT_EQ(record.table->getCell(0, 1), c.cityInFile) << c.name;
  }
}

// The item the type dialog's Encoding choice shows.
std::string shownEncoding(Fl_Window* dialog) {
  const Fl_Choice* choice = findChild<Fl_Choice>(dialog, "Encoding: ");
  // Fl_Choice::text() returns null while no item is selected, and a std::string must not be built
  // from null.
  return choice && choice->text() ? choice->text() : "";
}

TEST(Opening, AFileThatFailsTheUtf8TestIsOfferedAsWindows1252AndSavedAsItCame) {
  // Guards against a Latin-1 file losing its accents: the dialog offered
  // UTF-8, Enter read every accented byte as U+FFFD, and Save wrote that.
  ScratchFolder folder;
  const std::string path = folder.file("latin1.csv");
  const std::string bytes = "name;city\n\xC9mile;Besan\xE7on\nZo\xEB;Li\xE8ge\n";
  writeWholeFile(path, bytes);
  TestWindows opened;
  CsvWindow& record = opened.open();
  std::string offered;
  ScriptedDialogs dialogs({[&](Fl_Window* dialog) {
    offered = shownEncoding(dialog);
    // Enter accepts what the dialog offers, so the result depends on the preselected encoding
    // alone.
    pressEnter(dialog);
  }});
  openThroughMenu(path);
  ASSERT_EQ(recordShowing(path), &record);
  EXPECT_EQ(offered, "Windows 1252");
  EXPECT_EQ(record.table->getDefinition().encoding, kEncodingWindows1252);
  // The bytes C9 and E7 have become the two-byte UTF-8 forms C3 89 and C3 A7. A replacement
  // character here would mean the letter was already lost at reading.
  EXPECT_EQ(record.table->getRowCells(0), (std::vector<std::string>{"\xC3\x89mile", "Besan\xC3\xA7on"}));
  // Saving must not ask anything, so this script has no answers.
  ScriptedDialogs saving;
  ASSERT_TRUE(app.saveFile(opened.indexOf(record), false, 0, false));
  // Comparing whole files covers the encoding, the semicolons, the header line and the line ends
  // in one step.
  EXPECT_EQ(readWholeFile(path), bytes);
}

TEST(Opening, ALargeLatin1FileIsOfferedAsWindows1252) {
  // Guards against files of 200 MB and more skipping the UTF-8 test and
  // being offered UTF-8, which turns every accent into U+FFFD.
  ScratchFolder folder;
  const std::string path = folder.file("large.csv");
  std::string lines;
  // The accented byte is followed by a semicolon, which cannot continue a UTF-8 sequence, so the
  // very first line already fails the UTF-8 test. The text has to stand at the start, because what
  // follows it is NUL bytes.
  for (int i = 0; i < 30; ++i) lines += "caf\xE9;" + std::to_string(i) + "\n";
  writeWholeFile(path, lines);
  // The rest of the file is a hole: it reads as NUL bytes and takes no disk.
  ASSERT_EQ(truncate(path.c_str(), off_t(209715200) + 1), 0);
  TestWindows opened;
  opened.open();
  std::string offered;
  ScriptedDialogs dialogs({[&](Fl_Window* dialog) {
    offered = shownEncoding(dialog);
    // The dialog is cancelled once the offer is noted, so the huge file is never opened into the
    // window.
    closeBox(dialog);
  }});
  openThroughMenu(path);
  ASSERT_EQ(dialogs.seen.size(), 1u);
  EXPECT_EQ(dialogs.seen[0].title, "Choose CSV Type");
  EXPECT_EQ(offered, "Windows 1252");
}

TEST(Opening, OpenWithFormatAsksAndACancelledDialogChangesNothing) {
  ScratchFolder folder;
  const std::string path = folder.file("plain.csv");
  writeWholeFile(path, peopleCsv(','));
  TestWindows opened;
  CsvWindow& record = opened.open();
  // Taken while the window is still empty. The cancelled open has to lead back to exactly this
  // state.
  const WindowState before = stateOf(record);
  {
    // The single answer closes the dialog. Each open has its own block and script, so what the
    // first one saw does not mix with the second.
    ScriptedDialogs dialogs({closeBox});
    openThroughMenu(path, true);
    ASSERT_EQ(dialogs.seen.size(), 1u) << "no message follows a cancelled dialog";
    EXPECT_EQ(dialogs.seen[0].title, "Choose CSV Type");
  }
  expectSameState(before, record, "cancelled");
  // The one window in use is the empty one from the start: no extra window was left behind.
  EXPECT_EQ(recordsInUse(), 1);
  {
    ScriptedDialogs dialogs({[](Fl_Window* dialog) {
      // A wrong delimiter is picked on purpose. The file has commas, so a semicolon leaves each
      // line as one cell, which tells the chosen definition apart from the guessed one.
      pickChoice(dialog, "Delimiter: ", "Semicolon ;");
      press("Open")(dialog);
    }});
    openThroughMenu(path, true);
  }
  ASSERT_EQ(recordShowing(path), &record);
  EXPECT_EQ(record.table->columnCount(), 1) << "read with the chosen semicolon, not the guessed comma";
}

TEST(Opening, RowsOfDifferentLengthsOpenPaddedWithAWarning) {
  ScratchFolder folder;
  const std::string path = folder.file("ragged.csv");
  // The lines have 3, 4, 2 and 3 cells. That makes three different lengths, the number in the
  // warning, and a widest row of 4, to which the others are padded.
  writeWholeFile(path, "1,2,3\n4,5,6,7\n8,9\n10,11,12\n");
  TestWindows opened;
  CsvWindow& record = opened.open();
  ScriptedDialogs dialogs({press("OK")});
  openThroughMenu(path);
  ASSERT_EQ(dialogs.seen.size(), 1u);
  EXPECT_EQ(dialogs.seen[0].title, "Warning");
  EXPECT_EQ(dialogs.seen[0].text,
            "Quillset found 3 different row lengths in your CSV file. Please check your data to be sure you used "
            "the correct definition.");
  ASSERT_EQ(recordShowing(path), &record) << "the warning does not fail the open";
  EXPECT_EQ(record.table->columnCount(), 4);
  // Row 2 is the shortest line, 8,9, and gets two empty cells. The first line is numeric and stays
  // a row, so the index matches the line in the file.
  EXPECT_EQ(record.table->getRowCells(2), (std::vector<std::string>{"8", "9", "", ""}));
}

TEST(Opening, FilesThatCannotBeReadAreRefusedAndChangeNothing) {
  ScratchFolder folder;
  const std::string held = folder.file("held.csv");
  writeWholeFile(held, peopleCsv(','));
  const std::string empty = folder.file("empty.csv");
  writeWholeFile(empty, "");
  struct Case {
    const char* name;
    std::string path;
    std::string message;
  };
  const std::string guessed =
      "Could not open file with the guessed CSV definition. Please use 'File > Open with format ...' to choose an "
      "appropriate definition.";
  const std::vector<Case> cases = {
      {"missing file", folder.file("missing.csv"), "Could not open file!"},
      {"a folder", folder.path(), "Could not open file!"},
      // Reading it fails with an I/O error, which the stream buffer throws.
      {"read error", "/proc/self/mem", "Could not open file!"},
      {"empty file", empty, guessed},
      {"held by another window", held, "File is already open!"},
      // Guards against two windows on one file, which overwrite each other's saves.
      {"held, through a symbolic link", folder.file("link.csv"), "File is already open!"},
      {"held, through a hard link", folder.file("hard.csv"), "File is already open!"},
  };
  // The cases above hold just the paths, so the links can be made afterwards, as long as they
  // exist before the first open. Resolving the path finds the target of a symbolic link but not
  // that of a hard link, which is a second name of equal rank for the same file.
  ASSERT_EQ(symlink(held.c_str(), folder.file("link.csv").c_str()), 0);
  ASSERT_EQ(link(held.c_str(), folder.file("hard.csv").c_str()), 0);
  TestWindows opened;
  CsvWindow& holder = windowShowing(opened, held);
  ASSERT_EQ(recordShowing(held), &holder);
  // Both starting points matter. An empty window would take the file itself and must stay empty;
  // from a document a new window is needed, and it must be gone again after the refusal. In the
  // second round the held file is the current window's own, and opening it through the menu is
  // still refused.
  for (const bool fromEmptyWindow : {true, false}) {
    CsvWindow& current = fromEmptyWindow ? opened.open() : holder;
    app.setCurrentWindow(opened.indexOf(current));
    for (const Case& c : cases) {
      const std::string name = std::string(c.name) + (fromEmptyWindow ? " from an empty window" : " from a document");
      const WindowState before = stateOf(current);
      const int inUse = recordsInUse();
      const std::vector<std::string> recent = app.recentFiles;
      const std::string workDir = app.workDir;
      // One press of Okay is scripted per open, and the comparison of texts below demands that
      // exactly one message came up.
      ScriptedDialogs dialogs({press("Okay")});
      openThroughMenu(c.path);
      EXPECT_EQ(dialogs.texts(), std::vector<std::string>{c.message}) << name;
      expectSameState(before, current, name);
      // Compared here because expectSameState leaves the status out.
      EXPECT_EQ(current.statusText, before.status) << name;
      EXPECT_EQ(recordsInUse(), inUse) << name << ": a window made for the file closes again";
      EXPECT_EQ(app.recentFiles, recent) << name;
      EXPECT_EQ(app.workDir, workDir) << name;
      // The window that was current before the attempt must be current again, even if another one
      // was made for the file in between.
      EXPECT_EQ(app.currentWindowIndex(), opened.indexOf(current)) << name;
    }
  }
}

// Reads of a file that fail once its first allowedBytes were read.
class FailingReads {
 public:
  FailingReads(const std::string& path, long long allowedBytes) { failReadsOf(path, allowedBytes); }
  // Ends the failing reads with the scope, so that a test that stops early does not pass them on
  // to the next one.
  ~FailingReads() { failReadsOf("", 0); }
  // A copy would end the failing reads in its own destructor while the first object still lives,
  // so copying is ruled out.
  FailingReads(const FailingReads&) = delete;
  FailingReads& operator=(const FailingReads&) = delete;
};

// The type dialog's answer that notes what its notice says and presses Open.
DialogAnswer noteNoticeAndOpen(std::string& notice) {
  // The string is captured by reference and filled when the dialog runs, so the caller's variable
  // has to outlive the answer.
  return [&notice](Fl_Window* dialog) {
    const Fl_Box* box = findChild<Fl_Box>(dialog);
    // A hidden box or one without a label leaves the string as it was. An empty notice therefore
    // means that the dialog showed no complaint.
    if (box && box->visible() && box->label()) notice = box->label();
    press("Open")(dialog);
  };
}

TEST(Opening, AReadErrorAtAnyStepIsRefusedAndChangesNothing) {
  // Guards against a read error ending the program: the exception of the
  // file buffer went through the type dialog's preview.
  ScratchFolder folder;
  const std::string path = folder.file("latin1.csv");
  // Not UTF-8, so that the type dialog and its preview read the file too.
  const std::string text = "name;city\n\xC9mile;Besan\xE7on\nZo\xEB;Li\xE8ge\n";
  writeWholeFile(path, text);
  const long long size = static_cast<long long>(text.size());
  struct Case {
    const char* name;
    long long allowedBytes;  // the guess, the encoding test and the preview each read the whole file
    bool dialogShown;
    const char* notice;
  };
  // The text has 35 bytes, so the limits are 10, 45, 80 and 115. With 80, the guess and the
  // encoding test use up 70 and the preview fails 10 bytes into its pass. The extra 10 puts each
  // failure inside a pass instead of on the border between two.
  const std::vector<Case> cases = {
      {"while guessing", 10, false, ""},
      {"while testing the encoding", size + 10, false, ""},
      {"in the preview", 2 * size + 10, true, "Could not read the file."},
      {"while reading", 3 * size + 10, true, ""},
  };
  // One window serves all four cases, so each case also shows that the failure before it left the
  // window empty and usable.
  TestWindows opened;
  CsvWindow& current = opened.open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowState before = stateOf(current);
    std::string notice;
    std::vector<DialogAnswer> answers;
    // Answers are used in order: the type dialog comes first, if there is one, and the error
    // message after it.
    if (c.dialogShown) answers.push_back(noteNoticeAndOpen(notice));
    answers.push_back(press("Okay"));
    ScriptedDialogs dialogs(answers);
    {
      // The byte count starts with this object, and the block ends it right after the open, before
      // anything is checked.
      FailingReads failing(path, c.allowedBytes);
      openThroughMenu(path);
    }
    EXPECT_TRUE(dialogs.allAnswered());
    // Must stop the test here, since back() on an empty vector is undefined.
    ASSERT_FALSE(dialogs.seen.empty());
    EXPECT_EQ(dialogs.seen.back().text, "Could not open file!");
    EXPECT_EQ(dialogs.seen.size(), c.dialogShown ? 2u : 1u);
    // In the last case the preview was read in full and the error comes after Open is pressed, so
    // the dialog is shown but its notice stays empty.
    EXPECT_EQ(notice, c.notice);
    expectSameState(before, current, c.name);
    EXPECT_EQ(recordsInUse(), 1);
  }
}

TEST(Opening, TheSameFileWrittenAnotherWayIsRefusedAsAlreadyOpen) {
  // Guards against a second window on one file reached through another
  // spelling of its path: the two windows overwrote each other's saves.
  ScratchFolder folder;
  const std::string path = folder.file("twice.csv");
  writeWholeFile(path, peopleCsv(','));
  // The extra "/./" names the same folder, so the two paths differ as text but lead to one file.
  const std::string otherSpelling = folder.path() + "/./twice.csv";
  TestWindows opened;
  opened.open();
  openQuietly(path);
  const int inUse = recordsInUse();
  ScriptedDialogs dialogs({press("Okay")});
  openThroughMenu(otherSpelling);
  EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"File is already open!"});
  ASSERT_NE(recordShowing(path), nullptr);
  // No window may be listed under the second spelling, while the first stays registered under the
  // path it was opened with.
  EXPECT_EQ(recordShowing(otherSpelling), nullptr);
  EXPECT_EQ(recordsInUse(), inUse);
}

TEST(Opening, FilesGoToTheEmptyCurrentWindowElseToANewOneAndTheEleventhIsRefused) {
  ScratchFolder folder;
  TestWindows opened;
  CsvWindow& first = opened.open();
  // The windows array is shared by the whole program, and a window left in use would take one of
  // the ten places. Closing the others makes the count start at one.
  for (CsvWindow& record : windows) {
    if (record.isInUse() && &record != &first) app.closeWindow(opened.indexOf(record));
  }
  std::vector<std::string> paths;
  for (int i = 0; i < 11; ++i) {
    paths.push_back(folder.file("file" + std::to_string(i) + ".csv"));
    writeWholeFile(paths.back(), peopleCsv(','));
  }
  // The only answer is meant for the eleventh file. A dialog during the first ten opens would add
  // its text to the list and fail the comparison below.
  ScriptedDialogs dialogs({press("Okay")});
  for (int i = 0; i < 10; ++i) {
    openThroughMenu(paths[i]);
    ASSERT_NE(recordShowing(paths[i]), nullptr) << paths[i];
    EXPECT_EQ(app.currentWindowIndex(), opened.indexOf(*recordShowing(paths[i]))) << "the receiving window is current";
  }
  EXPECT_EQ(recordShowing(paths[0]), &first) << "the empty first window took the first file";
  EXPECT_EQ(recordsInUse(), 10);
  // Taken after ten successful opens, so that the refused file can be shown to have left no entry.
  const std::vector<std::string> recent = app.recentFiles;
  openThroughMenu(paths[10]);
  EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Maximum number of windows already open."});
  EXPECT_EQ(recordShowing(paths[10]), nullptr);
  EXPECT_EQ(app.recentFiles, recent);

  // A window closed and replaced by "&New" is empty: the next file goes into it.
  app.closeWindow(opened.indexOf(*recordShowing(paths[3])));
  // The close before this freed a place, so a new window can be made although ten were in use. Its
  // index is kept to show that the file goes into this window.
  const int fresh = app.newWindow();
  openThroughMenu(paths[3]);
  EXPECT_EQ(recordShowing(paths[3]), &windows[fresh]);
  EXPECT_EQ(recordsInUse(), 10);
}

TEST(Opening, OneRowNeverBecomesAHeaderAndDataRowsStayRows) {
  struct Case {
    const char* name;
    std::string text;
    bool header;
    int rows;
  };
  // The row counts leave out a header: the names case has three lines but 2 rows. The single line
  // of names stays data, as a header there would leave the table without rows.
  const std::vector<Case> cases = {
      {"a number in row 0", "1,Anna\n2,Bob\n3,Cleo\n", false, 3},
      {"names in row 0", "id,name\n1,Anna\n2,Bob\n", true, 2},
      {"an e-mail in row 0", "anna@example.org,Anna\nbob@example.org,Bob\n", false, 2},
      {"a single row of names", "first,second\n", false, 1},
  };
  ScratchFolder folder;
  for (const Case& c : cases) {
    const std::string path = folder.file(std::string(c.name) + ".csv");
    writeWholeFile(path, c.text);
    TestWindows opened;
    CsvWindow& record = windowShowing(opened, path);
    ASSERT_EQ(recordShowing(path), &record) << c.name;
    EXPECT_EQ(record.table->hasHeaderRow(), c.header) << c.name;
    EXPECT_EQ(headerToggleOn(record), c.header) << c.name;
    EXPECT_EQ(record.table->rowCount(), c.rows) << c.name;
    // The grid has to agree with the table, so a header line does not take up a grid row.
    EXPECT_EQ(record.grid->rows(), c.rows) << c.name;
  }
}

TEST(Reopening, ReadsTheOwnFileAgainWithTheFormatDialog) {
  ScratchFolder folder;
  const std::string path = folder.file("reopen.csv");
  writeWholeFile(path, peopleCsv(','));
  TestWindows opened;
  CsvWindow& record = windowShowing(opened, path);
  // The file changes on disk while the window is open, so the new row can only come from a second
  // read.
  writeWholeFile(path, "name,city,amount\nDora,Rome,1\n");
  ScriptedDialogs dialogs({press("Open")});
  // The first argument rereads the current window's file without a file chooser, and the second
  // brings up the format dialog.
  app.openFileDialog(true, true);
  ASSERT_EQ(dialogs.seen.size(), 1u) << "no \"File is already open!\" for its own file";
  EXPECT_EQ(dialogs.seen[0].title, "Choose CSV Type");
  EXPECT_EQ(record.table->getRowCells(0), (std::vector<std::string>{"Dora", "Rome", "1"}));
  EXPECT_EQ(record.table->rowCount(), 1);
  EXPECT_EQ(record.grid->rows(), 1);
  EXPECT_EQ(recordsInUse(), 1);
}

TEST(Reopening, AReadThatYieldsNothingKeepsThePreviousTable) {
  // Guards against a reopen that empties the table, after which Save would
  // write the empty table over the file.
  ScratchFolder folder;
  const std::string path = folder.file("vanishing.csv");
  // Semicolons give the definition check at the end something that differs from a plain comma.
  writeWholeFile(path, peopleCsv(';'));
  TestWindows opened;
  CsvWindow& record = windowShowing(opened, path);
  // Marks unsaved changes, so that the test can show the failed reread does not clear the flag.
  record.setModified(true);
  const WindowState before = stateOf(record);
  const CsvDefinition definition = record.table->getDefinition();
  writeWholeFile(path, "");
  // Two dialogs are expected in this order: the format dialog, which is accepted, and then the
  // message that the read gave nothing.
  ScriptedDialogs dialogs({press("Open"), press("Okay")});
  app.openFileDialog(true, true);
  ASSERT_EQ(dialogs.seen.size(), 2u);
  EXPECT_EQ(dialogs.seen[1].text, "Could not open file with the choosen CSV definition!");
  expectSameState(before, record, "empty reread");
  EXPECT_EQ(record.table->getDefinition().delimiter, definition.delimiter);
  EXPECT_TRUE(record.isModified());
  // The status line is the one visible change allowed here, which is why expectSameState does not
  // look at it.
  EXPECT_NE(record.statusText, before.status) << "the status line says that the table was kept";
}

TEST(Reopening, AReadErrorKeepsThePreviousTable) {
  // Guards against a read error losing the open table, or ending the program.
  ScratchFolder folder;
  const std::string path = folder.file("failing.csv");
  writeWholeFile(path, peopleCsv(','));
  TestWindows opened;
  CsvWindow& record = windowShowing(opened, path);
  const WindowState before = stateOf(record);
  std::string notice;
  ScriptedDialogs dialogs({noteNoticeAndOpen(notice), press("Okay")});
  {
    // The guess and the encoding test read the whole file; the preview fails.
    FailingReads failing(path, 2 * static_cast<long long>(peopleCsv(',').size()) + 10);
    // The file has 61 bytes, so the limit is 132: two full passes use 122 and the third stops
    // after 10 more. The reads of the first open do not count, because the limit was set after it.
    app.openFileDialog(true, true);
  }
  ASSERT_EQ(dialogs.seen.size(), 2u);
  EXPECT_EQ(notice, "Could not read the file.");
  EXPECT_EQ(dialogs.seen[1].text, "Could not open file!");
  expectSameState(before, record, "failed reread");
}

TEST(Reopening, CancelOrNoFileChangesNothing) {
  ScratchFolder folder;
  const std::string path = folder.file("kept.csv");
  writeWholeFile(path, peopleCsv(','));
  TestWindows opened;
  CsvWindow& record = windowShowing(opened, path);
  const WindowState before = stateOf(record);
  {
    // The block limits this script to the cancelled reopen, so the later message is recorded by a
    // script of its own.
    ScriptedDialogs dialogs({closeBox});
    app.openFileDialog(true, true);
    EXPECT_EQ(dialogs.seen.size(), 1u);
  }
  expectSameState(before, record, "cancelled reopen");

  // A second window without a file becomes the subject of the reopen. There is no path to read
  // again, so the message has to come at once, without a format dialog before it.
  CsvWindow& blank = opened.open();
  const WindowState blankBefore = stateOf(blank);
  ScriptedDialogs dialogs({press("Okay")});
  app.openFileDialog(true, true);
  EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Could not open file!"});
  expectSameState(blankBefore, blank, "window without a file");
}

TEST(Opening, TheChooserStartsInTheWorkFolderAndACancelOpensNothing) {
  TestWindows opened;
  opened.open();
  app.setWorkDir("/tmp");
  ScriptedChooser chooser({""});
  ScriptedDialogs dialogs;
  // Counted before the call, so a window made ahead of the chooser and left open after the cancel
  // would be noticed.
  const int inUse = recordsInUse();
  app.openFileDialog(false, false);
  // Stops the test unless the chooser ran exactly once, as the checks below index its first call.
  ASSERT_EQ(chooser.calls().size(), 1u);
  EXPECT_EQ(chooser.calls()[0].kind, FileChooserKind::kOpenFile);
  EXPECT_EQ(chooser.calls()[0].title, "Pick a file");
  // The toolkit's filter form: a label, a tab, then a pattern with the alternatives in braces.
  EXPECT_EQ(chooser.calls()[0].filter, "CSV Files\t*.{txt,csv,tsv}");
  EXPECT_EQ(chooser.calls()[0].folder, "/tmp");
  // The flag has to be cleared on the cancel path too, not just after a file was picked.
  EXPECT_FALSE(app.chooserOpen);
  EXPECT_TRUE(dialogs.seen.empty());
  EXPECT_EQ(recordsInUse(), inUse);
}
