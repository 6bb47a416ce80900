// quillset-bench read FILE: what opening a file does, without windows.
#include <chrono>
#include <cstdio>
#include <fstream>

#include "subcommands.h"
#include "table/csv_table.h"
#include "tool_arguments.h"
#include "table/csv_reader.h"
#include "table/format_guess.h"
#include "text/platform.h"
#include "text/platform_files.h"

namespace {
int fail(const std::string& path, const char* why) {
  std::fprintf(stderr, "quillset-bench read: %s: %s\n", path.c_str(), why);
  return 1;
}

int runRead(const std::vector<std::string>& arguments) {
  ToolArguments parsed;
  std::string error;
  if (!parseToolArguments(arguments, 1, {"--threads"}, {}, parsed, error) || !applyThreadsOption(parsed, error)) {
    std::fprintf(stderr, "quillset-bench read: %s\nusage: quillset-bench read FILE [--threads N]\n", error.c_str());
    return 2;
  }
  const std::string& path = parsed.positional[0];
  const FileKind kind = fileKind(path);
  if (kind == FileKind::kMissing) return fail(path, "no such file");
  if (kind == FileKind::kOther) return fail(path, "not a regular file");
  std::ifstream input(path, std::ios::binary);
  if (!input.is_open()) return fail(path, "cannot be opened for reading");

  const int64_t size = fileSize(path);
  CsvFormatGuess guess = guessCsvDefinition(input);
  const EncodingGuess encoding = detectEncoding(input, size);
  guess.definition.encoding = encoding.encoding;
  guess.definition.skipBytes = encoding.bomLength;

  CsvRowStore rows;
  CsvLineParser parser;
  const auto start = std::chrono::steady_clock::now();
  const FieldCountHistogram histogram = parser.readCsv(input, rows, guess.definition, 0, true);
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  if (input.bad()) return fail(path, "read error");

  std::printf("encoding=%s delimiter=%s escape=%s confidence=%g rows=%d columns=%d lengths=%zu seconds=%.3f\n",
              encodingName(guess.definition.encoding).c_str(), delimiterName(guess.definition.delimiter).c_str(),
              guess.definition.escape == '\\' ? "backslash" : "quote", static_cast<double>(guess.confidence),
              rows.rowCount(), rows.columnCount(), histogram.size(), seconds.count());
  CsvTable table(0, 0);
  table.rowStore() = std::move(rows);
  printFreeTimes(table);
  return 0;
}

const SubcommandRegistration kRead{"read", "read FILE [--threads N]", "open a file as the program does and describe it", runRead};
}  // namespace
