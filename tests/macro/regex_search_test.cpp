// Regular-expression find, match and replace, run in the script engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "macro/macro_engine.h"
#include "search_test_support.h"
#include "table/csv_table.h"
#include "table/model_hooks.h"
#include "table/small_tables.h"
#include "text/hex_text.h"

namespace {

// Each case goes through cellMatches and findNext alike, so the two can't come to disagree about
// what a match is. The one-cell area {0, 1, 0, 1} (top, left, bottom, right) keeps "other" in
// column 0 out of the search.
TEST(RegexSearch, CellMatches) {
  // Patterns are C++ literals, so "\\d" reaches the engine as \d. The engine counts UTF-16 units,
  // which is why one emoji fits "^..$". "^two" fails after a line break because ^ means the start
  // of the cell, not of a line. An empty pattern matches nothing, not even an empty cell, although
  // a JavaScript RegExp built from an empty string would match everywhere. The nul case passes its
  // length, since a string built from the pointer alone would end at the nul.
  const MatchCase cases[] = {
      {"digit class", "a1", "\\d", true, true},
      {"no digit", "ab", "\\d", true, false},
      {"anchors", "abc", "^abc$", true, true},
      {"case sensitive", "ABC", "abc", true, false},
      {"case ignored", "ABC", "abc", false, true},
      {"slash is an ordinary character", "a/b", "a/b", true, true},
      {"escaped slash", "a/b", "a\\/b", true, true},
      {"empty pattern matches nothing", "abc", "", true, false},
      {"empty pattern, empty cell", "", "", false, false},
      {"emoji is two code units", "\xF0\x9F\x98\x80", "^..$", true, true},
      {"emoji by escapes", "x\xF0\x9F\x98\x80", "\\uD83D\\uDE00", true, true},
      {"emoji typed", "x\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", true, true},
      {"nul byte", std::string("a\0b", 3), "a\\u0000b", true, true},
      {"line break inside the cell", "one\ntwo", "^two", true, false},
      {"pattern holding a line break", "one\ntwo", "one\ntwo", true, true},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    CsvTable table = tableOf({{"other", c.cell}});
    // The non-empty start value proves that a search without an error clears the string; starting
    // from "" would hide a missing write.
    std::string error = "not set";
    EXPECT_EQ(table.cellMatches(c.pattern, 0, 1, c.caseSensitive, true, &error), c.matches);
    EXPECT_EQ(error, "");
    const FindResult hit = table.findNext(c.pattern, 0, 0, SearchArea{0, 1, 0, 1}, c.caseSensitive, true);
    EXPECT_EQ(hit.found(), c.matches);
    EXPECT_EQ(hit.error, "");
  }
}

TEST(RegexSearch, FindNextFindsTheFirstMatchOfTheLap) {
  CsvTable table = tableOf({{"a", "b1"}, {"c2", "d"}});
  // The walk starts after the given cell, so passing the last hit back in moves on instead of
  // finding it again.
  FindResult hit = table.findNext("[0-9]", 0, 0, wholeTable(table), true, true);
  EXPECT_EQ(Cell(hit.row, hit.column), Cell(0, 1));
  hit = table.findNext("[0-9]", hit.row, hit.column, wholeTable(table), true, true);
  EXPECT_EQ(Cell(hit.row, hit.column), Cell(1, 0));
  // From (1, 0) the walk passes "d", wraps to "a" at (0, 0) and reaches "b1" at (0, 1): the lap
  // has closed on the first hit.
  hit = table.findNext("[0-9]", hit.row, hit.column, wholeTable(table), true, true);
  EXPECT_EQ(Cell(hit.row, hit.column), Cell(0, 1));
}

// Invalid expressions used to end as "no match" with nothing to tell why.
TEST(RegexSearch, InvalidExpressionIsAnErrorWithTheEnginesMessage) {
  // The cells hold two of the invalid patterns as text, so a search that fell back to plain
  // comparison would find them and fail the test.
  CsvTable table = tableOf({{"(", "*"}});
  // An unclosed group, a quantifier with nothing to repeat, an unclosed class, and a range whose
  // bounds are reversed.
  for (const char* pattern : {"(", "*", "[a", "a{2,1}"}) {
    SCOPED_TRACE(pattern);
    const FindResult hit = table.findNext(pattern, 0, 0, wholeTable(table), true, true);
    EXPECT_FALSE(hit.found());
    EXPECT_NE(hit.error.find("SyntaxError"), std::string::npos) << hit.error;
    std::string error;
    EXPECT_FALSE(table.cellMatches(pattern, 0, 0, true, true, &error));
    EXPECT_NE(error.find("SyntaxError"), std::string::npos) << error;
    // On an error the text comes back unchanged with a count of 0, so a caller that stores the
    // text loses nothing.
    const ReplaceResult replaced = CsvTable::replaceInText(pattern, "x", "(*", true, true);
    EXPECT_EQ(replaced.text, "(*");
    EXPECT_EQ(replaced.count, 0);
    EXPECT_NE(replaced.error.find("SyntaxError"), std::string::npos) << replaced.error;
    // The area operations report through the error field of their result and have no error
    // parameter.
    EXPECT_NE(table.replaceInArea(wholeTable(table), pattern, "x", true, true, nullptr, nullptr).error, "");
    EXPECT_NE(table.flagMatchingRows(wholeTable(table), pattern, true, true, true, nullptr, nullptr).error, "");
  }
  // Checked after the loop, so none of the failed replaceInArea calls may have touched a cell.
  EXPECT_EQ(rowsOf(table), (Rows{{"(", "*"}}));
}

TEST(RegexSearch, ReplaceInText) {
  // Replacements follow JavaScript's $ rules: with "b" found in "abc", "$&$$" gives the match and
  // then one dollar, so "ab$c". "x*" matches the empty text before a, between a and b, and after
  // b, hence "-a-b-" and a count of 3. The emoji texts are split into two literals because a hex
  // escape takes in every hex digit that follows, and the b after \x80 would become part of it.
  const ReplaceCase cases[] = {
      {"digit class, read as find reads it", "\\d", "#", "a1b2", true, "a#b#", 2},
      {"digit range", "[0-9]", "#", "a1b2", true, "a#b#", 2},
      {"group in the replacement", "(.+)", "[$1]", "abc", true, "[abc]", 1},
      {"whole match and dollar", "b", "$&$$", "abc", true, "ab$c", 1},
      {"every line", "a", "b", "a\na", true, "b\nb", 2},
      {"case ignored", "A", "x", "aAa", false, "xxx", 3},
      {"case sensitive", "A", "x", "aAa", true, "axa", 1},
      {"literal backslash needs escaping", "\\\\", "/", "a\\b", true, "a/b", 1},
      {"slash needs no escaping", "a/b", "x", "a/b", true, "x", 1},
      {"no match leaves the text", "z", "y", "abc", true, "abc", 0},
      {"empty pattern replaces nothing", "", "y", "abc", true, "abc", 0},
      {"matches of the empty text count too", "x*", "-", "ab", true, "-a-b-", 3},
      {"emoji in and out", "x", "\xF0\x9F\x98\x80", "axb", true,
       "a\xF0\x9F\x98\x80"
       "b",
       1},
      {"emoji replaced", "\\uD83D\\uDE00", "y",
       "a\xF0\x9F\x98\x80"
       "b",
       true, "ayb", 1},
      {"nul byte kept", "b", "c", std::string("a\0b", 3), true, std::string("a\0c", 3), 1},
      {"quote and backslash in the replacement", "b", "'\\", "abc", true, "a'\\c", 1},
  };
  expectReplacements(cases, true);
}

// The count is the number of matches that String.prototype.match finds and
// the text is what String.prototype.replace gives, as a macro computes them
// on its own; long runs of hits and of misses take both of the search's ways.
TEST(RegexSearch, ReplacementsEqualMatchAndReplaceInAMacro) {
  // The first 40 texts all hold digits, such as "a3b21" for i = 3. In the next 40 just each third
  // one does, so hits and misses alternate there. The last few add empty, non-ASCII, upper-case
  // and two-line text.
  std::vector<std::string> texts;
  for (int i = 0; i < 40; ++i) texts.push_back("a" + std::to_string(i) + "b" + std::to_string(i * 7));
  for (int i = 0; i < 40; ++i) texts.push_back(i % 3 ? "none here" : "x1y");
  texts.insert(texts.end(), {"", "\xC3\x84rger 42", "\xF0\x9F\x98\x80 9", "A1a2", "line\n2"});
  const struct {
    const char* pattern;
    const char* replacement;
    bool caseSensitive;
  } cases[] = {
      {"\\d+", "#", true},      {"\\d+", "<$&>", true}, {"(\\d)(\\d)?", "[$2|$1]", true}, {"a", "$$", false},
      {"x*", "-", true},        {"^", ">", true},       {"(b)(\\d+)", "$2$1$`", true},    {"\\d", "$'", true},
      {"\\u00e4", "ae", false},
  };
  MacroEngine reference;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern + std::string(" by ") + c.replacement);
    Rows rows;
    // Pattern and replacement travel as cells and are read with getString, so the script's source
    // needs no escaping for them.
    for (const std::string& text : texts) rows.push_back({text, c.pattern, c.replacement});
    CsvTable table = tableOf(rows);
    // Copied before either side runs, so both start from the same cells.
    CsvTable expected = table;
    // Without "g", match would return the first match followed by its groups, and found.length
    // would count groups instead of matches.
    const std::string flags = c.caseSensitive ? "g" : "gi";
    const MacroResult run = reference.run(&expected, MacroBounds{},
                                          "var total = 0;\n"
                                          "for (var r = 0; r < _ROWS; ++r) {\n"
                                          "  var text = getString(r, 0), re = new RegExp(getString(r, 1), '" +
                                              flags +
                                              "');\n"
                                              "  var found = text.match(re);\n"
                                              "  total += found ? found.length : 0;\n"
                                              "  setCell(r, 0, text.replace(re, getString(r, 2)));\n"
                                              "}\n"
                                              "__storeInts(total);",
                                          nullptr);
    ASSERT_EQ(run.status, 1) << run.message;
    // The area covers column 0 alone. Columns 1 and 2 hold the pattern and the replacement, and
    // the comparison of whole rows below would show any change to them.
    const AreaSearchResult result = table.replaceInArea(SearchArea{0, 0, table.rowCount() - 1, 0}, c.pattern,
                                                        c.replacement, c.caseSensitive, true, nullptr, nullptr);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(rowsOf(table), rowsOf(expected));
    // Comparing whole vectors also checks that the macro stored exactly one number.
    EXPECT_EQ(std::vector<int>{static_cast<int>(result.occurrences)}, reference.storedInts());
  }
}

