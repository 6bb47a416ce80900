// quillset-bench csv IN OUT: open a file, save it in another (or the same) format.
#include <chrono>
#include <cstdio>

#include "open_table.h"
#include "subcommands.h"
#include "table/write/safe_output_file.h"
#include "table/write/unwritable_characters.h"
#include "tool_arguments.h"

namespace {
const char* const kUsage =
    "usage: quillset-bench csv IN OUT [--encoding NAME] [--delimiter NAME] [--quoting 0|1|2] [--threads N]\n";

// Compares each candidate with the text delimiterName gives for it, so the spelling must match
// that text exactly. On false the delimiter passed in keeps its value.
bool delimiterByName(const std::string& name, char& delimiter) {
  for (char candidate : {',', ';', '\t', '|', ':', '*'}) {
    if (delimiterName(candidate) == name) {
      delimiter = candidate;
      return true;
    }
  }
  return false;
}

int usageError(const std::string& error) {
  std::fprintf(stderr, "quillset-bench csv: %s\n%s", error.c_str(), kUsage);
  return 2;
}

// Applies the options to the guessed definition; false with a message.
bool applyOptions(const ToolArguments& parsed, int32_t encoding, CsvDefinition& definition, std::string& error) {
  // Without --encoding the output keeps the encoding the input was read in; kEncodingNone here
  // stands for an absent option and must not reach the definition.
  if (encoding != kEncodingNone) definition.encoding = encoding;
  if (parsed.has("--delimiter") && !delimiterByName(parsed.values.at("--delimiter"), definition.delimiter)) {
    error = "unknown delimiter " + parsed.values.at("--delimiter") + " (COMMA, SEMI, TAB, PIPE, COLON, ASTER)";
    return false;
  }
  if (parsed.has("--quoting")) {
    int quoting = -1;
    // The text must be a whole number and in range: "1x" fails in parseWholeInt, "3" fails the
    // upper bound. Only a checked value reaches the definition.
    if (!parseWholeInt(parsed.values.at("--quoting"), quoting) || quoting < 0 || quoting > 2) {
      error = "quoting must be 0, 1 or 2";
      return false;
    }
    definition.quoting = quoting;
  }
  return true;
}

// The kept-content case has to name report.keptPath, since the data is then in a file the user did
// not ask for. Problems without a case of their own share the default text.
std::string outputFailureText(const std::string& out, const OutputReport& report) {
  switch (report.problem) {
    case OutputProblem::kNotRegularFile:
      return out + " is not a regular file";
    case OutputProblem::kLinkLoop:
      return out + " is a loop of symbolic links";
    case OutputProblem::kNewContentKept:
      return out + ": could not be written; the new content is kept in " + report.keptPath;
    default:
      return out + ": could not be written";
  }
}

int runCsv(const std::vector<std::string>& arguments) {
  ToolArguments parsed;
  std::string error;
  // The thread count is set before the file is opened, so it is in force for the read as well as
  // the save. The chain stops at the first failure, whose message is in error.
  if (!parseToolArguments(arguments, 2, {"--encoding", "--delimiter", "--quoting", "--threads"}, {}, parsed, error) ||
      !applyThreadsOption(parsed, error)) {
    return usageError(error);
  }
  int32_t encoding = kEncodingNone;
  if (!namedEncoding(parsed, encoding, error)) return usageError(error);
  const std::string& in = parsed.positional[0];
  const std::string& out = parsed.positional[1];
  CsvTable table(0, 0);
  OpenedTable opened;
  // The named encoding is the output's, and the input's when its own is not detected.
  if (!openTableFor("csv", in, encoding, table, opened)) return 1;
  CsvDefinition definition = table.getDefinition();
  // The options change a copy of the guessed definition, so they can only be applied after the
  // open. A wrong --delimiter or --quoting is therefore reported after the whole read, still with
  // exit code 2.
  if (!applyOptions(parsed, encoding, definition, error)) return usageError(error);
  table.setDefinition(definition);
  // Written as the program writes them, but never without a word.
  const UnwritableCharacters unwritable = countUnwritableCharacters(table);
  if (unwritable.count > 0) std::fprintf(stderr, "%s\n", unwritableCharactersText(table, unwritable).c_str());

  // The clock starts after the count of unwritable characters, which keeps that pass over the
  // table out of the reported seconds.
  const auto start = std::chrono::steady_clock::now();
  OutputReport report;
  const int result = table.saveCsv(out, nullptr, nullptr, false, -1, -1, &report);
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  if (result != 0) {
    std::fprintf(stderr, "quillset-bench csv: %s\n", outputFailureText(out, report).c_str());
    return 1;
  }
  // The row count has to be printed before printFreeTimes, which empties the table.
  std::printf("rows=%d read=%.3f seconds=%.3f\n", table.rowCount(), opened.readSeconds, seconds.count());
  printFreeTimes(table);
  return 0;
}

const SubcommandRegistration kCsv{"csv",
                                  "csv IN OUT [--encoding NAME] [--delimiter NAME] [--quoting 0|1|2] [--threads N]",
                                  "open IN and save it as CSV with the given format; --encoding also names the "
                                  "encoding of an IN whose encoding is not detected",
                                  runCsv};
}  // namespace
