// Command-line arguments of the subcommands: positional ones, "--name value"
// options and "--name" switches.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

struct ToolArguments {
  std::vector<std::string> positional;
  std::map<std::string, std::string> values;  // option name (with "--") -> value
  std::set<std::string> switches;

  bool has(const std::string& name) const { return values.count(name) != 0 || switches.count(name) != 0; }
};

// Sorts arguments by the names given. False with a message in error for an
// unknown option, an option without its value, or a positional count other
// than positionalCount.
bool parseToolArguments(const std::vector<std::string>& arguments, size_t positionalCount,
                        const std::set<std::string>& valued, const std::set<std::string>& switches,
                        ToolArguments& parsed, std::string& error);

// Parses a whole decimal int; false for anything else.
bool parseWholeInt(const std::string& text, int& value);

// Applies "--threads N" (N >= 1; absent: the machine's cores) to the model's
// worker threads; false with a message for a bad value.
bool applyThreadsOption(const ToolArguments& parsed, std::string& error);

// Frees the table as closing its window does and prints how long that made
// the caller wait (free_wait) and how long until the memory was given back
// (freed).
class CsvTable;
void printFreeTimes(CsvTable& table);
