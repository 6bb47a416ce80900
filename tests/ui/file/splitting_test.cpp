// gtest first: toolkit headers pull in X11 macros (None, Bool).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "table/csv_definition.h"
#include "table/file_test_helpers.h"
#include "ui/file/file_saving.h"
#include "ui/support/saving_test_support.h"
#include "ui/view/header_row_switch.h"

namespace {

// Holds what a run showed after the ScriptedDialogs object is gone, so a test can check the
// dialogs once the split is over.
struct SplitRun {
  std::vector<SeenDialog> dialogs;
  bool dialogsEnded = true;
};

// Split CSV on the current window, typing text into the number question.
SplitRun runSplit(const std::string& text, std::vector<DialogAnswer> more = {press("Okay")}) {
  // The answer to the number question goes first, so `more` starts at the second dialog. The
  // default single Okay fits runs that end with one message, whether success or error.
  std::vector<DialogAnswer> answers = {typeAndPress(text, "Split")};
  answers.insert(answers.end(), more.begin(), more.end());
  ScriptedDialogs dialogs(answers);
  app.splitCsvFile();
  // The seen dialogs are copied here because `dialogs` dies when the function returns.
  return {dialogs.seen, dialogs.allAnswered()};
}

// Sorting lets a test compare with a literal list whatever order the folder reports. Name order
// equals part order, since the numbers within one split have equal width.
std::vector<std::string> sortedNames(const ScratchFolder& folder) {
  std::vector<std::string> names = folder.names();
  std::sort(names.begin(), names.end());
  return names;
}

// "r<first>,...\n" lines of rows first..last of numberedRows(_, 2).
std::string numberedLines(int first, int last) {
  // For example, 10 and 11 give "r10c0,r10c1\nr11c0,r11c1\n". If last is below first, the text
  // stays empty.
  std::string text;
  for (int r = first; r <= last; ++r) text += "r" + std::to_string(r) + "c0,r" + std::to_string(r) + "c1\n";
  return text;
}

}  // namespace

TEST(Splitting, SplitFileNameAlwaysWritesTheDotBeforeTheExtension) {
  EXPECT_EQ(splitFileName("/data/file", "csv", 0, 1), "/data/file.split-0.csv");
  // The last argument is a minimum width: 7 at width 3 becomes 007. An empty extension still
  // leaves the trailing dot.
  EXPECT_EQ(splitFileName("/data/file", "", 7, 3), "/data/file.split-007.");
  EXPECT_EQ(splitFileName("C:\\data\\file", "tsv", 12, 2), "C:\\data\\file.split-12.tsv");
}

