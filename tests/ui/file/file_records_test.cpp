// gtest first: toolkit headers pull in X11 macros (None, Bool).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "ui/app/preferences.h"
#include "ui/file/file_records.h"
#include "ui/support/opening_support.h"
#include "ui/view/column_arrangement.h"
#include "ui/view/header_row_switch.h"

namespace {

// Collects what is written to standard error while it lives.
class CapturedErrors {
 public:
  // The swap happens in the initializer list, so text has to be declared before saved: members are
  // built in declaration order, and text.rdbuf() needs a finished stream. Swapping the two fields
  // would hand std::cerr an unbuilt buffer.
  CapturedErrors() : saved(std::cerr.rdbuf(text.rdbuf())) {}
  // Puts the old buffer back before text is destroyed. Without it, later writes to std::cerr would
  // go into a dead buffer.
  ~CapturedErrors() { std::cerr.rdbuf(saved); }
  std::string str() const { return text.str(); }

 private:
  std::ostringstream text;
  std::streambuf* saved;
};

// Both arguments are pasted in as raw JSON, so a test can plant a wrong type as easily as a right
// one. An empty argument leaves its key out: record("[10]", "") gives {"col-widths":[10]}, and two
// empty arguments give {}.
std::string record(const std::string& widths, const std::string& header) {
  std::string text = "{";
  if (!widths.empty()) text += "\"col-widths\":" + widths;
  if (!widths.empty() && !header.empty()) text += ",";
  if (!header.empty()) text += "\"header-set\":" + header;
  return text + "}";
}

std::string fiveColumns(int rows) {
  std::string text;
  for (int r = 0; r < rows; ++r) text += std::to_string(r) + ",10,20,30,40\n";
  return text;
}

}  // namespace

TEST(FileRecordKey, IsTheFnv1aHashOfThePathBytes) {
  // With no bytes to mix in, the hash stays at the FNV-1a 64-bit start value, written in decimal.
  EXPECT_EQ(filePreferenceKey(""), "14695981039346656037");
  EXPECT_EQ(filePreferenceKey("a"), "12638187200555641996");
  EXPECT_EQ(filePreferenceKey("foobar"), "9625390261332436968");
  // Paths differing just in letter case are separate files on a case-sensitive file system, so
  // they must not share a record.
  EXPECT_NE(filePreferenceKey("/data/A.csv"), filePreferenceKey("/data/a.csv"));
  // Bytes above 0x7F are hashed unsigned.
  EXPECT_EQ(filePreferenceKey("\xFF"), std::to_string((14695981039346656037ULL ^ 0xFFULL) * 1099511628211ULL));
}

TEST(FileRecordText, IsCompactWithItsKeysInOrder) {
  EXPECT_EQ(
      fileRecordText("C:\\data\\\"q\".csv", 4242, true, {80, 150}),
      "{\"col-widths\":[80,150],\"header-set\":true,\"path\":\"C:\\\\data\\\\\\\"q\\\".csv\",\"timestamp\":\"4242\"}");
  EXPECT_EQ(fileRecordText("", 0, false, {}),
            "{\"col-widths\":[],\"header-set\":false,\"path\":\"\",\"timestamp\":\"0\"}");
  EXPECT_EQ(fileRecordText("/x/\xC3\xA9t\xC3\xA9.csv", 1, false, {1}),
            "{\"col-widths\":[1],\"header-set\":false,\"path\":\"/x/\xC3\xA9t\xC3\xA9.csv\",\"timestamp\":\"1\"}");
}

TEST(FileRecordText, APathThatIsNotUtf8IsStoredRepairedInsteadOfThrowing) {
  // Guards against the JSON writer's exception ending the program, which
  // would lose every setting of the run.
  std::string text;
  // The byte E9 opens a three-byte UTF-8 sequence, but a full stop follows it, so the path is
  // malformed. The writer has to put U+FFFD (EF BF BD) in its place, and the widths beside it must
  // survive.
  ASSERT_NO_THROW(text = fileRecordText("/data/caf\xE9.csv", 7, true, {90}));
  const nlohmann::json parsed = nlohmann::json::parse(text);
  EXPECT_EQ(parsed["path"], "/data/caf\xEF\xBF\xBD.csv");
  EXPECT_EQ(parsed["col-widths"], nlohmann::json::array({90}));
}

