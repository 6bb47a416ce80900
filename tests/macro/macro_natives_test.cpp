// The natives as scripts see them: argument checks, results and effects.
#include "macro/macro_natives.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "macro_test_support.h"
#include "text/hex_text.h"

namespace {

// Each call builds new rows, so tests may alter their table and still compare it with a fresh
// sample. 2147483648 is one more than a 32-bit int can hold.
Rows sampleRows() {
  return {{"a", "b", "c"}, {"12.7", "   8", ""}, {"42abc", "1.5e3", "x1"}, {"2147483648", " -7", "2,5"}};
}

// The row and column name the cell read back afterwards, not always the one the script addresses.
// Cases that write outside the table look at cell 0,0, which must still hold a.
struct CellWrite {
  const char* name;
  const char* script;
  int row;
  int col;
  const char* expected;  // the cell afterwards
  int status;
};

// A call with the wrong number of arguments or a row that is no number is ignored and gives 0. An
// accepted call gives 1 even if its index lies outside the table. Row 4294967296 is 2 to the power
// of 32, which would wrap to row 0 if cut to 32 bits.
TEST(MacroNatives, SetCellWritesTextOfStringsAndNumbers) {
  const CellWrite cases[] = {
      {"integer", "setCell(0, 0, 3);", 0, 0, "3", 1},
      {"fraction", "setCell(0, 0, 0.1);", 0, 0, "0.1", 1},
      {"small number keeps its value", "setCell(0, 0, 1.5e-9);", 0, 0, "1.5e-9", 1},
      {"seven digits keep their value", "setCell(0, 0, 0.1234567);", 0, 0, "0.1234567", 1},
      {"negative fraction", "setCell(0, 0, -0.5);", 0, 0, "-0.5", 1},
      {"large number", "setCell(0, 0, 1e21);", 0, 0, "1e+21", 1},
      {"hundred", "setCell(0, 0, 100);", 0, 0, "100", 1},
      {"not a number", "setCell(0, 0, NaN);", 0, 0, "NaN", 1},
      {"string", "setCell(1, 2, 'text');", 1, 2, "text", 1},
      {"boolean gives empty text", "setCell(0, 0, true);", 0, 0, "", 1},
      {"object gives empty text", "setCell(0, 0, {toString: function () { return 'o'; }});", 0, 0, "", 1},
      {"fraction of the row is cut", "setCell(1.9, 0.2, 'cut');", 1, 0, "cut", 1},
      {"two arguments change nothing", "setCell(0, 0);", 0, 0, "a", 0},
      {"four arguments change nothing", "setCell(0, 0, 'x', 1);", 0, 0, "a", 0},
      {"row as string changes nothing", "setCell('0', 0, 'x');", 0, 0, "a", 0},
      {"negative row is outside the table", "setCell(-1, 0, 'x');", 0, 0, "a", 1},
      {"negative column is outside the table", "setCell(0, -1, 'x');", 0, 0, "a", 1},
      {"row beyond the table", "setCell(1000000, 0, 'x');", 0, 0, "a", 1},
      {"row beyond 32 bits", "setCell(4294967296, 0, 'x');", 0, 0, "a", 1},
  };
  for (const CellWrite& c : cases) {
    SCOPED_TRACE(c.name);
    MacroEngine engine;
    CsvTable table = tableOf(sampleRows());
    const ScriptRun run = runScript(engine, table, c.script);
    EXPECT_EQ(run.result.status, c.status) << run.result.message;
    EXPECT_EQ(table.getCell(c.row, c.col), c.expected);
    // The change flag follows the status, so it is also set by accepted calls that touched no
    // cell.
    EXPECT_EQ(engine.tableChanged(), c.status == 1);
  }
}

// A negative index used to address row 0 and column 0.
TEST(MacroNatives, NegativeIndexesStayOutsideTheTable) {
  MacroEngine engine;
  CsvTable table = tableOf(sampleRows());
  runScript(engine, table, "setCell(-1, 0, 'x'); setCell(0, -5, 'y'); flagRow(-1);");
  // Comparing all rows also catches a write that landed in some other cell than 0,0.
  EXPECT_EQ(rowsOf(table), sampleRows());
  EXPECT_TRUE(flagsOf(table).empty());
  EXPECT_EQ(valueOf(engine, table, "getString(-1, 0)"), "");
  EXPECT_EQ(valueOf(engine, table, "getString(0, -1)"), "");
  // Outside the table, text reads give an empty string but number reads give undefined, so a
  // script can tell a missing number from 0.
  EXPECT_EQ(valueOf(engine, table, "getInt(-1, 1)"), "undefined");
}

struct Read {
  const char* name;
  const char* expression;
  const char* expected;  // String() of the result
};

// Each expression gives its text, in an engine of its own.
template <size_t N>
void expectValues(const Read (&cases)[N], CsvTable& table) {
  // One engine serves the whole list; every expression is still a run of its own, and its result
  // replaces the stored strings of the one before.
  MacroEngine engine;
  for (const Read& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(valueOf(engine, table, c.expression), c.expected);
  }
}

TEST(MacroNatives, ReadsCells) {
  // Wrong arguments give undefined, while a string read outside the table gives empty text. Number
  // reads skip leading blanks and stop at the first character that does not fit: 42abc gives 42
  // and 2,5 gives 2.
  const Read cases[] = {
      {"string", "getString(0, 1)", "b"},
      {"string of an empty cell", "getString(1, 2)", ""},
      {"string outside the table", "getString(0, 4294967296)", ""},
      {"string with a cut fraction", "getString(0.9, 2.2)", "c"},
      {"string of NaN reads cell 0,0", "getString(NaN, NaN)", "a"},
      {"string with a string argument", "getString('0', 0)", "undefined"},
      {"string with one argument", "getString(0)", "undefined"},
      {"int of a fraction", "getInt(1, 0)", "12"},
      {"int after blanks", "getInt(1, 1)", "8"},
      {"int of an empty cell", "getInt(1, 2)", "undefined"},
      {"int of a number and letters", "getInt(2, 0)", "42"},
      {"int of letters", "getInt(0, 0)", "undefined"},
      {"int beyond 32 bits", "getInt(3, 0)", "undefined"},
      {"int negative after a blank", "getInt(3, 1)", "-7"},
      {"int with three arguments", "getInt(1, 0, 0)", "undefined"},
      {"float of an exponent", "getFloat(2, 1)", "1500"},
      {"float stops at a comma", "getFloat(3, 2)", "2"},
      {"float of letters first", "getFloat(2, 2)", "undefined"},
      {"float of a fraction", "getFloat(1, 0)", "12.7"},
      {"float outside the table", "getFloat(9, 9)", "undefined"},
  };
  CsvTable table = tableOf(sampleRows());
  expectValues(cases, table);
}

TEST(MacroNatives, NumberReadsOfCellTexts) {
  CsvTable table = tableOf({{"0x10", "-inf", "nan", "1e999", ".5", "-", "-2147483648", "2147483647", "-2147483649",
                             "+5", "--5", "\t\n 9", "0x1F"}});
  // The two readers differ on hexadecimal: getFloat takes 0x10 as 16, while getInt stops at the x
  // and gives 0. Values out of range become undefined and are not clamped, so -2147483648 is read
  // but -2147483649 is not. A written -inf is no overflow and stays -Infinity.
  const Read cases[] = {
      {"float of hexadecimal", "getFloat(0, 0)", "16"},
      {"float of infinity", "getFloat(0, 1)", "-Infinity"},
      {"float of nan", "getFloat(0, 2)", "NaN"},
      {"float out of range", "getFloat(0, 3)", "undefined"},
      {"float with a leading point", "getFloat(0, 4)", "0.5"},
      {"float of a sign alone", "getFloat(0, 5)", "undefined"},
      {"int at the lower end", "getInt(0, 6)", "-2147483648"},
      {"int at the upper end", "getInt(0, 7)", "2147483647"},
      {"int below the range", "getInt(0, 8)", "undefined"},
      {"int with a plus sign", "getInt(0, 9)", "5"},
      {"int with two signs", "getInt(0, 10)", "undefined"},
      {"int after tab and line feed", "getInt(0, 11)", "9"},
      {"int of hexadecimal reads the 0", "getInt(0, 12)", "0"},
  };
  expectValues(cases, table);
}

// What flagRow returns and what it flags are separate: 3000000000 comes back whole but exceeds an
// int, so no row is flagged. Row 1000 is recorded although the table has only 4 rows.
TEST(MacroNatives, FlagRowFlagsAndReturnsTheRowAsInteger) {
  const struct {
    const char* name;
    const char* call;
    const char* returned;
    std::vector<int> flags;
  } cases[] = {
      {"number", "flagRow(1)", "1", {1}},
      {"string", "flagRow('2')", "2", {2}},
      {"fraction", "flagRow(2.9)", "2", {2}},
      {"beyond the table is still recorded", "flagRow(1000)", "1000", {1000}},
      {"negative flags nothing", "flagRow(-3)", "-3", {}},
      {"beyond int range flags nothing", "flagRow(3000000000)", "3000000000", {}},
      {"no argument", "flagRow()", "undefined", {}},
      {"two arguments", "flagRow(1, 2)", "undefined", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MacroEngine engine;
    CsvTable table = tableOf(sampleRows());
    // valueOf accepts status 0 only, so this also shows that flagging a row does not make the run
    // count as one that set cells.
    EXPECT_EQ(valueOf(engine, table, c.call), c.returned);
    EXPECT_EQ(flagsOf(table), c.flags);
    EXPECT_FALSE(engine.tableChanged());
  }
}

// Arguments are joined without a separator, and each call ends with a space and a line feed, even
// without arguments. Numbers are written by value, so 1.50 prints as 1.5.
TEST(MacroNatives, PrintlnWritesTextsOfStringsAndNumbers) {
  const struct {
    const char* name;
    const char* script;
    const char* output;
  } cases[] = {
      {"strings", "println('x', 'y');", "xy \n"},
      {"number", "println(1.50);", "1.5 \n"},
      {"mixed, boolean gives nothing", "println('a', 1, true);", "a1 \n"},
      {"no arguments", "println();", " \n"},
      {"two calls", "println('a'); println('b');", "a \nb \n"},
      {"emoji", "println('\\uD83D\\uDE00');", "\xF0\x9F\x98\x80 \n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MacroEngine engine;
    CsvTable table = tableOf(sampleRows());
    const ScriptRun run = runScript(engine, table, c.script);
    EXPECT_EQ(run.result.status, 0) << run.result.message;
    EXPECT_EQ(run.output, c.output);
  }
}

TEST(MacroNatives, PrintlnWithoutOutputWritesNothing) {
  MacroEngine engine;
  CsvTable table = tableOf(sampleRows());
  // No output function is given. The println must be harmless, and the store after it proves that
  // the script went on.
  const MacroResult result = engine.run(&table, MacroBounds{}, "println('lost'); __storeInts(7);", nullptr);
  EXPECT_EQ(result.status, 0) << result.message;
  EXPECT_EQ(engine.storedInts(), std::vector<int>{7});
}

TEST(MacroNatives, StoresKeepNumbersAndStrings) {
  MacroEngine engine;
  CsvTable table = tableOf(sampleRows());
  // The string '2' is skipped, fractions are cut towards zero (3.9 to 3, -2.5 to -2), NaN becomes
  // 0 and values beyond an int are clamped to its ends. Seven arguments thus leave six numbers.
  const ScriptRun ints = runScript(engine, table, "__storeInts(1, '2', 3.9, -2.5, NaN, 1e12, -1e12);");
  EXPECT_EQ(ints.result.status, 0) << ints.result.message;
  EXPECT_EQ(engine.storedInts(), (std::vector<int>{1, 3, -2, 0, INT_MAX, INT_MIN}));

  // Despite its name, __println fills the string store and sends nothing to the output. The number
  // 5 is skipped, as strings are by the integer store.
  const ScriptRun strings = runScript(engine, table, "__println('a', 5, 'b\\u0000c');");
  EXPECT_EQ(strings.output, "");
  EXPECT_EQ(engine.storedStrings(), (std::vector<std::string>{"a", std::string("b\0c", 3)}));
  EXPECT_EQ(engine.storedInts().size(), 6u) << "a later run keeps the other store";

  // A call without arguments empties its store; not calling it at all would leave the old
  // contents.
  runScript(engine, table, "__storeInts(); __storeStrings();");
  EXPECT_TRUE(engine.storedInts().empty());
  EXPECT_TRUE(engine.storedStrings().empty());
}

// Fractions are cut towards zero, so -0.5 still means index 0, and NaN also gives 0. Anything an
// int cannot hold gives -1, an index outside every table. That differs from __storeInts, which
// clamps: 2147483648 would become INT_MAX there.
TEST(MacroNatives, TableIndexOfNumbers) {
  const struct {
    double number;
    int index;
  } cases[] = {{0, 0},         {2.9, 2},       {-0.5, 0}, {-1, -1}, {NAN, 0}, {INT_MAX, INT_MAX}, {2147483648.0, -1},
               {INFINITY, -1}, {-INFINITY, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(tableIndexOf(c.number), c.index);
  }
}

}  // namespace
