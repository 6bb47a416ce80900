// quillset-bench read FILE: what opening a file does, without windows.
#include <cstdio>

#include "open_table.h"
#include "subcommands.h"
#include "tool_arguments.h"

namespace {
const char* const kUsage = "usage: quillset-bench read FILE [--encoding NAME] [--threads N]\n";

// Exit code 2 stands for wrong arguments, 1 for a file that could not be opened as a table, which
// openTableFor has already reported.
int runRead(const std::vector<std::string>& arguments) {
  ToolArguments parsed;
  std::string error;
  int32_t undetected = kEncodingNone;
  if (!parseToolArguments(arguments, 1, {"--encoding", "--threads"}, {}, parsed, error) ||
      !applyThreadsOption(parsed, error) || !namedEncoding(parsed, undetected, error)) {
    std::fprintf(stderr, "quillset-bench read: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  const std::string& path = parsed.positional[0];
  CsvTable table(0, 0);
  OpenedTable opened;
  if (!openTableFor("read", path, undetected, table, opened)) return 1;
  // This is the definition the file was read with: it shows the encoding from --encoding if
  // detection found none, and otherwise the detected one, whatever the option said.
  const CsvDefinition& definition = opened.guess.definition;
  // detect and seconds are separate spans that do not overlap, and the time spent guessing the
  // format is in neither. lengths is the number of entries in the field count histogram.
  std::printf(
      "encoding=%s delimiter=%s escape=%s confidence=%g rows=%d columns=%d lengths=%zu detect=%.3f seconds=%.3f\n",
      encodingName(definition.encoding).c_str(), delimiterName(definition.delimiter).c_str(),
      definition.escape == '\\' ? "backslash" : "quote", static_cast<double>(opened.guess.confidence), table.rowCount(),
      table.columnCount(), opened.histogram.size(), opened.detectSeconds, opened.readSeconds);
  // Comes last because it clears the table, whose row and column counts are printed above.
  printFreeTimes(table);
  return 0;
}

const SubcommandRegistration kRead{"read", "read FILE [--encoding NAME] [--threads N]",
                                   "open a file as the program does and describe it; --encoding names the "
                                   "encoding of a file whose encoding is not detected",
                                   runRead};
}  // namespace
