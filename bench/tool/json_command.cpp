// quillset-bench json IN OUT: open a file and export it as JSON.
#include <chrono>
#include <cstdio>

#include "open_table.h"
#include "subcommands.h"
#include "tool_arguments.h"

namespace {
// Exit codes are 2 for bad arguments, 1 when IN cannot be opened or OUT cannot be written, and 0
// on success.
int runJson(const std::vector<std::string>& arguments) {
  ToolArguments parsed;
  std::string error;
  int32_t undetected = kEncodingNone;
  // The chain stops at the first step that fails, so error holds that step's message. Past it,
  // positional has exactly two entries, which the indexing below relies on.
  if (!parseToolArguments(arguments, 2, {"--encoding", "--threads"}, {"--no-header"}, parsed, error) ||
      !applyThreadsOption(parsed, error) || !namedEncoding(parsed, undetected, error)) {
    std::fprintf(stderr,
                 "quillset-bench json: %s\nusage: quillset-bench json IN OUT [--no-header] [--encoding NAME] "
                 "[--threads N]\n",
                 error.c_str());
    return 2;
  }
  const std::string& in = parsed.positional[0];
  const std::string& out = parsed.positional[1];
  CsvTable table(0, 0);
  OpenedTable opened;
  if (!openTableFor("json", in, undetected, table, opened)) return 1;
  // Row 0 becomes the header whatever it holds, while find and sort ask isHeaderRow first. A row 0
  // exists, since openTable refuses a file that gives no rows.
  if (!parsed.has("--no-header")) table.toggleHeaderRow();

  const auto start = std::chrono::steady_clock::now();
  // The clock covers the export alone; reading was timed by openTable.
  const int result = table.exportJson(out, nullptr, nullptr, true);
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  if (result != 0) {
    std::fprintf(stderr, "quillset-bench json: %s: could not be written (unwritable, or text not valid UTF-8)\n",
                 out.c_str());
    return 1;
  }
  std::printf("rows=%d read=%.3f seconds=%.3f\n", table.rowCount(), opened.readSeconds, seconds.count());
  // Comes last because it clears the table, whose row count is printed above.
  printFreeTimes(table);
  return 0;
}

const SubcommandRegistration kJson{"json", "json IN OUT [--no-header] [--encoding NAME] [--threads N]",
                                   "open IN and export it as JSON, row 0 as the header unless --no-header; "
                                   "--encoding names the encoding of an IN whose encoding is not detected",
                                   runJson};
}  // namespace