TEST(FileRecordParse, WidthsAndHeaderFromEveryShapeOfRecord) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<int> widths;
    bool header;
    bool error;
  };
  // The records are parsed for five columns, which is why seven widths are cut to five and a
  // string in sixth place does no harm. Widths are taken before the header setting, and those read
  // before a failure are kept: [10,"wide"] gives {10} plus an error, and a record without a header
  // setting still gives both of its widths.
  const std::vector<Case> cases = {
      {"two widths for five columns", record("[10,20]", "true"), {10, 20}, true, false},
      {"seven widths for five columns", record("[1,2,3,4,5,6,7]", "false"), {1, 2, 3, 4, 5}, false, false},
      {"a fraction is truncated", record("[80.9,-3.7]", "false"), {80, -3}, false, false},
      {"booleans count as 1 and 0", record("[true,false]", "false"), {1, 0}, false, false},
      {"an object gives its values in key order", record("{\"b\":2,\"a\":1}", "true"), {1, 2}, true, false},
      {"a single value", record("33", "true"), {33}, true, false},
      {"null widths", record("null", "true"), {}, true, false},
      {"no widths", record("", "false"), {}, false, false},
      {"text beyond the columns is not looked at", record("[1,2,3,4,5,\"x\"]", "true"), {1, 2, 3, 4, 5}, true, false},
      {"a huge fraction is clamped", record("[1e300]", "true"), {2147483647}, true, false},
      {"text at position 0", record("[\"wide\",20]", "true"), {}, false, true},
      {"text after a width", record("[10,\"wide\"]", "true"), {10}, false, true},
      {"no header setting", record("[10,20]", ""), {10, 20}, false, true},
      {"header setting that is no boolean", record("[10]", "1"), {10}, false, true},
      {"not JSON", "{\"col-widths\":[10", {}, false, true},
      {"not an object", "[10,20]", {}, false, true},
      {"empty text", "", {}, false, true},
  };
  for (const Case& c : cases) {
    const StoredFileSettings settings = parseFileRecord(c.text, 5);
    EXPECT_EQ(settings.widths, c.widths) << c.name;
    EXPECT_EQ(!settings.error.empty(), c.error) << c.name << ": " << settings.error;
    // After an error the header value is not compared, so the header column of the failing cases
    // carries no expectation.
    if (!c.error) {
      EXPECT_EQ(settings.headerSet, c.header) << c.name;
    }
  }
  // The searched phrases are the JSON library's own type error texts. Finding them shows that the
  // real reason reaches the caller instead of a general message.
  EXPECT_NE(parseFileRecord(record("[\"x\"]", "true"), 5).error.find("type must be number, but is string"),
            std::string::npos);
  EXPECT_NE(parseFileRecord(record("[1]", "null"), 5).error.find("type must be boolean, but is null"),
            std::string::npos);
}

TEST(FileRecords, ClosingStoresWidthsAndHeaderThatTheNextOpenGivesBack) {
  ScratchFolder folder;
  const std::string path = folder.file("widths.csv");
  writeWholeFile(path, "first,second,third\nAnna,Bob,Cleo\nDan,Eve,Finn\n");
  TestWindows opened;
  // Inside this test the name record means the window and hides the helper function that builds
  // record texts.
  CsvWindow& record = windowShowing(opened, path);
  ASSERT_EQ(recordShowing(path), &record);
  ASSERT_TRUE(record.table->hasHeaderRow());
  // Taken before any width is changed, because column 1 is left alone below and its arranged width
  // is part of the expected result.
  const std::vector<int> arranged = columnWidths(record);
  switchHeaderRow(record);
  record.grid->col_width(0, 222);
  record.grid->col_width(2, 33);
  // Closing is the step that writes the record, so the header switch and both new widths have to
  // be in place by now.
  app.closeWindow(opened.indexOf(record));

  const nlohmann::json stored = nlohmann::json::parse(readWholePreference(filePreferences, filePreferenceKey(path)));
  EXPECT_EQ(stored["path"], path);
  EXPECT_EQ(stored["header-set"], false);
  // Columns 0 and 2 carry the widths set by hand and column 1 the arranged one, so the whole list
  // is stored, not just what changed.
  EXPECT_EQ(stored["col-widths"], nlohmann::json::array({222, arranged[1], 33}));
  EXPECT_TRUE(stored["timestamp"].is_string());

  opened.open();
  openQuietly(path);
  CsvWindow* again = recordShowing(path);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(columnWidths(*again), (std::vector<int>{222, arranged[1], 33})) << "the stored widths, not the arranged";
  EXPECT_FALSE(again->table->hasHeaderRow()) << "the stored setting overrides the header test";
  EXPECT_FALSE(headerToggleOn(*again));
  // The file has three lines. With the header off, the line of names counts as a data row again,
  // giving 3 instead of 2.
  EXPECT_EQ(again->table->rowCount(), 3);
}

