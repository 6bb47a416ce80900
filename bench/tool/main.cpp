// quillset-bench: benchmark and inspection commands over the model, without windows.
#include <algorithm>
#include <cstdio>

#include "subcommands.h"
#include "text/platform.h"

namespace {
// The registrations are static objects in several source files, and C++ leaves the order of their
// construction across files open. A static inside the function is built on the first call, so the
// vector exists whichever registration runs first.
std::vector<Subcommand>& table() {
  static std::vector<Subcommand> entries;
  return entries;
}

void printUsage(std::FILE* out) {
  std::fprintf(out, "usage: quillset-bench SUBCOMMAND [ARGUMENTS]\n\nsubcommands:\n");
  for (const Subcommand& entry : subcommands()) {
    std::fprintf(out, "  %-28s %s\n", entry.usage.c_str(), entry.summary.c_str());
  }
}
}  // namespace

SubcommandRegistration::SubcommandRegistration(const char* name, const char* usage, const char* summary,
                                               SubcommandMain run) {
  auto& entries = table();
  entries.push_back({name, usage, summary, run});
  // Sorting after each insertion keeps the table in name order whatever order the registrations
  // run in: "sort" followed by "csv" ends as csv, sort.
  std::sort(entries.begin(), entries.end(), [](const Subcommand& a, const Subcommand& b) { return a.name < b.name; });
}

const std::vector<Subcommand>& subcommands() { return table(); }

int main(int argc, char** argv) {
  // The heap as the program sets it up.
  configureHeapRelease();
  if (argc < 2) {
    printUsage(stderr);
    return 2;
  }
  const std::string name = argv[1];
  if (name == "-h" || name == "--help" || name == "help") {
    printUsage(stdout);
    return 0;
  }
  for (const Subcommand& entry : subcommands()) {
    // argc is at least 2 here, so argv + 2 is at most the end of the range, and a subcommand given
    // alone receives an empty vector.
    if (entry.name == name) return entry.run(std::vector<std::string>(argv + 2, argv + argc));
  }
  std::fprintf(stderr, "quillset-bench: unknown subcommand '%s'\n", name.c_str());
  printUsage(stderr);
  return 2;
}
