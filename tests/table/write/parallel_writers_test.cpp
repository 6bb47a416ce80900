// The CSV writer and the JSON export on many threads write exactly the
// bytes and report exactly the progress of the one-thread writers.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "table/csv_table.h"
#include "table/file_test_helpers.h"
#include "table/many_threads.h"

namespace {
// Holds what a write shows to the outside: its return value, the file's bytes and the progress
// texts in order. The result starts at -1, so a Written that was never filled does not look like a
// write that returned 0.
struct Written {
  int result = -1;
  std::string bytes;
  std::vector<std::string> progress;
  bool operator==(const Written& other) const {
    return result == other.result && bytes == other.bytes && progress == other.progress;
  }
};

// Cells that exercise quoting, doubling, line ends, digits and the encodings.
std::string randomCell(std::mt19937& random) {
  static const std::vector<std::string> pieces = {"plain",
                                                  "",
                                                  "123",
                                                  "-4.5",
                                                  "1e3",
                                                  "a,b",
                                                  "say \"hi\"",
                                                  "two\nlines",
                                                  "cr\ronly",
                                                  "tab\there",
                                                  "semi;colon",
                                                  "caf\xC3\xA9",
                                                  "\xE6\x9D\xB1\xE4\xBA\xAC",
                                                  "\xE2\x82\xAC",
                                                  "back\\slash",
                                                  " padded ",
                                                  "007",
                                                  "null",
                                                  "true"};
  std::string cell = pieces[random() % pieces.size()];
  // About one cell in four is two pieces joined, so that one cell can hold a delimiter, a quote
  // and a line end at once, which single pieces do not.
  if (random() % 4 == 0) cell += pieces[random() % pieces.size()];
  return cell;
}

// The same seed gives the same table on every run, since the sequence of std::mt19937 is fixed by
// the standard.
CsvTable randomTable(int rows, int columns, unsigned seed) {
  std::mt19937 random(seed);
  CsvTable table(0, 0);
  table.rowStore().resize(0, columns);
  for (int r = 0; r < rows; ++r) {
    std::vector<std::string> cells;
    for (int c = 0; c < columns; ++c) cells.push_back(randomCell(random));
    table.rowStore().appendRow(cells);
  }
  // The rows went straight into the row store and not through the table, so the header count is
  // brought into line only now, after the last row.
  table.syncHeaderCount();
  // Flags rows 3, 10, 17 and so on. No two flagged rows are neighbours; of 3000 rows this picks
  // 429, the last one being row 2999.
  for (int r = 3; r < rows; r += 7) table.setRowFlag(r, true);
  return table;
}

// Each call writes into a scratch folder of its own, so the bytes read back can only come from
// this call. They are read before the folder goes out of scope.
Written saved(const CsvTable& table, bool onlyFlagged, int firstRow, int lastRow) {
  ScratchFolder folder;
  Written out;
  ProgressLog log;
  out.result = table.saveCsv(folder.file("out.csv"), ProgressLog::record, &log, onlyFlagged, firstRow, lastRow);
  out.bytes = readWholeFile(folder.file("out.csv"));
  out.progress = log.texts;
  return out;
}

Written exported(const CsvTable& table, bool detectTypes) {
  ScratchFolder folder;
  Written out;
  ProgressLog log;
  out.result = table.exportJson(folder.file("out.json"), ProgressLog::record, &log, detectTypes);
  out.bytes = readWholeFile(folder.file("out.json"));
  out.progress = log.texts;
  return out;
}

// Calls write four times, once on one thread and then on 2, 7 and 16, so write must give the same
// output when repeated and must not change the table.
template <class Write>
void expectSameOnManyThreads(const Write& write) {
  Written alone;
  {
    // The inner block ends the life of this object before the loop below forces other thread
    // counts.
    OneThread one;
    alone = write();
  }
  for (int threads : {2, 7, 16}) {
    ManyThreads forced(threads, 16);
    EXPECT_TRUE(write() == alone) << threads << " threads";
  }
}
}  // namespace

