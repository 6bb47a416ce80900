#include "tool_arguments.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

bool parseToolArguments(const std::vector<std::string>& arguments, size_t positionalCount,
                        const std::set<std::string>& valued, const std::set<std::string>& switches,
                        ToolArguments& parsed, std::string& error) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument.size() < 2 || argument.compare(0, 2, "--") != 0) {
      parsed.positional.push_back(argument);
    } else if (switches.count(argument)) {
      parsed.switches.insert(argument);
    } else if (valued.count(argument)) {
      if (i + 1 == arguments.size()) {
        error = argument + " needs a value";
        return false;
      }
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
  errno = 0;
  char* end = nullptr;
  const long parsed = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) return false;
  value = static_cast<int>(parsed);
  return true;
}