TEST(Splitting, PartsAreNumberedAndHoldTheirRows) {
  struct Case {
    const char* name;
    int rows;  // data rows, numberedRows(rows, 2)
    // When set, row 0 of those rows becomes the header and does not count towards the split: 26
    // rows leave 25, which makes three parts of at most 10.
    bool header;
    const char* fileName;
    std::string perFile;
    // Complete for the small cases. The two big ones name just the first and last part, enough to
    // show the width of the number.
    std::vector<std::string> parts;  // expected names, in order
    int count;                       // number of parts
  };
  // The width follows the highest part number, which is one less than the count: 100 parts end at
  // 99 and need two digits, 101 end at 100 and need three. "007" is read as 7, so 25 rows give
  // parts of 7, 7, 7 and 4.
  const std::vector<Case> cases = {
      {"25 rows by 10", 25, false, "file.csv", "10", {"file.split-0.csv", "file.split-1.csv", "file.split-2.csv"}, 3},
      {"leading zeros count",
       25,
       false,
       "file.csv",
       "007",
       {"file.split-0.csv", "file.split-1.csv", "file.split-2.csv", "file.split-3.csv"},
       4},
      {"no extension", 3, false, "file", "2", {"file.split-0.", "file.split-1."}, 2},
      {"header row in every part", 26, true, "h.tsv", "10", {"h.split-0.tsv", "h.split-1.tsv", "h.split-2.tsv"}, 3},
      {"100 parts use two digits", 1000, false, "big.csv", "10", {"big.split-00.csv", "big.split-99.csv"}, 100},
      {"101 parts use three", 1001, false, "big.csv", "10", {"big.split-000.csv", "big.split-100.csv"}, 101},
  };
  for (const Case& c : cases) {
    TestWindows opened;
    ScratchFolder folder;
    CsvWindow& record = opened.open();
    fillTable(record, numberedRows(c.rows, 2));
    if (c.header) switchHeaderRow(record);
    const std::string path = folder.file(c.fileName);
    record.setPath(path);
    record.setTitle(c.fileName);
    // Set beforehand so that a split which cleared the flag, as a normal save might, would be
    // noticed below.
    record.setModified(true);
    // Taken after filling the table and switching the header, so a difference later can come only
    // from the split.
    const size_t historyBefore = record.undoHistory.size();

    const SplitRun run = runSplit(c.perFile);
    EXPECT_TRUE(run.dialogsEnded) << c.name;
    ASSERT_EQ(run.dialogs.size(), 2u) << c.name;
    EXPECT_EQ(run.dialogs[0].title, "Number of lines per file") << c.name;
    EXPECT_EQ(run.dialogs[1].title, "Files stored") << c.name;
    EXPECT_EQ(run.dialogs[1].text,
              "The splitted CSV files have been stored. (No of Files: " + std::to_string(c.count) + ")")
        << c.name;
    const std::vector<std::string> names = sortedNames(folder);
    // The exact count also rules out extra files, such as file.csv itself, which the window names
    // but which was never put on the disk.
    EXPECT_EQ(names.size(), static_cast<size_t>(c.count)) << c.name;
    for (const std::string& part : c.parts) {
      EXPECT_TRUE(std::find(names.begin(), names.end(), part) != names.end()) << c.name << ": " << part;
    }
    // Contents are compared only where `parts` lists every name; in the big cases parts[i] would
    // run past the end of the list.
    if (c.count <= 4) {
      const int perFile = std::stoi(c.perFile);
      const int firstDataRow = c.header ? 1 : 0;
      for (int i = 0; i < c.count; ++i) {
        const int first = firstDataRow + i * perFile;
        // The last part may be short. With 26 rows and a header, part 2 starts at 1 + 2 * 10 = 21
        // and ends at min(30, 25) = 25, so it holds five rows.
        const int last = std::min(first + perFile - 1, c.rows - 1);
        // The header line is expected again at the top of each part. The commas also apply to
        // h.tsv, so the extension does not choose the delimiter.
        const std::string header = c.header ? numberedLines(0, 0) : "";
        EXPECT_EQ(readWholeFile(folder.file(c.parts[i])), header + numberedLines(first, last)) << c.name << " " << i;
      }
    }
    EXPECT_EQ(record.filePath(), path) << c.name << ": splitting changes nothing in the window";
    EXPECT_EQ(record.title, c.fileName) << c.name;
    EXPECT_TRUE(record.isModified()) << c.name;
    EXPECT_EQ(record.undoHistory.size(), historyBefore) << c.name;
  }
}

TEST(Splitting, PartsAreWrittenInTheTablesFormat) {
  TestWindows opened;
  ScratchFolder folder;
  CsvWindow& record = opened.open();
  fillTable(record, {{"a", "b"}, {"c", "d"}, {"e", "f"}});
  CsvDefinition definition;
  definition.encoding = kEncodingUtf16Le;
  definition.delimiter = ';';
  record.table->setDefinition(definition);
  record.setPath(folder.file("wide.csv"));
  runSplit("2");
  // Part 1 holds just the third row, yet starts with its own byte order mark. The literal is split
  // because "\xFE" followed directly by "e" would be read as one longer hex escape. The length 10
  // (2 + 4 characters of 2 bytes) is given because the text contains zero bytes.
  EXPECT_EQ(readWholeFile(folder.file("wide.split-1.csv")), std::string("\xFF\xFE"
                                                                        "e\0;\0f\0\n\0",
                                                                        10));
}

TEST(Splitting, RefusesNumbersThatAreNotWholeNumbersBelowTheRowCount) {
  const std::string invalid = "Invalid number given!";
  const std::string tooLarge =
      "The number of rows per splitted file has to be lower than the number of rows in the original file.";
  // The whole text must be digits, so "1e3" is not taken as 1 and a leading blank is refused.
  // 2147483648 is one more than a 32-bit int can hold. The upper bound is strict: 25 equals the
  // row count and is already too large.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"0", invalid},           {"-5", invalid},         {"1e3", invalid}, {" 7", invalid},  {"", invalid},
      {"99999999999", invalid}, {"2147483648", invalid}, {"25", tooLarge}, {"30", tooLarge},
  };
  for (const auto& [text, message] : cases) {
    TestWindows opened;
    ScratchFolder folder;
    CsvWindow& record = opened.open();
    fillTable(record, numberedRows(25, 2));
    record.setPath(folder.file("file.csv"));
    const SplitRun run = runSplit(text);
    EXPECT_TRUE(run.dialogsEnded) << "'" << text << "'";
    // Exactly two dialogs: after the error the number is not asked for again.
    ASSERT_EQ(run.dialogs.size(), 2u) << "'" << text << "'";
    EXPECT_EQ(run.dialogs[1].title, "Error") << "'" << text << "'";
    EXPECT_EQ(run.dialogs[1].text, message) << "'" << text << "'";
    EXPECT_TRUE(folder.names().empty()) << "'" << text << "': nothing written";
  }
}

