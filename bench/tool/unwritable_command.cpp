// quillset-bench unwritable FILE ENCODING: the count that saving asks about.
#include <chrono>
#include <cstdio>

#include "open_table.h"
#include "subcommands.h"
#include "table/write/unwritable_characters.h"
#include "tool_arguments.h"

namespace {
const char* const kUsage = "usage: quillset-bench unwritable FILE ENCODING [--encoding NAME] [--threads N]\n";

// Returns 2 when the arguments or an encoding name are wrong, 1 when the file cannot be opened,
// and 0 once the count is printed.
int runUnwritable(const std::vector<std::string>& arguments) {
  ToolArguments parsed;
  std::string error;
  int32_t undetected = kEncodingNone;
  int32_t target = kEncodingNone;
  if (!parseToolArguments(arguments, 2, {"--encoding", "--threads"}, {}, parsed, error) ||
      !applyThreadsOption(parsed, error) || !namedEncoding(parsed, undetected, error)) {
    std::fprintf(stderr, "quillset-bench unwritable: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  // The second positional is checked before the file is opened, so a mistyped name ends the
  // command without waiting for a load.
  if (!encodingByName(parsed.positional[1], target)) {
    std::fprintf(stderr, "quillset-bench unwritable: unknown encoding %s (%s)\n%s", parsed.positional[1].c_str(),
                 kEncodingNames, kUsage);
    return 2;
  }
  CsvTable table(0, 0);
  OpenedTable opened;
  if (!openTableFor("unwritable", parsed.positional[0], undetected, table, opened)) return 1;
  // The target goes into the definition only after loading, so it has no part in how the file is
  // read. The count receives nothing but the table, so this definition is the one way the target
  // reaches it.
  CsvDefinition definition = table.getDefinition();
  definition.encoding = target;
  table.setDefinition(definition);
  // The clock starts after the file is open, so the seconds printed cover the count alone.
  const auto start = std::chrono::steady_clock::now();
  const UnwritableCharacters found = countUnwritableCharacters(table);
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  std::printf("rows=%d characters=%lld seconds=%.3f\n", table.rowCount(), static_cast<long long>(found.count),
              seconds.count());
  return 0;
}

const SubcommandRegistration kUnwritable{"unwritable", "unwritable FILE ENCODING [--encoding NAME] [--threads N]",
                                         "count the characters that saving FILE in ENCODING would write as 7F",
                                         runUnwritable};
}  // namespace