TEST(FileRecords, AStoredHeaderSettingSwitchesAHeaderOn) {
  ScratchFolder folder;
  const std::string path = folder.file("numbers.csv");
  writeWholeFile(path, fiveColumns(4));
  // The record has to be in the preferences before the file is opened, since the open is what
  // reads it. It must also be built before the local variable record below hides the helper of
  // that name.
  filePreferences.set(filePreferenceKey(path).c_str(), record("[50,60]", "true").c_str());
  TestWindows opened;
  opened.open();
  openQuietly(path);
  CsvWindow* record = recordShowing(path);
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(record->table->hasHeaderRow());
  EXPECT_TRUE(headerToggleOn(*record));
  // Row 0 is 0,10,20,30,40. Once it has become the header, the name of column 1 is its second
  // cell.
  EXPECT_EQ(record->table->getHeaderName(1), "10");
  EXPECT_EQ(record->grid->col_width(0), 50);
  EXPECT_EQ(record->grid->col_width(1), 60);
}

TEST(FileRecords, AStoredListShorterThanTheColumnsLeavesTheRestArranged) {
  ScratchFolder folder;
  const std::string path = folder.file("short-list.csv");
  writeWholeFile(path, "a,bb,ccccccc,d,eeeeeeeeeeee\n1,22,3333333,4,555555555555\n");
  std::vector<int> arranged;
  {
    TestWindows opened;
    CsvWindow& first = windowShowing(opened, path);
    ASSERT_EQ(recordShowing(path), &first);
    // These widths come from the arrangement alone, as no record exists yet for this new path.
    // They serve as the expected values for the columns that the short list does not reach.
    arranged = columnWidths(first);
  }
  ASSERT_EQ(arranged.size(), 5u);
  // Planted after the block above has ended. Closing a window stores a record under the same key,
  // which would replace this one if it came later.
  filePreferences.set(filePreferenceKey(path).c_str(), record("[50,60]", "false").c_str());
  TestWindows opened;
  CsvWindow& again = windowShowing(opened, path);
  ASSERT_EQ(recordShowing(path), &again);
  // The two stored widths replace the first two arranged ones, and columns 2 to 4 keep what the
  // arrangement gave them.
  EXPECT_EQ(columnWidths(again), (std::vector<int>{50, 60, arranged[2], arranged[3], arranged[4]}));
}

TEST(FileRecords, ARecordLongerThanAPreferenceReadIsReadWhole) {
  // Guards against reading the record through the 4999-byte preference read,
  // which cuts it and loses the widths of every file with many columns.
  ScratchFolder folder;
  const std::string path = folder.file("wide.csv");
  std::string line;
  for (int col = 0; col < 2000; ++col) line += (col ? "," : "") + std::to_string(col);
  writeWholeFile(path, line + "\n" + line + "\n");
  std::vector<int> stored;
  // The widths run from 100 to 106 and repeat, so a list that is cut or shifted by one does not
  // compare equal. Three digits each plus the commas make 7999 characters for the list alone.
  for (int col = 0; col < 2000; ++col) stored.push_back(100 + col % 7);
  const std::string text = fileRecordText(path, 1, false, stored);
  // Checks the test's own premise: a record that fits within the limit would pass without
  // exercising the long read.
  ASSERT_GT(text.size(), static_cast<size_t>(kPreferenceValueLimit));
  filePreferences.set(filePreferenceKey(path).c_str(), text.c_str());
  TestWindows opened;
  opened.open();
  CapturedErrors errors;
  openQuietly(path);
  CsvWindow* record = recordShowing(path);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(columnWidths(*record), stored);
  // A record cut short would no longer parse and would be reported here, so silence belongs to the
  // expected result.
  EXPECT_EQ(errors.str(), "");
}

TEST(FileRecords, ABrokenRecordIsReportedAndTheOpenGoesOn) {
  struct Case {
    const char* name;
    std::string text;
    int firstWidth;  // -1: as arranged
    bool header;
  };
  // The second record asks for a header, yet none is expected: reading stops at the bad width,
  // before the header setting is reached. In the third the width comes first and is valid, so 77
  // is applied although the record is reported as broken.
  const std::vector<Case> cases = {
      {"not JSON", "{\"col-widths\":[", -1, false},
      {"text where a width belongs", record("[\"wide\"]", "true"), -1, false},
      {"no header setting", record("[77]", ""), 77, false},
  };
  ScratchFolder folder;
  for (const Case& c : cases) {
    const std::string path = folder.file(std::string(c.name) + ".csv");
    writeWholeFile(path, fiveColumns(3));
    filePreferences.set(filePreferenceKey(path).c_str(), c.text.c_str());
    TestWindows opened;
    opened.open();
    CapturedErrors errors;
    openQuietly(path);
    CsvWindow* record = recordShowing(path);
    ASSERT_NE(record, nullptr) << c.name;
    // rfind with start position 0 matches at the very beginning or not at all, so this asks
    // whether the output starts with the fixed line.
    EXPECT_EQ(errors.str().rfind("Error reading file preferences.\n", 0), 0u) << c.name << ": " << errors.str();
    EXPECT_GT(errors.str().size(), std::string("Error reading file preferences.\n").size()) << "the reason follows";
    if (c.firstWidth >= 0) {
      EXPECT_EQ(record->grid->col_width(0), c.firstWidth) << c.name;
    }
    EXPECT_EQ(record->table->hasHeaderRow(), c.header) << c.name;
    // The broken record must not cost any data: all three lines are there as rows.
    EXPECT_EQ(record->table->rowCount(), 3) << c.name;
  }
}