TEST(Splitting, AnExistingPartStopsTheSplitBeforeAnyWrite) {
  TestWindows opened;
  ScratchFolder folder;
  CsvWindow& record = opened.open();
  fillTable(record, numberedRows(25, 2));
  // The special characters show that the message escapes the name as markup while the name on disk
  // keeps them as they are.
  record.setPath(folder.file("a&b<c>.csv"));
  // The blocked part is the last of three, so a split that checked each name just before writing
  // it would already have left parts 0 and 1 behind.
  writeWholeFile(folder.file("a&b<c>.split-2.csv"), "mine\n");
  const SplitRun run = runSplit("10");
  ASSERT_EQ(run.dialogs.size(), 2u);
  EXPECT_EQ(run.dialogs[1].title, "Error");
  EXPECT_EQ(run.dialogs[1].text, "File a&amp;b&lt;c&gt;.split-2.csv does already exist!");
  EXPECT_EQ(folder.names(), std::vector<std::string>{"a&b<c>.split-2.csv"}) << "not even part 0 is written";
  EXPECT_EQ(readWholeFile(folder.file("a&b<c>.split-2.csv")), "mine\n");
}

TEST(Splitting, APartThatAnotherWindowHoldsStopsTheSplitBeforeAnyWrite) {
  // Guards against a part written over a file that another window holds
  // (here gone from the disk meanwhile, so no existence test catches it).
  TestWindows opened;
  ScratchFolder folder;
  CsvWindow& holder = opened.open();
  // Only the path is set and no file is created, so the open window is the sole sign that the name
  // is taken.
  holder.setPath(folder.file("table.split-1.csv"));
  // Opened after the holder, so that this is the current window, the one that gets split.
  CsvWindow& record = opened.open();
  fillTable(record, numberedRows(25, 2));
  record.setPath(folder.file("table.csv"));
  const SplitRun run = runSplit("10");
  EXPECT_TRUE(run.dialogsEnded);
  ASSERT_EQ(run.dialogs.size(), 2u);
  EXPECT_EQ(run.dialogs[1].title, "Error");
  EXPECT_EQ(run.dialogs[1].text, "File table.split-1.csv is already open in another window!");
  EXPECT_TRUE(folder.names().empty()) << "not even part 0 is written";
}

TEST(Splitting, AWindowWithoutAFileIsToldToSaveFirst) {
  // Guards against hidden ".split-N." files landing in the working folder.
  TestWindows opened;
  ScratchFolder folder;
  CsvWindow& record = opened.open();
  fillTable(record, numberedRows(25, 2));
  // The working folder belongs to the whole process, so it is remembered here and put back after
  // the split.
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(folder.path().c_str()), 0);
  SplitRun run;
  {
    // runSplit does not fit here, as it would answer a number question first; the error is
    // expected as the very first dialog.
    ScriptedDialogs dialogs({press("Okay")});
    app.splitCsvFile();
    run = {dialogs.seen, dialogs.allAnswered()};
  }
  // Goes back before any check on the run: a failing ASSERT leaves the test at once and would
  // strand later tests in the scratch folder.
  ASSERT_EQ(chdir(previous), 0);
  EXPECT_TRUE(run.dialogsEnded);
  ASSERT_EQ(run.dialogs.size(), 1u) << "no number is asked for";
  EXPECT_EQ(run.dialogs[0].title, "Error");
  EXPECT_EQ(run.dialogs[0].text, "Please save the table to a file first. The split files are named after it.");
  EXPECT_TRUE(folder.names().empty());
}

TEST(Splitting, ClosingTheNumberQuestionEndsQuietly) {
  TestWindows opened;
  ScratchFolder folder;
  CsvWindow& record = opened.open();
  fillTable(record, numberedRows(25, 2));
  record.setPath(folder.file("file.csv"));
  // Scripted directly because runSplit would press Split. One dialog seen means that closing it
  // brings up neither an error nor a success message.
  ScriptedDialogs dialogs({closeBox});
  app.splitCsvFile();
  EXPECT_EQ(dialogs.seen.size(), 1u);
  EXPECT_TRUE(folder.names().empty());
}

