// Runs of whole scripts: the prefix, results, errors and the shared scope.
#include "macro/macro_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "macro_test_support.h"
#include "text/hex_text.h"

namespace {

TEST(MacroEngine, PrefixGivesTableSizeAndBounds) {
  MacroEngine engine;
  CsvTable table(10, 4);
  // The first value reaches the script as COLMAX and the second as ROWMAX, as the stored list 10,
  // 4, 0, 0, 9, 3 shows; the two zeros are the minimums.
  const MacroBounds bounds{3, 9, 0, 0};
  const ScriptRun run = runScript(engine, table, "__storeInts(_ROWS, _COLS, ROWMIN, COLMIN, ROWMAX, COLMAX);", bounds);
  EXPECT_EQ(run.result.status, 0) << run.result.message;
  EXPECT_EQ(engine.storedInts(), (std::vector<int>{10, 4, 0, 0, 9, 3}));

  // runScript falls back to a default MacroBounds here, which scripts see as -1 in all four names.
  // Bounds left over from the run above would show up as 0 and 9.
  runScript(engine, table, "__storeInts(ROWMIN, COLMIN, ROWMAX, COLMAX);");
  EXPECT_EQ(engine.storedInts(), (std::vector<int>{-1, -1, -1, -1})) << "every run sets the bounds anew";
}

// A run gives 1 after a setCell, 0 when it ends without one and -1 on an error. The error wins
// over an earlier setCell, and flagging a row does not count as setting a cell.
TEST(MacroEngine, StatusTellsWhetherCellsWereSet) {
  const struct {
    const char* name;
    const char* script;
    int status;
  } cases[] = {
      {"no call", "var x = 1;", 0},
      {"setCell", "setCell(0, 0, 'x');", 1},
      {"flagRow alone", "flagRow(0);", 0},
      {"setCell then an error", "setCell(0, 0, 'x'); undefinedFunction();", -1},
      {"completion value unused", "false;", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Engine and table are new for each case, so neither globals nor a change made by one script
    // can influence the status of the next.
    MacroEngine engine;
    CsvTable table(2, 2);
    EXPECT_EQ(runScript(engine, table, c.script).result.status, c.status);
  }
}

TEST(MacroEngine, ErrorsCarryTheEnginesMessage) {
  const struct {
    const char* name;
    const char* script;
    const char* message;
  } cases[] = {
      {"syntax error on the first line is line 2", "var = 1;", "SyntaxError"},
      {"unterminated string", "var s = 'abc", "(line 2"},
      {"reference error", "nothing();", "ReferenceError: identifier 'nothing' undefined"},
      {"thrown text", "throw 'stop here';", "stop here"},
      {"thrown error", "throw new RangeError('too far');", "RangeError: too far"},
      {"error on the third line", "var a = 1;\nvar b = 2;\nvar = 3;", "(line 4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MacroEngine engine;
    CsvTable table(2, 2);
    const ScriptRun run = runScript(engine, table, c.script);
    EXPECT_EQ(run.result.status, -1);
    // Only part of the message is compared, so the engine may add its own wording or position
    // around the expected text.
    EXPECT_NE(run.result.message.find(c.message), std::string::npos) << run.result.message;
  }
}

TEST(MacroEngine, SyntaxErrorOnFirstLineIsReportedAsLine2) {
  MacroEngine engine;
  CsvTable table(2, 2);
  const ScriptRun run = runScript(engine, table, "var = 1;");
  EXPECT_NE(run.result.message.find("(line 2)"), std::string::npos) << run.result.message;
}

TEST(MacroEngine, CellsWrittenBeforeAnErrorStay) {
  MacroEngine engine;
  CsvTable table(2, 2);
  // The throw comes last on purpose: both effects have happened by then, and a failed run does not
  // roll them back.
  const ScriptRun run = runScript(engine, table, "setCell(0, 0, 'kept'); flagRow(1); throw 'x';");
  EXPECT_EQ(run.result.status, -1);
  EXPECT_EQ(table.getCell(0, 0), "kept");
  EXPECT_TRUE(table.isRowFlagged(1));
  // Status -1 hides that a cell was written, so tableChanged() is what still tells a caller about
  // it after an error.
  EXPECT_TRUE(engine.tableChanged());
}

TEST(MacroEngine, GlobalsPersistBetweenRuns) {
  MacroEngine engine;
  CsvTable first(1, 1);
  CsvTable second(3, 3);
  // Covers three ways to make a global: a var, a function and an assignment without declaration.
  // All must outlive the run, although the next one uses another table.
  runScript(engine, first, "var counter = 5; function twice(n) { return 2 * n; } undeclared = 'u';");
  const ScriptRun run = runScript(engine, second, "__storeInts(twice(counter), _ROWS); __storeStrings(undeclared);");
  EXPECT_EQ(run.result.status, 0) << run.result.message;
  // twice(5) is 10 from the kept globals, while _ROWS is 3 because the prefix describes the second
  // table and not the first.
  EXPECT_EQ(engine.storedInts(), (std::vector<int>{10, 3}));
  EXPECT_EQ(engine.storedStrings(), std::vector<std::string>{"u"});
  EXPECT_EQ(engine.boundTable(), &second);
}

// Emoji came back from the engine as CESU-8 and NUL bytes cut texts short.
TEST(MacroEngine, CellTextRoundTripsUnchanged) {
  const struct {
    const char* name;
    // A std::string with length 12 keeps the whole of before, NUL, after; a char pointer would end
    // at the NUL and test only the first word.
    std::string text;
  } cases[] = {
      {"emoji", "\xF0\x9F\x98\x80"},
      {"emoji in words", "I \xE2\x9D\xA4 \xF0\x9F\x8D\x95 and \xF0\x9F\x8D\xBA!"},
      {"nul byte", std::string("before\0after", 12)},
      {"accents and CJK", "Z\xC3\xBCrich \xE6\x9D\xB1\xE4\xBA\xAC"},
      {"line breaks", "one\ntwo\r\nthree"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MacroEngine engine;
    CsvTable table = tableOf({{c.text, ""}});
    // The text leaves the engine by two routes, back into a cell and into the string store, and
    // both must return the original bytes.
    const ScriptRun run = runScript(engine, table, "setCell(0, 1, getString(0, 0)); __storeStrings(getString(0, 0));");
    EXPECT_EQ(run.result.status, 1) << run.result.message;
    EXPECT_EQ(hex(table.getCell(0, 1)), hex(c.text));
    // Ends the test if nothing was stored, because the next line reads element 0.
    ASSERT_EQ(engine.storedStrings().size(), 1u);
    EXPECT_EQ(hex(engine.storedStrings()[0]), hex(c.text));
  }
}

TEST(MacroEngine, ScriptsSeeCharactersAsJavaScriptDoes) {
  MacroEngine engine;
  CsvTable table = tableOf({{"\xF0\x9F\x98\x80", std::string("a\0b", 3)}});
  // The emoji takes four bytes in the cell but two UTF-16 units in a script. Unit 1 is the low
  // surrogate 0xDE00, which is 56832. A NUL counts as one ordinary character, so a, NUL, b has
  // length 3.
  EXPECT_EQ(valueOf(engine, table, "getString(0, 0).length"), "2");
  EXPECT_EQ(valueOf(engine, table, "getString(0, 0).charCodeAt(1)"), "56832");
  EXPECT_EQ(valueOf(engine, table, "getString(0, 1).length"), "3");
  EXPECT_EQ(valueOf(engine, table, "'\xF0\x9F\x98\x80' === getString(0, 0)"), "true") << "emoji typed in a script";
}

TEST(MacroEngine, TextsFromScriptsEnterCellsAsValidUtf8) {
  const struct {
    const char* name;
    // Double backslashes keep the escapes for the script engine, which then builds the surrogates
    // itself. A full pair becomes one four-byte character in the cell; half of a pair becomes
    // U+FFFD.
    const char* script;
    std::string cell;
  } cases[] = {
      {"pair from escapes", "setCell(0, 0, '\\uD83D\\uDE00');", "\xF0\x9F\x98\x80"},
      {"lone surrogate", "setCell(0, 0, 'a\\uD800b');",
       "a\xEF\xBF\xBD"
       "b"},
      {"half of a pair", "setCell(0, 0, '\\uD83D\\uDE00'.charAt(0));", "\xEF\xBF\xBD"},
      {"nul from an escape", "setCell(0, 0, 'x\\u0000y');", std::string("x\0y", 3)},
      {"emoji typed in the script", "setCell(0, 0, '\xF0\x9F\x8D\x95');", "\xF0\x9F\x8D\x95"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MacroEngine engine;
    CsvTable table(1, 1);
    EXPECT_EQ(runScript(engine, table, c.script).result.status, 1);
    EXPECT_EQ(hex(table.getCell(0, 0)), hex(c.cell));
  }
}

TEST(MacroEngine, ErrorTextsAreUtf8) {
  MacroEngine engine;
  CsvTable table(1, 1);
  // Messages pass the same conversion as cell texts, so the two escaped surrogates must arrive as
  // one four-byte character.
  const ScriptRun run = runScript(engine, table, "throw 'bad \\uD83D\\uDE00';");
  EXPECT_EQ(hex(run.result.message), hex("bad \xF0\x9F\x98\x80"));
}

TEST(MacroEngine, RunWithoutTableReadsNothing) {
  MacroEngine engine;
  const MacroResult result =
      engine.run(nullptr, MacroBounds{},
                 "setCell(0, 0, 'x'); flagRow(0); __storeStrings(getString(0, 0)); __storeInts(_ROWS);", nullptr);
  // The status is 1 although there is no table to write to: an accepted setCell call is enough.
  // Reads give an empty string and _ROWS is 0.
  EXPECT_EQ(result.status, 1) << result.message;
  EXPECT_EQ(engine.storedStrings(), std::vector<std::string>{""});
  EXPECT_EQ(engine.storedInts(), std::vector<int>{0});
}

TEST(MacroEngine, RunInsideARunFails) {
  MacroEngine engine;
  CsvTable table(1, 1);
  MacroResult inner;
  // The output callback runs while the outer script is still inside println, so its call enters
  // the same engine a second time. The inner run must be refused and leave the outer one able to
  // finish.
  const MacroResult outer = engine.run(
      &table, MacroBounds{}, "println('x'); setCell(0, 0, 'outer');",
      [&](const std::string&) { inner = engine.run(&table, MacroBounds{}, "setCell(0, 0, 'inner');", nullptr); });
  EXPECT_EQ(outer.status, 1) << outer.message;
  // This is the check that proves the refusal: the cell would read outer in either case, since the
  // outer setCell comes after the println.
  EXPECT_EQ(inner.status, -1);
  EXPECT_EQ(table.getCell(0, 0), "outer");
}

TEST(MacroEngine, OutputThatThrowsFailsTheScript) {
  MacroEngine engine;
  CsvTable table(1, 1);
  // The exception must not escape from run. It ends the script as an error, so the setCell after
  // the println is never reached and the cell stays empty.
  const MacroResult result = engine.run(&table, MacroBounds{}, "println('x'); setCell(0, 0, 'after');",
                                        [](const std::string&) { throw std::runtime_error("pane gone"); });
  EXPECT_EQ(result.status, -1);
  EXPECT_EQ(table.getCell(0, 0), "");
}

}  // namespace
