// quillset-bench find, replace, flag and macro: the table search and the
// macro engine over a whole file, or over its first rows.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "macro/macro_engine.h"
#include "open_table.h"
#include "subcommands.h"
#include "text/text_helpers.h"
#include "tool_arguments.h"

namespace {
const char* const kUsage =
    "usage: quillset-bench find FILE --pattern P [--nocase] [--regex] [--rows N]\n"
    "       quillset-bench replace FILE --pattern P --with R [--nocase] [--regex] [--rows N]\n"
    "       quillset-bench flag FILE --pattern P [--nocase] [--regex] [--rows N]\n"
    "       quillset-bench macro FILE --script SCRIPT_FILE [--rows N]\n"
    "each also takes [--threads N] [--encoding NAME]\n";

// State of one run: prepare fills it, the search reads it, finish empties its table. It must
// outlive the search, since option hands out references into arguments.
struct SearchRun {
  CsvTable table{0, 0};
  ToolArguments arguments;
  SearchArea area;
};

int usageError(const char* command, const std::string& error) {
  std::fprintf(stderr, "quillset-bench %s: %s\n%s", command, error.c_str(), kUsage);
  return 2;
}

// Parses the arguments, opens the file (a row 0 that reads as column names
// becomes the header row, as opening does) and takes the area: every column
// of the first --rows rows, or of all rows. 0 when ready, else the exit code.
int prepare(const char* command, const std::vector<std::string>& arguments, const std::set<std::string>& valued,
            SearchRun& run) {
  std::string error;
  // valued serves as both the accepted and the required options. The common ones go into a copy,
  // so the loop below does not demand them: replace accepts --rows but insists only on --pattern
  // and --with.
  std::set<std::string> withCommon = valued;
  withCommon.insert({"--rows", "--threads", "--encoding"});
  int32_t undetected = kEncodingNone;
  if (!parseToolArguments(arguments, 1, withCommon, {"--nocase", "--regex"}, run.arguments, error) ||
      !applyThreadsOption(run.arguments, error) || !namedEncoding(run.arguments, undetected, error)) {
    return usageError(command, error);
  }
  for (const std::string& name : valued) {
    if (!run.arguments.has(name)) return usageError(command, name + " is needed");
  }
  // -1 means that --rows was not given. Negative input is refused, so it cannot be mistaken for
  // that, while 0 is accepted.
  int rows = -1;
  if (run.arguments.has("--rows") && (!parseWholeInt(run.arguments.values.at("--rows"), rows) || rows < 0)) {
    return usageError(command, "--rows needs a row count");
  }
  const std::string& path = run.arguments.positional[0];
  OpenedTable opened;
  if (!openTableFor(command, path, undetected, run.table, opened)) return 1;
  // Done before the area is taken, so that the row count below is that of the table as it will be
  // searched.
  if (run.table.rowCount() > 0 && isHeaderRow(run.table.getRowCells(0))) run.table.toggleHeaderRow();
  // The last row is inclusive. With 1000 rows, --rows 10 gives 9, --rows 5000 is cut to 999, and
  // no option gives 999 too. --rows 0 gives -1, a bottom above the top, hence an area without
  // rows.
  const int lastRow = rows < 0 ? run.table.rowCount() - 1 : std::min(rows, run.table.rowCount()) - 1;
  run.area = SearchArea{0, 0, lastRow, run.table.columnCount() - 1};
  return 0;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Meant for the options prepare has insisted on: at() throws for a name that was not given.
const std::string& option(const SearchRun& run, const char* name) { return run.arguments.values.at(name); }
bool caseSensitive(const SearchRun& run) { return !run.arguments.has("--nocase"); }
bool regex(const SearchRun& run) { return run.arguments.has("--regex"); }

// Ends a subcommand as every subcommand ends: the table freed and timed.
int finish(const char* command, SearchRun& run, const std::string& error) {
  // Runs before the error is looked at, so a failed search prints its free times too. Failures
  // inside prepare return directly and print none.
  printFreeTimes(run.table);
  if (error.empty()) return 0;
  std::fprintf(stderr, "quillset-bench %s: %s\n", command, error.c_str());
  return 1;
}

// One Find Next from the top left cell: a lap over the whole area when
// nothing matches.
int runFind(const std::vector<std::string>& arguments) {
  SearchRun run;
  // A code other than 0 ends the run at once; prepare has already written the message.
  if (const int code = prepare("find", arguments, {"--pattern"}, run)) return code;
  const auto start = std::chrono::steady_clock::now();
  const FindResult hit = run.table.findNext(option(run, "--pattern"), 0, 0, run.area, caseSensitive(run), regex(run));
  const double seconds = secondsSince(start);
  // cells is the size of the area, not the number of cells looked at, so a hit in the first cell
  // prints the same count as a full lap. The line is printed even when hit.error is set; finish
  // then turns that into exit code 1.
  std::printf("cells=%lld hit=%d,%d seconds=%.3f\n", static_cast<long long>(run.area.cellCount()), hit.row, hit.column,
              seconds);
  return finish("find", run, hit.error);
}

int runReplace(const std::vector<std::string>& arguments) {
  SearchRun run;
  if (const int code = prepare("replace", arguments, {"--pattern", "--with"}, run)) return code;
  const auto start = std::chrono::steady_clock::now();
  // The replacements stay in memory: the table is freed at the end and FILE is not written. Here
  // cells is the visited count from the result, unlike in find.
  const AreaSearchResult result = run.table.replaceInArea(run.area, option(run, "--pattern"), option(run, "--with"),
                                                          caseSensitive(run), regex(run), nullptr, nullptr);
  const double seconds = secondsSince(start);
  std::printf("cells=%lld occurrences=%lld changed=%lld seconds=%.3f\n", static_cast<long long>(result.visited),
              static_cast<long long>(result.occurrences), static_cast<long long>(result.changed), seconds);
  return finish("replace", run, result.error);
}

int runFlag(const std::vector<std::string>& arguments) {
  SearchRun run;
  if (const int code = prepare("flag", arguments, {"--pattern"}, run)) return code;
  const auto start = std::chrono::steady_clock::now();
  // The changed count of the result is what the output calls flagged.
  const AreaSearchResult result = run.table.flagMatchingRows(run.area, option(run, "--pattern"), caseSensitive(run),
                                                             regex(run), true, nullptr, nullptr);
  const double seconds = secondsSince(start);
  std::printf("cells=%lld flagged=%lld seconds=%.3f\n", static_cast<long long>(result.visited),
              static_cast<long long>(result.changed), seconds);
  return finish("flag", run, result.error);
}

// The script gets the area as its bounds, as the macro window hands over
// the selection.
int runMacro(const std::vector<std::string>& arguments) {
  SearchRun run;
  if (const int code = prepare("macro", arguments, {"--script"}, run)) return code;
  std::ifstream file(option(run, "--script"), std::ios::binary);
  // The table is already open at this point, so the failure goes through finish, which frees it,
  // and not straight back to the caller.
  if (!file) return finish("macro", run, option(run, "--script") + ": cannot be read");
  std::ostringstream script;
  // Copies the whole script in one step. An empty file sets the fail bit of the string stream, but
  // str() still returns the empty text.
  script << file.rdbuf();
  // The order is right, bottom, left, top, which differs from SearchArea, where the top left
  // corner comes first and the bottom precedes the right. All are ints, so a swap would compile.
  const MacroBounds bounds{run.area.right, run.area.bottom, run.area.left, run.area.top};
  std::string output;
  const auto start = std::chrono::steady_clock::now();
  const MacroResult result =
      macroEngine().run(&run.table, bounds, script.str(), [&output](const std::string& text) { output += text; });
  const double seconds = secondsSince(start);
  std::fputs(output.c_str(), stdout);
  // status is only printed; the exit code depends on whether result.message is empty.
  std::printf("cells=%lld status=%d seconds=%.3f\n", static_cast<long long>(run.area.cellCount()), result.status,
              seconds);
  return finish("macro", run, result.message);
}

// The order of these four does not matter, as the constructor sorts the table by name.
const SubcommandRegistration kFind{"find", "find FILE --pattern P [--nocase] [--regex] [--rows N]",
                                   "one Find Next from the top left cell over the file's table", runFind};
const SubcommandRegistration kReplace{"replace", "replace FILE --pattern P --with R [--nocase] [--regex] [--rows N]",
                                      "Replace All over the file's table", runReplace};
const SubcommandRegistration kFlag{"flag", "flag FILE --pattern P [--nocase] [--regex] [--rows N]",
                                   "Flag Matching Rows over the file's table", runFlag};
const SubcommandRegistration kMacro{"macro", "macro FILE --script SCRIPT_FILE [--rows N]",
                                    "run a macro over the file's table", runMacro};
}  // namespace