// Six formats, with and without header, over six ranges make 72 combinations, and each is saved
// four times.
TEST(ParallelWriters, CsvBytesAndProgressMatchTheOneThreadWriter) {
  struct Format {
    const char* name;
    int32_t encoding;
    char delimiter;
    int quoting;
  };
  const std::vector<Format> formats = {
      {"UTF-8, comma, when needed", kEncodingUtf8, ',', 0},
      {"UTF-8, tab, all fields", kEncodingUtf8, '\t', 1},
      {"UTF-16LE, semicolon, strings", kEncodingUtf16Le, ';', 2},
      {"UTF-16BE, pipe", kEncodingUtf16Be, '|', 0},
      {"Latin-1, comma", kEncodingLatin1, ',', 0},
      {"Windows 1252, colon", kEncodingWindows1252, ':', 2},
  };
  struct Range {
    const char* name;
    bool onlyFlagged;
    int firstRow;
    int lastRow;
  };
  // A bound of -1 leaves that end open, and both bounds are included, so 7 to 7 is one row. The
  // table has rows 0 to 2999, so 3003 lies past its end.
  const std::vector<Range> ranges = {
      {"every row", false, -1, -1},     {"a middle range", false, 5, 2900},  {"from a row on", false, 100, -1},
      {"past the end", false, 0, 3003}, {"flagged rows only", true, -1, -1}, {"one row", false, 7, 7},
  };
  CsvTable table = randomTable(3000, 5, 1);
  for (const Format& format : formats) {
    CsvDefinition definition;
    definition.encoding = format.encoding;
    definition.delimiter = format.delimiter;
    definition.quoting = format.quoting;
    table.setDefinition(definition);
    for (bool header : {false, true}) {
      // The table is shared by all formats and leaves the previous one with its header on, so the
      // state is compared first; a blind toggle would depend on the order of the loops.
      if (table.hasHeaderRow() != header) table.toggleHeaderRow();
      for (const Range& range : ranges) {
        SCOPED_TRACE(std::string(format.name) + ", " + range.name + (header ? ", header" : ""));
        expectSameOnManyThreads([&] { return saved(table, range.onlyFlagged, range.firstRow, range.lastRow); });
      }
    }
  }
}

TEST(ParallelWriters, ProgressOfALargeTableAndOfScatteredRowsAfterASort) {
  CsvTable table = randomTable(45000, 3, 2);
  expectSameOnManyThreads([&] { return saved(table, false, -1, -1); });
  expectSameOnManyThreads([&] { return saved(table, true, -1, -1); });
  expectSameOnManyThreads([&] { return exported(table, true); });
  // The sort changes the table for good, so it comes after the comparisons that need the rows in
  // the order they were appended.
  table.sortRows(1, true, kSortText);
  expectSameOnManyThreads([&] { return saved(table, false, -1, -1); });
}

TEST(ParallelWriters, JsonBytesAndProgressMatchTheOneThreadExport) {
  CsvTable table = randomTable(3000, 4, 3);
  for (bool header : {false, true}) {
    if (table.hasHeaderRow() != header) table.toggleHeaderRow();
    for (bool detectTypes : {true, false}) {
      SCOPED_TRACE(std::string(header ? "header" : "no header") + (detectTypes ? ", types" : ", strings"));
      expectSameOnManyThreads([&] { return exported(table, detectTypes); });
    }
  }
}

TEST(ParallelWriters, TextThatIsNotUtf8FailsTheJsonExportAsOnOneThread) {
  // Guards against a worker's failed range being written, or reported, as if whole.
  CsvTable table = randomTable(41000, 2, 4);
  // The byte 0xFF occurs nowhere in valid UTF-8. The joined text makes two cells, as many as the
  // table has columns, and becomes row 41000.
  table.rowStore().appendJoinedRow(std::string("bad\xFF") + kFieldSeparator + "x");
  // Good rows follow the bad one, so the failure lies neither at the start nor at the end of the
  // table.
  for (int r = 0; r < 500; ++r) table.rowStore().appendRow({"after", "it"});
  // The result on one thread is pinned to 1 first. Comparing the runs alone would also pass if
  // every one of them took the bad text without an error.
  const Written alone = [&] {
    OneThread one;
    return exported(table, true);
  }();
  EXPECT_EQ(alone.result, 1);
  expectSameOnManyThreads([&] { return exported(table, true); });
}
