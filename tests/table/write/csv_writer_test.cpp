/*
 * Checks the text the CSV writer gives, in memory through the static line functions of CsvTable
 * and on disk by saving small tables into a scratch folder and comparing bytes. Progress callbacks
 * serve as probes: they log the reports, look at the busy state, or remove rows in the middle of a
 * save. Other tests make the write fail and then look at what is left in the folder. The last test
 * compares the encoder's two paths, whole row and cell by cell, on random rows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "table/csv_table.h"
#include "table/file_test_helpers.h"
#include "table/model_hooks.h"
#include "table/small_tables.h"
#include "table/write/csv_line_encoder.h"

namespace {
// The quoting mode is a bare number: in the cases below 0 quotes where needed, 1 quotes every
// field, 2 quotes text, and 7, an unknown mode, acts like 0. Settings not named here keep their
// defaults.
CsvDefinition definitionWith(char delimiter, char escape, int quoting) {
  CsvDefinition definition;
  definition.delimiter = delimiter;
  definition.escape = escape;
  definition.quoting = quoting;
  return definition;
}

// Saves with the given arguments and gives the file's bytes.
std::string savedBytes(const CsvTable& table, bool onlyFlagged = false, int firstRow = -1, int lastRow = -1) {
  ScratchFolder folder;
  const std::string path = folder.file("out.csv");
  // EXPECT is used because gtest's ASSERT macros return without a value and so need a function
  // returning void.
  EXPECT_EQ(table.saveCsv(path, nullptr, nullptr, onlyFlagged, firstRow, lastRow), 0);
  return readWholeFile(path);
}
}  // namespace

TEST(CsvWriter, JoinsCellsIntoOneLine) {
  struct Case {
    const char* name;
    CsvDefinition definition;
    std::vector<std::string> cells;
    std::string line;
  };
  const CsvDefinition plain;
  // Mode 2 leaves just empty cells and plain digits bare, so "-3" and "12.5" are quoted although
  // they are numbers. The empty last cell of that case is why its line ends in a comma.
  const std::vector<Case> cases = {
      {"plain cells", plain, {"abc", "d"}, "abc,d"},
      {"delimiter forces quotes", plain, {"a,b"}, "\"a,b\""},
      {"quote is doubled", plain, {"x\"y"}, "\"x\"\"y\""},
      {"line feed forces quotes", plain, {"a\nb"}, "\"a\nb\""},
      {"spaces and a tab stay unquoted", plain, {" a ", "\t"}, " a ,\t"},
      {"tab delimiter quotes a tab", definitionWith('\t', '"', 0), {"a\tb", "c"}, "\"a\tb\"\tc"},
      {"all fields quoted, empty ones too", definitionWith(',', '"', 1), {"", "", ""}, "\"\",\"\",\"\""},
      {"strings quoted, digits and empty not",
       definitionWith(',', '"', 2),
       {"123", "-3", "12.5", ""},
       "123,\"-3\",\"12.5\","},
      {"unknown mode quotes when needed", definitionWith(',', '"', 7), {"a", "b,c"}, "a,\"b,c\""},
      {"backslash stays when it is no escape", plain, {"C:\\temp"}, "C:\\temp"},
      {"empty list", plain, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CsvTable::joinCsvLine(c.cells, c.definition), c.line);
  }
}

TEST(CsvWriter, CarriageReturnIsQuoted) {
  // Guards against a cell with a lone CR splitting its row when the file is
  // read again (the reader ends a line at a lone CR).
  EXPECT_EQ(CsvTable::joinCsvLine({"a\rb", "c"}, CsvDefinition()), "\"a\rb\",c");
  EXPECT_TRUE(CsvTable::needsQuoting("\r", CsvDefinition()));
}

TEST(CsvWriter, EscapeCharacterIsWrittenTwice) {
  // Guards against "C:\temp" reopening as "C:temp", and a cell ending in a
  // backslash swallowing the next field, with a backslash escape.
  struct Case {
    const char* name;
    std::vector<std::string> cells;
    std::string line;
  };
  // Doubling the backslash does not by itself call for quotes, so the path stays bare. In the
  // quoted cell a single backslash would stand right before the closing quote and make a reader
  // take that quote as text. Quotes inside a cell are doubled, not preceded by the backslash.
  const std::vector<Case> cases = {
      {"path", {"C:\\temp"}, "C:\\\\temp"},
      {"quoted cell ending in the escape", {"a,b\\", "c"}, "\"a,b\\\\\",c"},
      {"quote is still doubled", {"x\"y"}, "\"x\"\"y\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CsvTable::joinCsvLine(c.cells, definitionWith(',', '\\', 0)), c.line);
  }
}

TEST(CsvWriter, ClipboardLineEndsInCrLf) {
  EXPECT_EQ(CsvTable::cellsToCsvLine({"a", "b,c"}, CsvDefinition()), "a,\"b,c\"\r\n");
  EXPECT_EQ(CsvTable::cellsToCsvLine({}, CsvDefinition()), "\r\n");
}

TEST(CsvWriter, HeaderLineComesFirstWithEmptyNamesAsEmptyFields) {
  CsvTable table = tableOf({{"1", "2", "3"}});
  table.headerNames = {"id", "", "name"};
  table.hasHeader = true;
  EXPECT_EQ(savedBytes(table), "id,,name\n1,2,3\n");
}

TEST(CsvWriter, RowRanges) {
  struct Case {
    const char* name;
    int firstRow;
    int lastRow;
    std::string bytes;
  };
  // Both ends are included, so 2 to 3 gives two rows. A first row of -1 turns the range off
  // whatever the last row says, and a last row of -1 runs to the end of the table.
  const std::vector<Case> cases = {
      {"a range", 2, 3, "r2\nr3\n"},
      {"no first row writes everything", -1, 1, "r0\nr1\nr2\nr3\nr4\n"},
      {"open end", 3, -1, "r3\nr4\n"},
      // Guards against lines of empty cells for rows the table does not have.
      {"past the end writes the rows there are", 3, 6, "r3\nr4\n"},
      {"wholly past the end writes nothing", 5, 9, ""},
      {"empty range", 4, 3, ""},
  };
  const CsvTable table = columnTable({"r0", "r1", "r2", "r3", "r4"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(savedBytes(table, false, c.firstRow, c.lastRow), c.bytes);
  }
}

TEST(CsvWriter, FlaggedRowsOnly) {
  CsvTable table = columnTable({"r0", "r1", "r2", "r3"});
  table.setRowFlag(3, true);
  table.setRowFlag(1, true);
  // Flags are set for rows 3, 1 and 9, yet the lines come in row order, and row 9, past the four
  // rows there are, adds none.
  table.setRowFlag(9, true);
  EXPECT_EQ(savedBytes(table, true), "r1\nr3\n");

  CsvTable unflagged = columnTable({"r0"});
  unflagged.headerNames = {"name"};
  unflagged.hasHeader = true;
  CsvDefinition utf16;
  utf16.encoding = kEncodingUtf16Le;
  unflagged.setDefinition(utf16);
  // With no row flagged, the header is still written. The length is given because the text holds
  // zero bytes: 2 for the mark, 8 for the four letters and 2 for the line feed make 12.
  EXPECT_EQ(savedBytes(unflagged, true), std::string("\xFF\xFEn\0a\0m\0e\0\n\0", 12));
}

TEST(CsvWriter, EncodesEveryLineAndTheLineBreak) {
  struct Case {
    const char* name;
    int32_t encoding;
    std::string bytes;
  };
  // Latin-1 has no euro sign, and the byte expected in its place is 0x7F; Windows-1252 has the
  // sign at 0x80.
  const std::vector<Case> cases = {
      {"UTF-8 without mark", kEncodingUtf8, "a,\xC3\xA9\xE2\x82\xAC\n"},
      {"UTF-16LE", kEncodingUtf16Le,
       std::string("\xFF\xFE"
                   "a\0,\0\xE9\0\xAC\x20\n\0",
                   12)},
      {"UTF-16BE", kEncodingUtf16Be, std::string("\xFE\xFF\0a\0,\0\xE9\x20\xAC\0\n", 12)},
      {"Latin-1", kEncodingLatin1, "a,\xE9\x7F\n"},
      {"Windows-1252", kEncodingWindows1252, "a,\xE9\x80\n"},
      {"unconverted 8-bit", kEncodingPassThrough, "a,\xC3\xA9\xE2\x82\xAC\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CsvTable table = tableOf({{"a", "\xC3\xA9\xE2\x82\xAC"}});  // e-acute, euro sign
    CsvDefinition definition;
    definition.encoding = c.encoding;
    table.setDefinition(definition);
    EXPECT_EQ(savedBytes(table), c.bytes);
  }
}

TEST(CsvWriter, ReportsProgressEvery20000Rows) {
  struct Case {
    const char* name;
    int rows;
    std::vector<int> flags;
    std::vector<std::string> reports;
  };
  // A report follows the row's index, not the number of lines written, and skipped rows give none.
  // With rows 3 and 20,000 flagged, row 0 is skipped, row 3 is no multiple of 20,000, and row
  // 20,000 reports "Saved 20000" though it is the second line.
  const std::vector<Case> cases = {
      {"all rows", 45000, {}, {"Saved 0 lines to file.", "Saved 20000 lines to file.", "Saved 40000 lines to file."}},
      {"flagged rows only", 45000, {3, 20000}, {"Saved 20000 lines to file."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CsvTable table(c.rows, 1);
    for (int row : c.flags) table.setRowFlag(row, true);
    ScratchFolder folder;
    ProgressLog log;
    EXPECT_EQ(table.saveCsv(folder.file("out.csv"), ProgressLog::record, &log, !c.flags.empty(), -1, -1), 0);
    EXPECT_EQ(log.texts, c.reports);
  }
}

TEST(CsvWriter, TheModelIsBusyWhileAWriteReportsProgress) {
  // Guards against input reaching a table while it is written: the progress
  // report's event pass let edits through for tables of 10,000 rows or fewer.
  const CsvTable table = columnTable({"a", "b", "c"});
  // A lambda without captures converts to a plain function pointer, so the flag travels through
  // the data pointer. Both flags start as false, so a true one also proves that a report came.
  const auto noteBusy = [](const char*, void* data) { *static_cast<bool*>(data) = modelIsBusy(); };
  ScratchFolder folder;
  bool busyDuringCsv = false, busyDuringJson = false;
  ASSERT_EQ(table.saveCsv(folder.file("out.csv"), noteBusy, &busyDuringCsv, false, -1, -1), 0);
  // The JSON export gives no report after its last row, so a table of one row would leave this
  // flag false.
  ASSERT_EQ(table.exportJson(folder.file("out.json"), noteBusy, &busyDuringJson, true), 0);
  EXPECT_TRUE(busyDuringCsv);
  EXPECT_TRUE(busyDuringJson);
  EXPECT_FALSE(modelIsBusy());
}

TEST(CsvWriter, TableShrinkingDuringProgressStillGivesEveryLine) {
  // Guards against reading a row that the progress callback's event pass
  // has removed meanwhile.
  CsvTable table = columnTable(std::vector<std::string>(20001, "x"));
  const auto shrink = [](const char*, void* data) {
    auto* shrinking = static_cast<CsvTable*>(data);
    // The first call leaves row 0 alone; a further call would ask for rows 1 to 0, an empty range.
    // The save keeps to the 20,001 rows it began with and writes the removed ones as empty lines,
    // hence "x" and 20,000 bare line feeds.
    shrinking->deleteRows(1, shrinking->rowCount() - 1);
  };
  ScratchFolder folder;
  ASSERT_EQ(table.saveCsv(folder.file("out.csv"), shrink, &table, false, -1, -1), 0);
  EXPECT_EQ(readWholeFile(folder.file("out.csv")), "x\n" + std::string(20000, '\n'));
}

TEST(CsvWriter, UnwritablePathFailsWithoutProgress) {
  ProgressLog log;
  const CsvTable table = columnTable({"a"});
  // No folder or file can be made under /proc on Linux, so the save has to fail before its first
  // report.
  EXPECT_EQ(table.saveCsv("/proc/quillset-none/out.csv", ProgressLog::record, &log, false, -1, -1), 1);
  EXPECT_TRUE(log.texts.empty());
}

TEST(CsvWriter, FailedWriteKeepsThePreviousFile) {
  // Guards against a full disk losing the user's file while the save is
  // reported as done.
  ScratchFolder folder;
  const std::string path = folder.file("data.csv");
  writeWholeFile(path, "precious\n");
  const CsvTable table = columnTable(std::vector<std::string>(5000, "some longer cell text"));
  int result;
  {
    // 5,000 lines of 22 bytes are 110,000 bytes, far over the limit of 4,096, so the write cannot
    // finish. The inner scope ends the limit before the checks run.
    FileSizeLimit limit(4096);
    result = table.saveCsv(path, nullptr, nullptr, false, -1, -1);
  }
  EXPECT_EQ(result, 1);
  EXPECT_EQ(readWholeFile(path), "precious\n");
  // No partial or temporary file may stay behind either. The next check uses /dev/full, a Linux
  // device that answers writes with "no space left".
  EXPECT_EQ(folder.names(), std::vector<std::string>{"data.csv"});
  EXPECT_EQ(table.saveCsv("/dev/full", nullptr, nullptr, false, -1, -1), 1);
}

TEST(CsvWriter, RowsEncodeAsTheirCellsDoOnGeneratedRows) {
  // The row path copies plain runs in blocks; it must give the bytes of the
  // plain cell-by-cell path for every row, short and long rows included.
  const std::vector<std::string> pieces = {"a",        "bc",   "0123456789", " ",    ",",
                                           ";",        "\"",   "\\",         "\n",   "\r",
                                           "\xC3\xA9", "\xFA", "\xFA",       "\xFA", "longer plain text"};
  std::mt19937 random(99);
  for (int round = 0; round < 3000; ++round) {
    CsvDefinition definition;
    definition.delimiter = round % 3 == 0 ? ';' : ',';
    definition.escape = round % 2 == 0 ? '"' : '\\';
    definition.quoting = static_cast<int32_t>(round % 4);
    std::string row;
    for (size_t n = random() % 24; n > 0; --n) row += pieces[random() % pieces.size()];
    std::vector<std::string> cells = splitRow(row);
    // The column count is one below, equal to or one above the row's own number of cells. Three
    // cells in 2 columns lose the last one, in 4 columns they gain an empty one, and resizing
    // cells gives the plain path the same view. The max keeps a negative count from turning into a
    // huge size_t.
    const int columnCount = static_cast<int>(cells.size()) + static_cast<int>(random() % 3) - 1;
    cells.resize(static_cast<size_t>(std::max(columnCount, 0)));
    SCOPED_TRACE(testing::PrintToString(row) + " in " + std::to_string(columnCount) + " columns");
    const CsvLineEncoder encoder(definition);
    std::string scratch;
    EXPECT_EQ(encoder.encodeRow(scratch, row, columnCount), encoder.encodeCells(cells));
  }
}
