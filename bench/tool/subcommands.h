// The subcommands of quillset-bench. Each lives in its own file and enters
// the table by defining one static SubcommandRegistration:
//
//   static const SubcommandRegistration kRead{"read", "read FILE", "open a file as the program does", runRead};
//
// run receives the arguments after the subcommand's name and returns the
// process exit code; it reports errors on standard error itself.
#pragma once

#include <string>
#include <vector>

using SubcommandMain = int (*)(const std::vector<std::string>& arguments);

struct Subcommand {
  std::string name;
  std::string usage;    // e.g. "read FILE"
  std::string summary;  // one line for the help text
  SubcommandMain run;
};

// The table, in name order; filled before main runs.
const std::vector<Subcommand>& subcommands();

struct SubcommandRegistration {
  SubcommandRegistration(const char* name, const char* usage, const char* summary, SubcommandMain run);
};
