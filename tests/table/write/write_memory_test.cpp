// What the writers ask of memory: a huge cell costs about its own size, and
// running out of memory fails the write like any other failure.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/allocation_failure.h"
#include "table/csv_table.h"
#include "table/file_test_helpers.h"

namespace {
constexpr size_t kCellBytes = size_t(4) << 20;

std::string hugeCell(bool withQuotes) {
  std::string cell(kCellBytes, 'a');
  if (withQuotes) {
    cell[10] = '"';
    cell[kCellBytes / 2] = ',';
    cell[kCellBytes - 3] = '"';
  }
  return cell;
}

CsvTable oneCellTable(const std::string& cell, int32_t encoding, int32_t quoting) {
  CsvTable table(1, 1);
  table.setCell(cell, 0, 0);
  CsvDefinition definition;
  definition.encoding = encoding;
  definition.quoting = quoting;
  table.setDefinition(definition);
  return table;
}

TEST(WriteMemory, AHugeCellNeedsNoBlockMuchLargerThanItself) {
  // Guards against the line encoder reserving three times a row's bytes and
  // the conversions copying the whole line: a cell of 3 GB peaked at 11.7 GB.
  for (const int32_t encoding :
       {kEncodingUtf8, kEncodingUtf16Le, kEncodingUtf16Be, kEncodingLatin1, kEncodingWindows1252}) {
    for (const int32_t quoting : {kQuoteWhenNeeded, kQuoteAllFields}) {
      for (const bool withQuotes : {false, true}) {
        SCOPED_TRACE("encoding " + std::to_string(encoding) + ", quoting " + std::to_string(quoting) +
                     (withQuotes ? ", with quotes" : ""));
        const CsvTable table = oneCellTable(hugeCell(withQuotes), encoding, quoting);
        ScratchFolder folder;
        int result = -1;
        {
          FailingAllocations limit(kCellBytes * 3 / 2);
          EXPECT_NO_THROW(result = table.saveCsv(folder.file("huge.csv"), nullptr, nullptr, false, -1, -1));
        }
        EXPECT_EQ(result, 0);
      }
    }
  }
}

TEST(WriteMemory, RunningOutOfMemoryFailsTheWriteAndKeepsTheOldFile) {
  // Guards against std::bad_alloc ending the program from a write: no caller
  // of the writers caught it, and the old file must stay as it was.
  CsvTable table = oneCellTable(hugeCell(true), kEncodingUtf8, kQuoteWhenNeeded);
  table.setRowFlag(0, true);
  const struct {
    const char* name;
    std::function<int(const CsvTable&, const std::string&)> write;
  } cases[] = {
      {"save", [](const CsvTable& t, const std::string& to) { return t.saveCsv(to, nullptr, nullptr, false, -1, -1); }},
      {"flagged rows",
       [](const CsvTable& t, const std::string& to) { return t.saveCsv(to, nullptr, nullptr, true, -1, -1); }},
      {"a part of a split",
       [](const CsvTable& t, const std::string& to) { return t.saveCsv(to, nullptr, nullptr, false, 0, 0); }},
      {"JSON", [](const CsvTable& t, const std::string& to) { return t.exportJson(to, nullptr, nullptr, true); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    const std::string path = folder.file("table.csv");
    writeWholeFile(path, "previous\n");
    int result = -1;
    {
      FailingAllocations limit(size_t(2) << 20);
      EXPECT_NO_THROW(result = c.write(table, path));
      EXPECT_GT(FailingAllocations::failures(), 0u);
    }
    EXPECT_EQ(result, 1);
    EXPECT_EQ(readWholeFile(path), "previous\n");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"table.csv"}) << "the temporary file is removed";
  }
}
}  // namespace