TEST(RegexSearch, ReplaceInCell) {
  CsvTable table = tableOf({{"a1b22", "none"}});
  // "\\d+" takes "1" and then "22" as one match each, so the count is 2 and the cell becomes
  // "a#b#".
  EXPECT_EQ(table.replaceInCell(0, 0, "\\d+", "#", true, true), 2);
  EXPECT_EQ(table.replaceInCell(0, 1, "\\d+", "#", true, true), 0);
  EXPECT_EQ(rowsOf(table), (Rows{{"a#b#", "none"}}));
  std::string error;
  // The return value is 0 for an error as well as for no match; the error text is what tells them
  // apart.
  EXPECT_EQ(table.replaceInCell(0, 0, "(", "#", true, true, &error), 0);
  EXPECT_NE(error, "");
}

// Search texts used to be pasted into script source, where they could run.
TEST(RegexSearch, PatternsAndReplacementsCannotRunCode) {
  // Each text would write "pwned" to cell (0, 0) or flag row 0 if any part of it ran as script.
  // Searches and replacements are both tried, since either one could end up in source text.
  const struct {
    const char* name;
    std::string search;
    std::string replacement;
  } attempts[] = {
      {"pattern leaving its literal", "x/; setCell(0,0,'pwned'); flagRow(0); var y=/x", "r"},
      {"pattern with flags and code", "a/g; setCell(0,0,'pwned'); var q=/a", "r"},
      {"pattern opening a comment", "a/.test(''); setCell(0,0,'pwned'); //", "r"},
      {"pattern with a line break", "a\nsetCell(0,0,'pwned');", "r"},
      {"replacement leaving its string", "a", "'); setCell(0,0,'pwned'); flagRow(0); ('"},
      {"replacement after an invalid pattern", "*", "'; setCell(0,0,'pwned'); '"},
      {"replacement with backslash and quote", "a", "\\'; setCell(0,0,'pwned'); //"},
      {"replacement with a line separator", "a", "\xE2\x80\xA8setCell(0,0,'pwned');"},
  };
  for (const auto& attempt : attempts) {
    SCOPED_TRACE(attempt.name);
    CsvTable table = tableOf({{"zzz", "a"}, {"b", "c"}});
    const SearchArea area = wholeTable(table);
    for (const bool caseSensitive : {true, false}) {
      // Results are ignored here because some of the patterns are invalid and others simply don't
      // match; what counts is the state of the table afterwards.
      table.findNext(attempt.search, 0, 0, area, caseSensitive, true);
      table.cellMatches(attempt.search, 0, 1, caseSensitive, true);
      CsvTable::replaceInText(attempt.search, attempt.replacement, "a", caseSensitive, true);
      // The replacement is aimed at (1, 1), so a change in (0, 0) can't come from a regular
      // replace.
      table.replaceInCell(1, 1, attempt.search, attempt.replacement, caseSensitive, true);
      // The fifth argument is false, so a match doesn't flag its row: the pattern "a" matches cell
      // (0, 1), yet row 0 has to end up without a flag.
      table.flagMatchingRows(area, attempt.search, caseSensitive, true, false, nullptr, nullptr);
    }
    EXPECT_EQ(table.getCell(0, 0), "zzz");
    EXPECT_FALSE(table.isRowFlagged(0));
  }
}

