/*
 * Exports small tables as JSON into a scratch folder and compares the bytes of the file. Where the
 * output is short, the expected text is written out; for number edge cases and random tables it
 * comes from a second, slower export built here on nlohmann::json. Both exports give a result and
 * the bytes, with 0 for success and 1 for failure, so they can be compared directly. The remaining
 * tests cover what a failed export leaves on disk and when progress is reported.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "table/csv_table.h"
#include "table/file_test_helpers.h"
#include "table/small_tables.h"
#include "text/text_helpers.h"

namespace {
// Takes the table by value, so a caller's table stays without a header unless the result is
// assigned back. There should be a name for each column, because referenceExport looks names up by
// column number.
CsvTable withHeader(CsvTable table, const std::vector<std::string>& names) {
  table.headerNames = names;
  table.hasHeader = true;
  return table;
}

struct Export {
  int result;
  std::string bytes;
};

// The file is read whether or not the export worked, so after a failure just the result is
// meaningful, not the bytes.
Export exported(const CsvTable& table, bool detectTypes = true) {
  ScratchFolder folder;
  const std::string path = folder.file("out.json");
  const int result = table.exportJson(path, nullptr, nullptr, detectTypes);
  return {result, readWholeFile(path)};
}

// The export built the plain way: one nlohmann::json value per row, dumped
// compactly and strictly. Cells become numbers only where the number is kept
// faithfully (no hex, nan or infinity, no integer beyond 64 bits, nothing
// beyond a double).
Export referenceExport(const CsvTable& table, bool detectTypes) {
  std::string bytes = "[";
  for (int r = 0; r < table.rowCount(); ++r) {
    // A default nlohmann::json object keeps its keys sorted and holds each key once. Columns "b",
    // "a" therefore come out as "a", "b", and of two columns named "id" the later one overwrites
    // the earlier, which is what the export has to match.
    nlohmann::json row = table.hasHeader ? nlohmann::json::object() : nlohmann::json::array();
    for (int c = 0; c < table.columnCount(); ++c) {
      const std::string cell = table.getCell(r, c);
      nlohmann::json value = cell;
      const ParsedNumber number = detectTypes ? parseNumber(cell) : ParsedNumber();
      // This matters for kind 2, the floating-point reading. The letters catch hexadecimal, nan
      // and infinity. A text with neither a point nor an exponent is an integer that was too long
      // for 64 bits, such as 99999999999999999999, and would lose digits as a double. "1e999" has
      // its exponent but is not finite. In these cases the value stays the cell's text, as set
      // above.
      const bool faithful =
          cell.find_first_of("xXnNiI") == std::string::npos &&
          (number.kind != 2 || (cell.find_first_of(".eE") != std::string::npos && std::isfinite(number.floatValue)));
      if (number.kind == 1) value = number.integerValue;
      if (number.kind == 2 && faithful) value = number.floatValue;
      if (table.hasHeader) {
        row[table.headerNames[static_cast<size_t>(c)]] = value;
      } else {
        row.push_back(value);
      }
    }
    try {
      bytes += row.dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
    } catch (const nlohmann::json::type_error&) {
      return {1, ""};
    }
    // Commas go between rows and not after the last, as JSON allows no trailing comma.
    if (r + 1 < table.rowCount()) bytes += ",";
  }
  return {0, bytes + "]\n"};
}
}  // namespace

TEST(JsonExport, RowsBecomeArraysOrObjects) {
  struct Case {
    const char* name;
    CsvTable table;
    bool detectTypes;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"arrays of numbers", tableOf({{"1", "2"}, {"3", "4"}}), true, "[[1,2],[3,4]]\n"},
      {"strings without type detection", tableOf({{"1", "2"}, {"3", "4"}}), false, "[[\"1\",\"2\"],[\"3\",\"4\"]]\n"},
      {"members sorted by key", withHeader(tableOf({{"2", "x"}}), {"b", "a"}), true, "[{\"a\":\"x\",\"b\":2}]\n"},
      {"repeated name keeps the last column", withHeader(tableOf({{"1", "2"}}), {"id", "id"}), true, "[{\"id\":2}]\n"},
      {"empty name is the empty key", withHeader(tableOf({{"v", "1"}}), {"", "k"}), true, "[{\"\":\"v\",\"k\":1}]\n"},
      {"no rows", CsvTable(0, 2), true, "[]\n"},
      {"escapes", tableOf({{"a\nb", "q\"", "\\", std::string("\x01\x1f", 2), "\t\r\b\f", "\xC3\xA9\x7F"}}), true,
       "[[\"a\\nb\",\"q\\\"\",\"\\\\\",\"\\u0001\\u001f\",\"\\t\\r\\b\\f\",\"\xC3\xA9\x7F\"]]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Export result = exported(c.table, c.detectTypes);
    EXPECT_EQ(result.result, 0);
    EXPECT_EQ(result.bytes, c.bytes);
  }
}

TEST(JsonExport, NumberTexts) {
  struct Case {
    const char* text;
    const char* json;
  };
  // A number is written by its value, not copied from its text: "007" gives 7 and "2.50" gives
  // 2.5. A floating-point value stays recognisable as one, so "1e3" gives 1000.0. A leading space
  // is accepted but a trailing one is not, so " 42" is a number and "5 " is text. The last case is
  // the largest signed 64-bit integer.
  const std::vector<Case> cases = {
      {"007", "7"},
      {"-5", "-5"},
      {" 42", "42"},
      {"1e3", "1000.0"},
      {"2.50", "2.5"},
      {".5", "0.5"},
      {"1e-7", "1e-07"},
      {"12abc", "\"12abc\""},
      {"1,5", "\"1,5\""},
      {"5 ", "\"5 \""},
      {"", "\"\""},
      {"1e999", "\"1e999\""},
      {"9223372036854775807", "9223372036854775807"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(exported(tableOf({{c.text}})).bytes, std::string("[[") + c.json + "]]\n");
  }
}

// The long integers lie outside the signed 64-bit range: -9223372036854775809 is one below its
// lowest value, and 18446744073709551616 is 2 to the power 64. "1e400" is beyond the largest
// double, about 1.8e308.
TEST(JsonExport, NumbersThatJsonWouldNotCarryStayText) {
  // Guards against nan and infinities becoming null, hexadecimal texts
  // becoming decimals, and long integers losing digits.
  const std::vector<std::string> texts = {"nan",
                                          "NaN",
                                          "-nan",
                                          "+NAN",
                                          "inf",
                                          "-inf",
                                          "+Infinity",
                                          "INFINITY",
                                          "1e400",
                                          "0x10",
                                          "-0X1p3",
                                          " 0x1A",
                                          "99999999999999999999",
                                          "-9223372036854775809",
                                          "+18446744073709551616"};
  // None of these texts has a character that JSON escapes, so the expected string is the text
  // between quotes, with its sign, case and leading space kept.
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(exported(tableOf({{text}})).bytes, "[[\"" + text + "\"]]\n");
  }
}

// The texts sit where a short cut could go wrong. 9223372036854775807 still fits 64 bits and
// 9223372036854775808 does not, while the same digits with a minus sign do. 4.9e-324 is about the
// smallest double above zero, and 2.2250738585072011e-308 lies just below the normal range.
// "1.2.3", "--1" and "-" look like numbers at first but are none.
TEST(JsonExport, PlainDecimalsGiveTheValuesOfTheCLibrary) {
  // Guards against the fast reading of plain decimals giving another value,
  // or another kind, than strtoll and strtod give.
  const std::vector<std::string> texts = {
      "0",
      "-0",
      "000",
      "-000123",
      "123456789012345678",
      "-123456789012345678",
      "1234567890123456789",
      "9223372036854775807",
      "9223372036854775808",
      "-9223372036854775808",
      "0.0",
      "-0.0",
      "1.50",
      "0.30000000000000004441",
      "123456789012345678901234567890.5",
      "2.2250738585072011e-308",
      "4.9e-324",
      "0.000000000000000000000000000001",
      "179769313486231570000000000000000000000000000000000000000000000000000"
      "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
      "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
      "0000000000000000000000000000000000000000000000000000000000000.5",
      "1.",
      ".1",
      "-.1",
      "1.2.3",
      "--1",
      "-"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const CsvTable table = tableOf({{text}});
    // The expected value comes from parseNumber by way of the reference, so a text can be added to
    // the list without working out its output.
    EXPECT_EQ(exported(table).bytes, referenceExport(table, true).bytes);
  }
}

// Digits over a power of ten round once, and so correctly, if both are exact doubles, as in 3 / 10
// for "0.3". Whole numbers are all exact up to 2 to the power 53, 9007199254740992. So
// 900719925474099.2 has the last digits in that run, while 900719925474099.3 gives
// 9007199254740993, which is already rounded before the division. For integers, a leading zero
// rules out copying, since "007" must come out as 7.
TEST(JsonExport, IntegersCopiedAsTheyStandAndDecimalsReadByOneDivisionAreTheParsersNumbers) {
  // Guards against an integer text copied to the output that the parsers
  // would print otherwise, and against a decimal read as digits over a power
  // of ten rounding to another double than the parsers give.
  const std::vector<std::string> texts = {"0",
                                          "-0",
                                          "00",
                                          "-00",
                                          "007",
                                          "-007",
                                          "+5",
                                          " 5",
                                          "5 ",
                                          "10",
                                          "-10",
                                          "999999999999999999",
                                          "-999999999999999999",
                                          "1000000000000000000",
                                          "9223372036854775807",
                                          "9223372036854775808",
                                          "-9223372036854775808",
                                          "0.1",
                                          "0.3",
                                          "-0.3",
                                          "1.1",
                                          "2.675",
                                          "0.000",
                                          "-0.000",
                                          "100.0",
                                          "5.50",
                                          "000.5",
                                          "900719925474099.2",
                                          "900719925474099.3",
                                          "-900719925474099.3",
                                          "9007199254740993.0",
                                          "0.1234567890123456789",
                                          "1234567890123456789.5",
                                          "0.0000000000000000000001",
                                          "1.0000000000000000000001",
                                          "123456789.0123456",
                                          "1.000000000000000000000",
                                          "4.35",
                                          "0.07",
                                          "33333333.33333333"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    // The second column tries each text with a minus sign in front. This doubles the number cases
    // and also makes malformed ones, such as "--0" from "-0" and "-+5" from "+5", which have to
    // stay text.
    const CsvTable table = tableOf({{text, "-" + text}});
    EXPECT_EQ(exported(table).bytes, referenceExport(table, true).bytes);
  }
}

TEST(JsonExport, MatchesTheLibrarysSerialisationOnGeneratedTables) {
  // Mixes characters that need escapes, whole UTF-8 characters, broken sequences and pieces of
  // numbers. Joined pieces can change their meaning: "\xC3" followed by "\x80" is a valid
  // character, and "0", "x" and "7" make a hexadecimal text. The zero byte is built with a count,
  // because a literal "\0" would convert to an empty string.
  const std::vector<std::string> alphabet = {"a",
                                             "B",
                                             " ",
                                             "\"",
                                             "\\",
                                             "\n",
                                             "\t",
                                             std::string(1, '\0'),
                                             "\x1f",
                                             "\x7f",
                                             "\xC3\xA9",
                                             "\xE2\x82\xAC",
                                             "\xF0\x9F\x98\x80",
                                             "\xC3",
                                             "\xED\xA0\x80",
                                             "\xF4\x90\x80\x80",
                                             "\xC0\xAF",
                                             "\xE0\x9F\xBF",
                                             "\x80",
                                             "0",
                                             "7",
                                             "-",
                                             ".",
                                             "e",
                                             "x",
                                             "n",
                                             "i",
                                             "12",
                                             "3.5",
                                             "1e5"};
  std::mt19937 random(2024);
  const auto text = [&](size_t maxPieces) {
    std::string out;
    for (size_t n = random() % (maxPieces + 1); n > 0; --n) out += alphabet[random() % alphabet.size()];
    return out;
  };
  for (int round = 0; round < 400; ++round) {
    const int rows = static_cast<int>(random() % 4);
    // Tables have 0 to 3 rows but at least one column, so the export without rows is covered too.
    const int columns = 1 + static_cast<int>(random() % 4);
    CsvTable table(rows, columns);
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) table.setCell(text(3), r, c);
    }
    if (random() % 2) {
      std::vector<std::string> names;
      // About one name in three is "id", so repeated keys turn up often. The others are one piece
      // or empty, and as they are set without a cell write, a broken piece stays broken and makes
      // the export fail once there is a row.
      for (int c = 0; c < columns; ++c) names.push_back(random() % 3 ? text(1) : "id");
      table = withHeader(table, names);
    }
    const bool detectTypes = random() % 2;
    SCOPED_TRACE(round);
    const Export expected = referenceExport(table, detectTypes);
    const Export actual = exported(table, detectTypes);
    EXPECT_EQ(actual.result, expected.result);
    // After a failure the reference gives no bytes, while exported gives whatever reading the path
    // returns, so just the results are compared.
    if (expected.result == 0) {
      EXPECT_EQ(actual.bytes, expected.bytes);
    }
  }
}

TEST(JsonExport, InvalidUtf8FailsAndKeepsThePreviousFile) {
  struct Case {
    const char* name;
    CsvTable table;
    int result;
  };
  // Cell writes repair broken text, so only a raw row can hold it.
  CsvTable rawRow = tableOf({{"fine"}});
  // Adds the broken text as row 1, after a row that is fine, so the failure comes when part of the
  // output has already been made.
  rawRow.rowStore().appendJoinedRow("bad \xFF");
  // The last case succeeds because a table without rows writes no keys, so its broken name never
  // reaches the output.
  const std::vector<Case> cases = {
      {"in a cell of a later row", rawRow, 1},
      {"in a header name", withHeader(tableOf({{"1"}}), {"\xC3"}), 1},
      {"in a header name of a table without rows", withHeader(CsvTable(0, 1), {"\xC3"}), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    const std::string path = folder.file("out.json");
    writeWholeFile(path, "previous\n");
    EXPECT_EQ(c.table.exportJson(path, nullptr, nullptr, true), c.result);
    // A successful export replaces the file, so the old content is expected only after a failure.
    // The folder must hold nothing but out.json in both outcomes.
    if (c.result != 0) {
      EXPECT_EQ(readWholeFile(path), "previous\n");
    }
    EXPECT_EQ(folder.names(), std::vector<std::string>{"out.json"});
  }
}

TEST(JsonExport, FailsOnUnwritablePathsAndFailedWrites) {
  const CsvTable table = tableOf({{"1"}});
  EXPECT_EQ(table.exportJson("/proc/quillset-none/out.json", nullptr, nullptr, true), 1);
  // Opening /dev/full works on Linux but writing to it fails, so this reaches a later failure than
  // the path above.
  EXPECT_EQ(table.exportJson("/dev/full", nullptr, nullptr, true), 1);
}

TEST(JsonExport, ReportsProgressEvery20000RowsExceptAfterTheLast) {
  struct Case {
    int rows;
    std::vector<std::string> reports;
  };
  // Row 40,000 is a multiple of 20,000 but also the last of 40,001 rows, so it gives no report.
  // With a single row, row 0 is the last one and there is no report at all.
  const std::vector<Case> cases = {
      {40001, {"Saved 0 lines to file.", "Saved 20000 lines to file."}},
      {1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    std::vector<std::string> reports;
    const auto record = [](const char* text, void* data) {
      static_cast<std::vector<std::string>*>(data)->push_back(text);
    };
    ScratchFolder folder;
    EXPECT_EQ(CsvTable(c.rows, 1).exportJson(folder.file("out.json"), record, &reports, true), 0);
    EXPECT_EQ(reports, c.reports);
  }
}
