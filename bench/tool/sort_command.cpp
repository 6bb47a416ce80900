// quillset-bench sort IN OUT: open a file, sort it by one column, save it.
#include <chrono>
#include <cstdio>

#include "open_table.h"
#include "subcommands.h"
#include "text/text_helpers.h"
#include "tool_arguments.h"

namespace {
const char* const kUsage =
    "usage: quillset-bench sort IN OUT --column N --kind number|text|nocase [--descending] [--threads N]\n"
    "       [--write-before] [--encoding NAME]\n";

int usageError(const std::string& error) {
  std::fprintf(stderr, "quillset-bench sort: %s\n%s", error.c_str(), kUsage);
  return 2;
}

// Reports its own failure, so callers only return 1. seconds is written on success alone and
// covers nothing but the save.
bool timedSave(const CsvTable& table, const std::string& out, double& seconds) {
  const auto start = std::chrono::steady_clock::now();
  if (table.saveCsv(out, nullptr, nullptr, false, -1, -1) != 0) {
    std::fprintf(stderr, "quillset-bench sort: %s: could not be written\n", out.c_str());
    return false;
  }
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return true;
}

// Maps the command line word to the sort kind of the model; kind keeps its value when the word is
// unknown.
bool kindByName(const std::string& name, int& kind) {
  if (name == "number")
    kind = kSortNumeric;
  else if (name == "text")
    kind = kSortText;
  else if (name == "nocase")
    kind = kSortTextIgnoreCase;
  else
    return false;
  return true;
}

int runSort(const std::vector<std::string>& arguments) {
  ToolArguments parsed;
  std::string error;
  int32_t undetected = kEncodingNone;
  if (!parseToolArguments(arguments, 2, {"--column", "--kind", "--threads", "--encoding"},
                          {"--descending", "--write-before"}, parsed, error) ||
      !applyThreadsOption(parsed, error) || !namedEncoding(parsed, undetected, error)) {
    return usageError(error);
  }
  int column = -1;
  int kind = -1;
  // A missing, malformed or negative column gets the same message. The upper bound has to wait
  // until the file is open and its width is known.
  if (!parsed.has("--column") || !parseWholeInt(parsed.values.at("--column"), column) || column < 0) {
    return usageError("--column needs a column number from 0");
  }
  if (!parsed.has("--kind") || !kindByName(parsed.values.at("--kind"), kind)) {
    return usageError("--kind needs number, text or nocase");
  }
  const std::string& in = parsed.positional[0];
  const std::string& out = parsed.positional[1];
  CsvTable table(0, 0);
  OpenedTable opened;
  if (!openTableFor("sort", in, undetected, table, opened)) return 1;
  // As opening does: a row 0 that reads as column names stays on top.
  if (table.rowCount() > 0 && isHeaderRow(table.getRowCells(0))) table.toggleHeaderRow();
  // Columns count from 0, so a table of 5 columns takes 0 to 4. The arguments were well formed and
  // only the file rules the number out, hence exit code 1 without the usage text.
  if (column >= table.columnCount()) {
    std::fprintf(stderr, "quillset-bench sort: %s has %d columns; column %d is not among them\n", in.c_str(),
                 table.columnCount(), column);
    return 1;
  }

  // The write before the sort is the yardstick for the write after it.
  double writeBefore = 0;
  // Without the switch writeBefore stays 0, so write_before=0.000 in the output means that this
  // write was not made.
  if (parsed.has("--write-before")) {
    if (!timedSave(table, out, writeBefore)) return 1;
    // Both writes make a new file: replacing the first would add the freeing of its pages.
    std::remove(out.c_str());
  }
  const auto start = std::chrono::steady_clock::now();
  // The second argument is true for ascending order, so the switch is negated. Only this call lies
  // between the two clock readings.
  table.sortRows(column, !parsed.has("--descending"), kind);
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  double writeAfter = 0;
  // Saves the sorted rows to the same path. With --write-before this is the file that stays, the
  // unsorted one having been removed.
  if (!timedSave(table, out, writeAfter)) return 1;
  std::printf("rows=%d read=%.3f seconds=%.3f write_before=%.3f write_after=%.3f\n", table.rowCount(),
              opened.readSeconds, seconds.count(), writeBefore, writeAfter);
  // The table must still be full for the row count above, so freeing it is the last step.
  printFreeTimes(table);
  return 0;
}

const SubcommandRegistration kSort{"sort",
                                   "sort IN OUT --column N --kind number|text|nocase [--descending] [--threads N] "
                                   "[--write-before] [--encoding NAME]",
                                   "open IN, sort it by one column and save it as CSV; --encoding names the "
                                   "encoding of an IN whose encoding is not detected",
                                   runSort};
}  // namespace