TEST(RegexSearch, ReplacementTextIsInsertedLiterally) {
  // Quotes, brackets and semicolons have no meaning in a replacement. This text holds no $, so it
  // must arrive character for character.
  const std::string replacement = "'); setCell(0,0,'pwned'); ('";
  const ReplaceResult result = CsvTable::replaceInText("a", replacement, "xay", true, true);
  EXPECT_EQ(result.text, "x" + replacement + "y");
  EXPECT_EQ(result.count, 1);
}

// Replaces, in the program's engine, what a search script could call, and
// puts it all back when the test ends, so that no other test meets it.
class SabotagedEngine {
 public:
  // The originals are saved before anything is replaced, in a global of the shared engine, where
  // the destructor's later run finds them. The outcome is kept for the test to assert, because a
  // constructor can't use ASSERT macros.
  explicit SabotagedEngine(CsvTable& table) : table_(table) {
    result_ =
        macroEngine().run(&table_, MacroBounds{},
                          "var __saved = [getString, __storeInts, __storeStrings, String.prototype.match,\n"
                          "  String.prototype.replace, RegExp.prototype.exec, RegExp.prototype.test, RegExp, Array];\n"
                          "getString = function () { return '9'; };\n"
                          "__storeInts = function () {};\n"
                          "__storeStrings = function () {};\n"
                          "String.prototype.match = function () { return null; };\n"
                          "String.prototype.replace = function () { return 'broken'; };\n"
                          "RegExp.prototype.exec = function () { return null; };\n"
                          "RegExp.prototype.test = function () { return true; };\n"
                          "RegExp = function () { throw 'no RegExp'; };\n"
                          "Array = function () { throw 'no Array'; };\n",
                          nullptr);
  }
  ~SabotagedEngine() {
    macroEngine().run(&table_, MacroBounds{},
                      "var s = __saved; getString = s[0]; __storeInts = s[1]; __storeStrings = s[2];\n"
                      "s[7].prototype.exec = s[5]; s[7].prototype.test = s[6]; RegExp = s[7]; Array = s[8];\n"
                      "String.prototype.match = s[3]; String.prototype.replace = s[4]; delete __saved; delete s;",
                      nullptr);
  }
  const MacroResult& result() const { return result_; }