TEST(FileRecords, StoredSettingsGoToTheWindowThatReceivedTheFile) {
  // Guards against applying the header setting and the arrangement to the
  // window that holds the focus when that is not the one that got the file.
  ScratchFolder folder;
  const std::string first = folder.file("first.csv");
  const std::string second = folder.file("second.csv");
  writeWholeFile(first, "1,2\n3,4\n");
  writeWholeFile(second, fiveColumns(3));
  filePreferences.set(filePreferenceKey(second).c_str(), record("[61,62]", "true").c_str());
  TestWindows opened;
  opened.open();
  openQuietly(first);
  CsvWindow* holder = recordShowing(first);
  ASSERT_NE(holder, nullptr);
  // Noted before the second open, so that a width of 61 or 62 applied to the wrong window would
  // show up as a difference.
  const std::vector<int> holderWidths = columnWidths(*holder);
  const int holderIndex = opened.indexOf(*holder);
  // Focus goes back to the first window while the format dialog is up.
  ScriptedDialogs dialogs({[&](Fl_Window* dialog) {
    // Runs while the dialog is still up, between the choice of the receiving window and the use of
    // the stored settings. Code that asks for the current window after the dialog would get the
    // holder.
    app.setCurrentWindow(holderIndex);
    press("Open")(dialog);
  }});
  openThroughMenu(second, true);
  CsvWindow* receiver = recordShowing(second);
  ASSERT_NE(receiver, nullptr);
  // The holder already shows a file, so the second one has to go into a window of its own. If both
  // were the same window, the checks below would prove nothing.
  ASSERT_NE(receiver, holder);
  EXPECT_TRUE(receiver->table->hasHeaderRow());
  EXPECT_EQ(receiver->grid->col_width(0), 61);
  EXPECT_EQ(receiver->grid->col_width(1), 62);
  EXPECT_FALSE(holder->table->hasHeaderRow());
  EXPECT_EQ(holder->table->rowCount(), 2);
  EXPECT_EQ(columnWidths(*holder), holderWidths);
}

TEST(ColumnArrangement, WidthsFollowTheAverageCellLengths) {
  struct Case {
    const char* name;
    std::vector<int> means;
    std::vector<int> present;
    int inner;
    std::vector<int> widths;
  };
  // The means are clamped and then share out the larger of the present total and the inner width,
  // with fractions dropped. In the first case 5, 10 and 200 add up to 215 and the total is 300:
  // 300*5/215 gives 6, 300*10/215 gives 13 and 300*200/215 gives 279. In the second, 400 is larger
  // than 50+50, so each column gets 200. In the third, equal shares of 600 leave each column at
  // 150.
  const std::vector<Case> cases = {
      {"clamped to 5 and 200", {1, 10, 500}, {100, 100, 100}, 215, {6, 13, 279}},
      {"the data area when it is wider", {10, 10}, {50, 50}, 400, {200, 200}},
      {"no text at all", {0, 0, 0, 0}, {150, 150, 150, 150}, 100, {150, 150, 150, 150}},
  };
  for (const Case& c : cases) EXPECT_EQ(arrangedWidths(c.means, c.present, c.inner), c.widths) << c.name;
}

TEST(ColumnArrangement, MeanLengthsAgreeWithTheTableStatistics) {
  CsvTable table(0, 0);
  table.rowStore().resize(0, 4);
  table.rowStore().appendRow({"a", "bbbb", "", "cc"});
  // This row has three cells in a table of four columns, so both calculations must cope with a
  // missing last cell and treat it alike.
  table.rowStore().appendRow({"dddddd", "", "e"});
  table.rowStore().appendRow({"", "ffffffffff", "gg", "h"});
  // The samples cover none, part and all of the three rows, and 10 asks for more rows than there
  // are.
  for (int sample : {0, 1, 2, 3, 10}) {
    const std::vector<int> means = columnMeanLengths(table, sample);
    for (int col = 0; col < 4; ++col) {
      EXPECT_EQ(means[static_cast<size_t>(col)], table.columnTextStats(col, sample))
          << "sample " << sample << " col " << col;
    }
  }
}