TEST(Splitting, PartsThatCannotBeWrittenAreReported) {
  // Guards against a split that lost parts announcing that every file was stored.
  struct Case {
    const char* name;
    bool inProc;         // the parts would go into /proc, which takes no files
    rlim_t sizeLimit;    // 0: none; else parts above it fail, as on a full disk
    std::string report;  // text of the closing message
    std::vector<std::string> stored;
  };
  const std::vector<Case> cases = {
      {"read-only folder",
       true,
       0,
       "Could not save 3 of the 3 split files:<br>t&amp;t.split-0.csv<br>t&amp;t.split-1.csv<br>t&amp;t.split-2.csv"
       "<br>No file has been stored.",
       {}},
      {"full disk",
       false,
       4096,
       "Could not save 2 of the 3 split files:<br>t&amp;t.split-0.csv<br>t&amp;t.split-1.csv"
       "<br>The other 1 file has been stored.",
       {"t&t.split-2.csv"}},
  };
  for (const Case& c : cases) {
    TestWindows opened;
    ScratchFolder folder;
    CsvWindow& record = opened.open();
    // Ten rows of 600 bytes pass the limit; the last part's five do not.
    std::vector<std::vector<std::string>> rows;
    // A row takes 603 or 604 bytes with its number, comma and line break. Parts 0 and 1 come to
    // 6030 and 6040 bytes, above 4096, while part 2 with five rows has 3020 and fits.
    for (int r = 0; r < 25; ++r) rows.push_back({std::to_string(r), std::string(600, 'x')});
    fillTable(record, rows);
    record.setPath(c.inProc ? "/proc/t&t.csv" : folder.file("t&t.csv"));
    SplitRun run;
    {
      // A null pointer stands for no limit. The block destroys the limit object right after the
      // split, before the checks run.
      std::unique_ptr<FileSizeLimit> limit(c.sizeLimit ? new FileSizeLimit(c.sizeLimit) : nullptr);
      run = runSplit("10");
    }
    ASSERT_EQ(run.dialogs.size(), 2u) << c.name;
    EXPECT_EQ(run.dialogs[1].title, "Error") << c.name;
    EXPECT_EQ(run.dialogs[1].text, c.report) << c.name;
    EXPECT_EQ(record.statusText, "Could not save " + std::to_string(3 - c.stored.size()) + " split files.") << c.name;
    // In the limited case this shows two things: a failed part does not stop the later ones, and
    // it leaves no cut-off file behind.
    EXPECT_EQ(sortedNames(folder), c.stored) << c.name;
  }
}

TEST(Splitting, CharactersTheEncodingLacksAreAskedAboutBeforeAnyPartIsWritten) {
  // Guards against parts in Windows 1252 holding 0x7F for characters it
  // lacks without a word; its euro sign is fine.
  for (bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    TestWindows opened;
    ScratchFolder folder;
    CsvWindow& record = opened.open();
    // The euro sign is in part 0 and the emoji in part 1. The emoji takes four bytes in UTF-8 but
    // counts as one character in the question.
    fillTable(record, {{"\xE2\x82\xAC", "a"}, {"b", "c"}, {"d", "\xF0\x9F\x98\x80"}, {"e", "f"}});
    CsvDefinition definition = record.table->getDefinition();
    definition.encoding = kEncodingWindows1252;
    // Fixed here because the expected file contents below are compared byte for byte.
    definition.lineBreak = "\n";
    record.table->setDefinition(definition);
    record.setPath(folder.file("t.csv"));
    const SplitRun run = runSplit(
        "2", yes ? std::vector<DialogAnswer>{press("Yes"), press("Okay")} : std::vector<DialogAnswer>{press("No")});
    EXPECT_TRUE(run.dialogsEnded);
    // No ends after two dialogs and Yes goes on to a third, so this only makes index 1 valid for
    // both.
    ASSERT_GE(run.dialogs.size(), 2u);
    // The position refers to the whole table: row 3 is the first row of part 1. Yes brings this
    // question once for the split, not once per part.
    EXPECT_EQ(run.dialogs[1].text,
              "1 character(s) cannot be written in Windows 1252 and would be written as the byte 7F (the first in row "
              "3, column B). Save anyway?");
    if (yes) {
      EXPECT_EQ(sortedNames(folder), (std::vector<std::string>{"t.split-0.csv", "t.split-1.csv"}));
      // The euro sign is the single byte 80 in Windows 1252, so it is written properly; only the
      // emoji in the next part turns into 7F.
      EXPECT_EQ(readWholeFile(folder.file("t.split-0.csv")), "\x80,a\nb,c\n");
      EXPECT_EQ(readWholeFile(folder.file("t.split-1.csv")), "d,\x7F\ne,f\n");
    } else {
      EXPECT_TRUE(folder.names().empty()) << "no part written";
    }
  }
}