 private:
  // Used again by the destructor, so the table has to outlive this object.
  CsvTable& table_;
  MacroResult result_;
};

// A macro could redefine what the generated search scripts called.
TEST(RegexSearch, MacrosCannotChangeWhatTheSearchCalls) {
  CsvTable table = tableOf({{"a1", "b"}, {"c", "d2"}});
  const SearchArea area = wholeTable(table);
  // The baseline, taken while the engine is untouched: from (0, 0) the walk passes "b" and "c" and
  // hits "d2" at (1, 1).
  const FindResult before = table.findNext("\\d", 0, 0, area, true, true);
  const ReplaceResult replacedBefore = CsvTable::replaceInText("\\d", "#", "x1y2", true, true);

  // Declared after the table and so destroyed before it. A failing ASSERT returns from the test,
  // and the destructor still restores the engine.
  const SabotagedEngine sabotage(table);
  ASSERT_EQ(sabotage.result().status, 0) << sabotage.result().message;
  CsvTable probe(1, 1);
  macroEngine().run(&probe, MacroBounds{}, "setCell(0, 0, String('a1'.match(/\\d/)) + getString(0, 0));", nullptr);
  // match now gives null and getString gives '9', hence "null9". Without this check the test would
  // also pass if the replacements had had no effect.
  ASSERT_EQ(probe.getCell(0, 0), "null9") << "the sabotage works in the macros' own scope";
  const FindResult after = table.findNext("\\d", 0, 0, area, true, true);
  EXPECT_EQ(Cell(after.row, after.column), Cell(before.row, before.column));
  EXPECT_EQ(after.error, "");
  EXPECT_EQ(CsvTable::replaceInText("\\d", "#", "x1y2", true, true).text, replacedBefore.text);
  // A true and a false result are both needed: the replaced exec finds nothing, while the replaced
  // test accepts everything.
  EXPECT_TRUE(table.cellMatches("^d\\d$", 1, 1, true, true));
  EXPECT_FALSE(table.cellMatches("\\d", 0, 1, true, true));
  // Both rows hold a digit, in "a1" and in "d2", so two rows change.
  EXPECT_EQ(table.flagMatchingRows(area, "\\d", true, true, true, nullptr, nullptr).changed, 2);
}

