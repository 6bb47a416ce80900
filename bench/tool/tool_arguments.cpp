/*
 * Sorts a subcommand's arguments into files, valued options and switches, and holds the helpers
 * that act on them. Subcommands parse first, then apply --threads before opening a file, and
 * finish by freeing the table, which is empty afterwards.
 */
#include "tool_arguments.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "table/csv_table.h"
#include "table/threads/background_release.h"
#include "table/threads/worker_threads.h"

bool parseToolArguments(const std::vector<std::string>& arguments, size_t positionalCount,
                        const std::set<std::string>& valued, const std::set<std::string>& switches,
                        ToolArguments& parsed, std::string& error) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Only a leading "--" makes an option, so "-" and "-x" count as positional.
    if (argument.size() < 2 || argument.compare(0, 2, "--") != 0) {
      parsed.positional.push_back(argument);
    } else if (switches.count(argument)) {
      parsed.switches.insert(argument);
    } else if (valued.count(argument)) {
      if (i + 1 == arguments.size()) {
        error = argument + " needs a value";
        return false;
      }
      // Takes the next argument as it stands, even one that starts with "--", and steps over it. A
      // repeated option keeps its last value.
      parsed.values[argument] = arguments[++i];
    } else {
      error = "unknown option " + argument;
      return false;
    }
  }
  if (parsed.positional.size() != positionalCount) {
    error = "expected " + std::to_string(positionalCount) + " file arguments";
    return false;
  }
  return true;
}

bool parseWholeInt(const std::string& text, int& value) {
  if (text.empty()) return false;
  // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would refuse
  // a good number.
  errno = 0;
  char* end = nullptr;
  const long parsed = std::strtol(text.c_str(), &end, 10);
  // The int limits matter where long is wider: 3000000000 then parses without ERANGE.
  if (*end != '\0' || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) return false;
  value = static_cast<int>(parsed);
  return true;
}

bool applyThreadsOption(const ToolArguments& parsed, std::string& error) {
  if (!parsed.has("--threads")) return true;
  int threads = 0;
  if (!parseWholeInt(parsed.values.at("--threads"), threads) || threads < 1) {
    error = "--threads needs a number from 1";
    return false;
  }
  setWorkerThreads(threads);
  return true;
}

void printFreeTimes(CsvTable& table) {
  const auto start = std::chrono::steady_clock::now();
  table.clearRows();
  const auto returned = std::chrono::steady_clock::now();
  waitForBackgroundRelease();
  const auto freed = std::chrono::steady_clock::now();
  // Both times run from the same start, so freed includes free_wait.
  std::printf("free_wait=%.3f freed=%.3f\n", std::chrono::duration<double>(returned - start).count(),
              std::chrono::duration<double>(freed - start).count());
}
