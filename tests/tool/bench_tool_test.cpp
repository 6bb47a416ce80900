// The headless tool quillset-bench, run as a separate program: what it
// refuses, and that it never writes output from a read that gave nothing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "table/file_test_helpers.h"

// POSIX leaves the declaration of this variable to the program that uses it.
extern char** environ;

namespace {
// The defaults are what a caller sees if the program could not be started: status -1, which none
// of the tests expects.
struct ToolRun {
  int status = -1;  // the exit status, or -1 when the program did not exit normally
  std::string output;
  std::string errors;
};

// Runs the tool with arguments; extraEnvironment entries ("NAME=value") are
// added to this process's environment.
ToolRun runTool(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnvironment = {}) {
  // Both streams go to files rather than pipes, so a tool that prints a lot cannot block on a full
  // pipe while this process waits for it to end.
  ScratchFolder streams;
  const std::string out = streams.file("out"), err = streams.file("err");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> argv = {QUILLSET_BENCH_TOOL};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  // The pointers lead into the strings of argv, so they are collected once that vector is
  // complete; a later insertion could move the strings. The array has to end with a null pointer.
  std::vector<char*> argvPointers;
  for (auto& argument : argv) argvPointers.push_back(argument.data());
  argvPointers.push_back(nullptr);
  // The extra entries come first, so a lookup that runs from the front finds them before an
  // inherited entry of the same name.
  std::vector<std::string> environment = extraEnvironment;
  for (char** entry = environ; *entry; ++entry) environment.push_back(*entry);
  std::vector<char*> environmentPointers;
  for (auto& entry : environment) environmentPointers.push_back(entry.data());
  environmentPointers.push_back(nullptr);
  pid_t child = -1;
  ToolRun run;
  // posix_spawn returns 0 on success and an error number otherwise. It takes the path as given and
  // does not search PATH.
  if (posix_spawn(&child, argvPointers[0], &actions, nullptr, argvPointers.data(), environmentPointers.data()) == 0) {
    int status = 0;
    // The streams are read after this wait, when the tool can add nothing more to them.
    waitpid(child, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  run.output = readWholeFile(out);
  run.errors = readWholeFile(err);
  return run;
}

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Each accented letter is a single byte followed by an ASCII letter, which is not valid UTF-8. The
// three lines are the "rows=3" expected further down.
const std::string kLatin1Table = "name;city\n\xC9mile;Besan\xE7on\nZo\xEB;Li\xE8ge\n";

TEST(BenchTool, RefusesAFileWhoseEncodingIsNotDetected) {
  // Guards against `csv IN IN` emptying a Latin-1 file: it was read as no
  // rows and saved over itself with exit status 0.
  ScratchFolder folder;
  const std::string in = folder.file("latin1.csv");
  writeWholeFile(in, kLatin1Table);
  const struct {
    const char* name;
    std::vector<std::string> arguments;
  } cases[] = {
      {"csv onto itself", {"csv", in, in}},
      {"csv to another file", {"csv", in, folder.file("out.csv")}},
      {"json", {"json", in, folder.file("out.json")}},
      {"sort", {"sort", in, folder.file("sorted.csv"), "--column", "0", "--kind", "text"}},
      {"read", {"read", in}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolRun run = runTool(c.arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("--encoding"), std::string::npos) << run.errors;
    EXPECT_EQ(readWholeFile(in), kLatin1Table);
    // The listing would also show a temporary file left behind. The cases share the folder, so a
    // leftover of one fails the following ones as well.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"latin1.csv"});
  }
}

TEST(BenchTool, ReadsAnUndetectedFileInTheNamedEncoding) {
  ScratchFolder folder;
  const std::string in = folder.file("latin1.csv");
  writeWholeFile(in, kLatin1Table);
  const ToolRun read = runTool({"read", in, "--encoding", "Latin-1"});
  EXPECT_EQ(read.status, 0) << read.errors;
  EXPECT_NE(read.output.find("encoding=Latin-1"), std::string::npos) << read.output;
  EXPECT_NE(read.output.find("rows=3"), std::string::npos) << read.output;
  // The file is saved over itself. The accented bytes mean the same letters in Latin-1 and
  // Win1252, so reading and writing under the second name must give back identical bytes.
  const ToolRun saved = runTool({"csv", in, in, "--encoding", "Win1252"});
  EXPECT_EQ(saved.status, 0) << saved.errors;
  EXPECT_EQ(readWholeFile(in), kLatin1Table);
}

TEST(BenchTool, WritesNothingFromAnEmptyRead) {
  ScratchFolder folder;
  const std::string empty = folder.file("empty.csv");
  writeWholeFile(empty, "");
  // The output exists beforehand, so the test can tell an untouched file from one that was emptied
  // or removed.
  const std::string out = folder.file("out.csv");
  writeWholeFile(out, "previous\n");
  const ToolRun run = runTool({"csv", empty, out});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.errors.find("no rows"), std::string::npos) << run.errors;
  EXPECT_EQ(readWholeFile(out), "previous\n");
}

TEST(BenchTool, ReportsAReadErrorAndWritesNothing) {
  // Guards against a read error (EIO) ending the tool: the file buffer's
  // exception went through the guess and the read uncaught.
  ScratchFolder folder;
  const std::string in = folder.file("big.csv");
  // Lines of 23 bytes are added until the file is just over 3 MiB.
  std::string text;
  while (text.size() < (size_t(3) << 20)) text += "alpha,beta,gamma,delta\n";
  writeWholeFile(in, text);
  const std::string out = folder.file("out.csv");
  // The two larger allowances exceed the size of the file. They run out only because the tool goes
  // over the file repeatedly and the bytes of those passes add up, so the number decides in which
  // pass the failure falls. A change in how often or how far the tool reads ahead calls for new
  // numbers.
  const struct {
    const char* name;
    long long allowedBytes;
  } cases[] = {
      {"while guessing", 1000},
      {"while testing the encoding", (4 << 20) + 1000},
      {"while reading", (7 << 20) + 1000},
  };
  for (const auto& c : cases) {
    for (const char* command : {"read", "csv"}) {
      SCOPED_TRACE(std::string(c.name) + ", " + command);
      std::vector<std::string> arguments = {command, in};
      if (std::string(command) == "csv") arguments.push_back(out);
      // LD_PRELOAD makes the dynamic loader load the shim ahead of the other libraries. The two
      // variables hand it the file and the number of bytes.
      const ToolRun run = runTool(arguments, {"LD_PRELOAD=" QUILLSET_READ_FAILURE_SHIM, "QUILLSET_FAIL_READS_OF=" + in,
                                              "QUILLSET_FAIL_READS_AFTER=" + std::to_string(c.allowedBytes)});
      EXPECT_EQ(run.status, 1) << run.errors;
      EXPECT_NE(run.errors.find("read error"), std::string::npos) << run.errors;
      EXPECT_FALSE(exists(out));
    }
  }
}
TEST(BenchTool, SaysHowManyCharactersTheEncodingLacks) {
  // Guards against characters that Latin 1 lacks turning into 0x7F without a word.
  ScratchFolder folder;
  const std::string in = folder.file("in.csv");
  // Two characters of three bytes and one of four: the message counts 3 characters, not 10 bytes,
  // and each becomes a single 7F. The input must be read as UTF-8 although the option names
  // Latin-1; read as Latin-1, each byte would be a character which that encoding has.
  writeWholeFile(in, "name,city\nLi,\xE6\x9D\x8E\xE9\x9B\xB7\nx,\xF0\x9F\x98\x80\n");
  const std::string out = folder.file("out.csv");
  const ToolRun run = runTool({"csv", in, out, "--encoding", "Latin-1"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors,
            "3 character(s) cannot be written in Latin 1 and would be written as the byte 7F (the first in row 2, "
            "column B).\n");
  EXPECT_EQ(readWholeFile(out), "name,city\nLi,\x7F\x7F\nx,\x7F\n");
  const ToolRun utf8 = runTool({"csv", in, out});
  EXPECT_EQ(utf8.status, 0) << utf8.errors;
  EXPECT_EQ(utf8.errors, "");
}

// Opening a pipe for writing waits until somebody reads from it. The tool therefore has to look at
// the kind of file first, or runTool would not come back from its wait.
TEST(BenchTool, RefusesToSaveOntoAPipe) {
  // Guards against `csv IN PIPE` waiting for ever for a reader.
  ScratchFolder folder;
  const std::string in = folder.file("in.csv");
  writeWholeFile(in, "a,b\n1,2\n");
  const std::string pipe = folder.file("pipe");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  const ToolRun run = runTool({"csv", in, pipe});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors, "quillset-bench csv: " + pipe + " is not a regular file\n");
}
}  // namespace