TEST(RegexSearch, SearchLeavesNothingInTheMacrosScope) {
  CsvTable table = tableOf({{"a1"}});
  table.findNext("\\d", 0, 0, wholeTable(table), true, true);
  CsvTable::replaceInText("\\d", "#", "x1", true, true);
  MacroEngine& engine = macroEngine();
  // typeof gives "undefined" for an undeclared name instead of throwing, so the probe runs through
  // whether or not a name has leaked.
  const MacroResult probe = engine.run(
      &table, MacroBounds{},
      "__storeStrings(typeof re, typeof pos, typeof cell, typeof get_next_cell, typeof pattern, typeof str);", nullptr);
  ASSERT_EQ(probe.status, 0) << probe.message;
  EXPECT_EQ(engine.storedStrings(), std::vector<std::string>(6, "undefined"));
}

// The output pane of a running macro may let events run, and with them a
// Find Next: the engine is in use then and must not be entered again.
TEST(RegexSearch, SearchDuringAMacroIsRefused) {
  CsvTable table = tableOf({{"a1"}});
  FindResult duringRegex;
  FindResult duringPlain;
  bool busy = false;
  // println calls the output function while the run is still going on, so the searches inside it
  // happen with the engine in use.
  const MacroResult run = macroEngine().run(&table, MacroBounds{}, "println('x');", [&](const std::string&) {
    busy = modelIsBusy();
    duringRegex = table.findNext("\\d", 0, 0, wholeTable(table), true, true);
    // The table's single cell is also the start cell; the lap tests it last, so "1" is still found
    // in "a1".
    duringPlain = table.findNext("1", 0, 0, wholeTable(table), true, false);
  });
  EXPECT_EQ(run.status, 0) << run.message;
  EXPECT_TRUE(busy);
  EXPECT_FALSE(duringRegex.found());
  EXPECT_NE(duringRegex.error, "");
  EXPECT_TRUE(duringPlain.found()) << "plain search needs no engine";
  EXPECT_TRUE(table.findNext("\\d", 0, 0, wholeTable(table), true, true).found()) << "after the run";
}

}  // namespace
