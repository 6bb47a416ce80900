/*
 * Checks the repair of preference files at two levels: repairPreferenceText on text in memory, and
 * checkPreferenceFile on files that are left alone, trimmed or set aside. The judge of a repaired
 * text is the toolkit itself: readByToolkit stores the text as t.prefs and lets Fl_Preferences
 * read it. record and recordLines build entries in the shape of the program's own files, split
 * over lines as the toolkit splits them. The last test passes notices through startUp to see them
 * shown once.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <FL/Fl_Preferences.H>

#include "ui/app/preference_file_check.h"
#include "ui/app/preference_file_repair.h"
#include "ui/app/startup.h"
#include "ui/file/file_records.h"
#include "ui/support/saving_test_support.h"

namespace {

// Three whole lines with their line ends, so a test can append "[.]", the root group, directly.
const std::string kHeader = "; FLTK preferences file format 1.0\n; vendor: org.quillset\n; application: t\n";

// A folder of its own for each test, removed at the end.
class ScratchFolder {
 public:
  ScratchFolder() {
    // mkdtemp replaces the six X in the string's own buffer, so the string holds the name of the
    // new folder afterwards.
    std::string pattern = testing::TempDir() + "quillset-prefs-XXXXXX";
    path = mkdtemp(pattern.data()) ? pattern : "";
  }
  ~ScratchFolder() { std::filesystem::remove_all(path); }
  std::string file(const std::string& name) const { return path + "/" + name; }
  std::vector<std::string> names() const {
    std::vector<std::string> all;
    for (const auto& entry : std::filesystem::directory_iterator(path)) all.push_back(entry.path().filename());
    // A directory is listed in no particular order; sorting makes the result comparable.
    std::sort(all.begin(), all.end());
    return all;
  }
  std::string path;
};

// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// next call reads it. Binary mode keeps line ends and zero bytes as given.
void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The root entries the toolkit's own reader gives for the text of t.prefs.
std::map<std::string, std::string> readByToolkit(const std::string& text) {
  ScratchFolder folder;
  writeText(folder.file("t.prefs"), text);
  // The folder and the application name "t" lead the toolkit to the file just written. The store
  // is declared after the folder and so is destroyed before it, while the files still exist.
  Fl_Preferences store(folder.path.c_str(), "org.quillset", "t");
  std::map<std::string, std::string> entries;
  for (int i = 0; i < store.entries(); ++i) {
    const char* name = store.entry(i);
    // This form of get allocates the text, and the caller has to free it. The map takes its copy
    // first.
    char* value = nullptr;
    store.get(name, value, "");
    entries[name] = value;
    free(value);
  }
  return entries;
}

// The path goes into the JSON without escaping, so callers must pass paths without quotes or
// backslashes. The timestamp is written as a string in quotes, not as a number.
std::string record(const std::string& path, unsigned timestamp) {
  return R"({"col-widths":[150,150],"header-set":false,"path":")" + path + R"(","timestamp":")" +
         std::to_string(timestamp) + "\"}";
}

// A record as the toolkit's writer splits it: 60 bytes, then "+" lines of 80.
std::string recordLines(const std::string& key, const std::string& value) {
  // A value of 150 bytes gives one line with 60, one with 80 and one with 10. At 60 bytes or fewer
  // there is no "+" line.
  std::string lines = key + ":" + value.substr(0, 60) + "\n";
  for (size_t at = 60; at < value.size(); at += 80) lines += "+" + value.substr(at, 80) + "\n";
  return lines;
}

// Each line names the full path of its group: depth 2 gives "[./a]" and "[./a/a]". At depth 599
// the last path has 1199 characters.
std::string nestedGroups(int depth) {
  std::string lines, path = ".";
  for (int i = 0; i < depth; ++i) lines += "[" + (path += "/a") + "]\n";
  return lines;
}

// The seed is fixed, so each run tests the same bytes. Zero bytes and line ends occur among them
// as well.
std::string randomBytes(size_t size) {
  std::mt19937 random(20240101);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  return bytes;
}

}  // namespace

// Guards against the start crashing inside the toolkit's reader: every
// fixture here crashes it (or overflows its name buffer) as it is.
TEST(PreferenceFileRepair, WhatTheReaderCannotTakeIsDroppedAndTheRestReadsBack) {
  // The map lists root entries only, since readByToolkit looks at no other group; what happens to
  // entries in subgroups does not show here.
  struct Case {
    const char* name;
    std::string text;
    std::map<std::string, std::string> kept;
  };
  const std::map<std::string, std::string> theme = {{"myTheme", "Dark"}};
  // In the case of the cut line, "long:" and 1018 letters make 1023 characters, the most that
  // fgets takes into a buffer of 1024. The next piece then begins at "[y]" and would be taken for
  // a group. The expected result keeps "z" in the root, so neither the long entry nor the false
  // group may survive.
  const std::vector<Case> cases = {
      {"entries after a group the reader cannot place", kHeader + "[.]\nmyTheme:Dark\n[x]\nk:v\n[./a/b/c]\n[\n]",
       theme},
      {"a continuation after a comment",
       kHeader + "[.]\n; a note\n+more\nmyTheme:Dark\n",
       {{"; a note", ""}, {"myTheme", "Dark"}}},
      {"a continuation before any entry", kHeader + "+more\nmyTheme:Dark\n", theme},
      {"599 nested groups", kHeader + "[.]\nmyTheme:Dark\n" + nestedGroups(599) + "k:v\n", theme},
      {"a group path longer than the name buffer",
       kHeader + "[.]\nmyTheme:Dark\n[./" + std::string(130, 'a') + "]\nk:v\n", theme},
      {"a line that the reader cuts where a group starts",
       kHeader + "[.]\nmyTheme:Dark\nlong:" + std::string(1018, 'x') + "[y]\nz:1\n",
       {{"myTheme", "Dark"}, {"z", "1"}}},
      {"a zero byte", kHeader + "[.]\nmyTheme:Dark\nk:v" + std::string(1, '\0') + "w\n", theme},
      {"a header line the reader reads in pieces", std::string(2500, ';') + "\n[x]\nk:v\n", {}},
  };
  for (const Case& c : cases) {
    const PreferenceTextRepair repair = repairPreferenceText(c.text, "t", EntryRanking::kFileOrder);
    EXPECT_GT(repair.rejectedLines, 0u) << c.name;
    EXPECT_EQ(readByToolkit(repair.text), c.kept) << c.name;
  }
}

TEST(PreferenceFileRepair, RandomBytesBecomeAFileTheReaderTakes) {
  const PreferenceTextRepair repair = repairPreferenceText(randomBytes(200000), "t", EntryRanking::kFileOrder);
  EXPECT_GT(repair.rejectedLines, 0u);
  // The result is not used. The call itself is the check, because a crash in the reader would end
  // the test program.
  readByToolkit(repair.text);
  EXPECT_FALSE(repairPreferenceText(repair.text, "t", EntryRanking::kFileOrder).changed())
      << "the repaired text passes the check";
}

TEST(PreferenceFileRepair, WhatTheToolkitWritesPassesUnchanged) {
  ScratchFolder folder;
  {
    // The store writes its file when it is destroyed at the end of this block, so the text can be
    // read only after that. The group is declared later and therefore goes first.
    Fl_Preferences store(folder.path.c_str(), "org.quillset", "t");
    store.set("myWorkDir", "/home/user/tables");
    store.set("recent_file_0", ("/data/" + std::string(300, 'n') + ".csv").c_str());
    store.set("escaped", "tab\there\nline\\back \x7F end");
    store.set("empty", "");
    store.set(std::string(200, 'm').c_str(), "a name longer than the reader keeps");
    store.set(filePreferenceKey("/x.csv").c_str(), record("/data/\xC3\xA9t\xC3\xA9.csv", 42).c_str());
    Fl_Preferences group(store, "sub");
    group.set("inner", "1");
  }
  const std::string written = readText(folder.file("t.prefs"));
  ASSERT_NE(written.find("\n+"), std::string::npos) << "the long value spans lines";
  EXPECT_FALSE(repairPreferenceText(written, "t", EntryRanking::kFileOrder).changed());
  // An added blank line with a carriage return is no reason to rewrite the file.
  EXPECT_FALSE(repairPreferenceText(written + "\r\n", "t", EntryRanking::kFileOrder).changed());
}

// The second "k:2" replaces "1a", and its "+b" makes "2b". The reader keeps 127 characters of a
// name, so the two long names become one and the later value wins. Together with the repeated ";
// c", which counts as an entry without a value, that makes three merges.
TEST(PreferenceFileRepair, RepeatedEntriesMergeAsTheReaderMergesThem) {
  const std::string longName = std::string(127, 'n');
  const std::string text =
      kHeader + "[.]\nk:1\n+a\n; c\nk:2\n+b\n; c\n\n+ignored\n" + longName + "x:1\n" + longName + "y:2\n";
  const PreferenceTextRepair repair = repairPreferenceText(text, "t", EntryRanking::kFileOrder);
  EXPECT_EQ(repair.mergedEntries, 3u);
  EXPECT_EQ(repair.rejectedLines, 1u) << "the continuation after the comment";
  EXPECT_EQ(readByToolkit(repair.text),
            (std::map<std::string, std::string>{{"k", "2b"}, {"; c", ""}, {longName, "2"}}));
}

// The newest stamps 70, 60 and 50 belong to key2, key4 and key0; the map returns them sorted by
// name. The 100 letters in each path spread a record over several lines, so dropping an entry has
// to take its "+" lines along. Entries dropped for the limit do not count as rejected lines.
TEST(PreferenceFileRepair, EntriesOverTheLimitGoByTheirRanking) {
  std::string text = kHeader + "[.]\n";
  const unsigned stamps[] = {50, 10, 70, 30, 60, 20};
  for (int i = 0; i < 6; ++i) {
    const std::string path = "/t/" + std::to_string(i) + std::string(100, 'p') + ".csv";
    text += recordLines("key" + std::to_string(i), record(path, stamps[i]));
  }
  struct Case {
    const char* name;
    EntryRanking ranking;
    std::vector<std::string> keys;
  };
  const std::vector<Case> cases = {
      {"the newest records", EntryRanking::kNewestTimestamp, {"key0", "key2", "key4"}},
      {"the first entries", EntryRanking::kFileOrder, {"key0", "key1", "key2"}},
  };
  for (const Case& c : cases) {
    const PreferenceTextRepair repair = repairPreferenceText(text, "t", c.ranking, 3);
    EXPECT_EQ(repair.droppedEntries, 3u) << c.name;
    EXPECT_EQ(repair.rejectedLines, 0u) << c.name;
    std::vector<std::string> keys;
    for (const auto& [key, value] : readByToolkit(repair.text)) {
      keys.push_back(key);
      // The first and last characters show that the record was not cut at one of its line breaks.
      EXPECT_EQ(value.substr(0, 2), "{\"") << c.name << ": " << key << " keeps its whole record";
      EXPECT_EQ(value.back(), '}') << c.name << ": " << key;
    }
    EXPECT_EQ(keys, c.keys) << c.name;
  }
}

// Guards against a start that never ends: the reader's time grows with the
// square of the entries in a group.
TEST(PreferenceFileRepair, ALargeFileOfRecordsKeepsTheNewestTenThousand) {
  // Stamps 20000 to 29999 belong to entries 10000 to 19999. Keeping simply the first or the last
  // ten thousand entries would fail the checks below.
  std::string text = kHeader + "[.]\n";
  for (unsigned i = 0; i < 30000; ++i) {
    // The newest records stand in the middle of the file.
    const unsigned stamp = (i + 10000) % 30000;
    text += recordLines(std::to_string(i), record("/t/" + std::to_string(i) + ".csv", stamp));
  }
  const PreferenceTextRepair repair = repairPreferenceText(text, "files", EntryRanking::kNewestTimestamp);
  EXPECT_EQ(repair.droppedEntries, 20000u);
  const std::map<std::string, std::string> kept = readByToolkit(repair.text);
  EXPECT_EQ(kept.size(), kMaxPreferenceEntries);
  EXPECT_EQ(kept.count("20000"), 0u) << "stamp 0, the oldest";
  EXPECT_EQ(kept.count("19999"), 1u) << "stamp 29999, the newest";
  EXPECT_EQ(kept.count("10000"), 1u) << "stamp 20000, the oldest kept";
  EXPECT_EQ(kept.count("9999"), 0u) << "stamp 19999";
}

TEST(PreferenceFileCheck, AFileTheReaderCannotTakeIsSetAsideAndReplacedByWhatCouldBeKept) {
  ScratchFolder folder;
  const std::string path = folder.file("quillset.prefs");
  // "[x]" lacks the "./" of a path below the root, so the reader cannot place it. Its entry "k" is
  // lost, while the theme before it survives.
  const std::string broken = kHeader + "[.]\nmyTheme:Dark\n[x]\nk:v\n";
  writeText(path, broken);
  const PreferenceFileCheck check = checkPreferenceFile(path, "quillset", EntryRanking::kFileOrder);
  EXPECT_EQ(check.outcome, PreferenceFileCheck::kSetAside);
  // Searching backwards from position 0 tests whether the name begins with the path.
  EXPECT_EQ(check.asidePath.rfind(path + ".broken-", 0), 0u) << check.asidePath;
  EXPECT_EQ(readText(check.asidePath), broken) << "the original is kept as it was";
  EXPECT_EQ(readByToolkit(readText(path)), (std::map<std::string, std::string>{{"myTheme", "Dark"}}));
  EXPECT_NE(check.notice.find(path), std::string::npos) << check.notice;
  EXPECT_NE(check.notice.find(check.asidePath), std::string::npos) << check.notice;

  // Afterwards the folder holds the two originals set aside and the repaired file.
  writeText(path, broken);
  const PreferenceFileCheck again = checkPreferenceFile(path, "quillset", EntryRanking::kFileOrder);
  EXPECT_NE(again.asidePath, check.asidePath) << "a second broken file does not replace the first";
  EXPECT_EQ(folder.names().size(), 3u);
}

// Trimming removes repeated or surplus entries and rewrites the file in place, without a copy and
// without a notice. Setting aside is kept for files that the reader cannot take.
TEST(PreferenceFileCheck, SoundAndTrimmedFilesStayInTheirPlace) {
  struct Case {
    const char* name;
    std::string text;
    EntryRanking ranking;
    PreferenceFileCheck::Outcome outcome;
  };
  std::string manyRecords = kHeader + "[.]\n";
  // The comparison with <= makes one record more than the limit, the smallest file that has to be
  // trimmed.
  for (unsigned i = 0; i <= kMaxPreferenceEntries; ++i) {
    manyRecords += recordLines(std::to_string(i), record("/t/" + std::to_string(i), i));
  }
  const std::vector<Case> cases = {
      {"a sound file", kHeader + "[.]\nmyTheme:Dark\n", EntryRanking::kFileOrder, PreferenceFileCheck::kSound},
      {"an empty file", "", EntryRanking::kFileOrder, PreferenceFileCheck::kSound},
      {"a repeated entry", kHeader + "[.]\nk:1\nk:2\n", EntryRanking::kFileOrder, PreferenceFileCheck::kTrimmed},
      {"one record too many", manyRecords, EntryRanking::kNewestTimestamp, PreferenceFileCheck::kTrimmed},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    const std::string path = folder.file("files.prefs");
    writeText(path, c.text);
    const PreferenceFileCheck check = checkPreferenceFile(path, "files", c.ranking);
    EXPECT_EQ(check.outcome, c.outcome) << c.name;
    EXPECT_EQ(check.notice, "") << c.name;
    EXPECT_EQ(folder.names(), std::vector<std::string>{"files.prefs"}) << c.name << ": nothing set aside";
    // A trimmed file has new contents by design, so only a sound one must keep its exact bytes.
    if (c.outcome == PreferenceFileCheck::kSound) {
      EXPECT_EQ(readText(path), c.text) << c.name;
    }
  }
  ScratchFolder folder;
  // A missing file is normal and needs no repair.
  EXPECT_EQ(checkPreferenceFile(folder.file("none.prefs"), "none", EntryRanking::kFileOrder).outcome,
            PreferenceFileCheck::kSound)
      << "no file";
}

// Here nothing is salvaged: the object is moved away whole, and no repaired file takes its place,
// unlike the broken text file above.
TEST(PreferenceFileCheck, WhatIsNoPlainFileOfSensibleSizeIsSetAsideWhole) {
  struct Case {
    const char* name;
    // Lambdas without captures convert to this plain function pointer. They return void, as the
    // ASSERT macros require; a failed one leaves the lambda but not the test.
    void (*make)(const std::string& path);
  };
  const std::vector<Case> cases = {
      // Opened as the toolkit opens it, a pipe would stop the start.
      {"a pipe", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
      {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
      {"more entry lines than any file of the program holds",
       [](const std::string& path) {
         std::string lines = kHeader;
         // The limit counts lines, not distinct names: these entries share one name and would
         // merge into a single one.
         for (size_t i = 0; i <= kMaxPreferenceEntryLines; ++i) lines += "a:b\n";
         writeText(path, lines);
       }},
      {"a file beyond the size limit",
       [](const std::string& path) {
         writeText(path, kHeader);
         // truncate extends the file to one byte past the limit without the test having to write
         // that much data.
         ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(kMaxPreferenceFileBytes) + 1), 0);
       }},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    const std::string path = folder.file("files.prefs");
    c.make(path);
    const PreferenceFileCheck check = checkPreferenceFile(path, "files", EntryRanking::kNewestTimestamp);
    EXPECT_EQ(check.outcome, PreferenceFileCheck::kSetAside) << c.name;
    EXPECT_FALSE(std::filesystem::exists(path)) << c.name << ": nothing is in its place";
    EXPECT_TRUE(std::filesystem::exists(check.asidePath)) << c.name;
  }
}

TEST(PreferenceFileCheck, TheStartTellsOnceWhichFilesWereSetAside) {
  PreferenceGuard guard({"myWorkDir", "myTheme", "gridTextFont", "showedOnboarding", "updateCheckAllowed"});
  OpenedWindows opened;
  // The list is filled by hand in place of a real check. The first notice contains a tag to show
  // that notices are escaped before they are joined with line breaks into the dialog's markup.
  pendingPreferenceFileNotices() = {"The preference file /p/a.prefs could not be read safely. <b>",
                                    "The preference file /p/b.prefs could not be read safely."};
  {
    ScriptedDialogs dialogs({press("Okay")});
    startUp();
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].title, "Preference Files");
    EXPECT_EQ(dialogs.seen[0].text,
              "The preference file /p/a.prefs could not be read safely. &lt;b&gt;<br><br>"
              "The preference file /p/b.prefs could not be read safely.");
  }
  // A fresh recorder with no scripted answer: the first start must have emptied the list, so the
  // second has nothing to show.
  ScriptedDialogs dialogs;
  startUp();
  EXPECT_TRUE(dialogs.seen.empty()) << "told once";
}
