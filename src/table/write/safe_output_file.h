// An output file that never destroys the file it replaces. The bytes go to a
// new file beside the target, which takes the target's place only once every
// byte is written and on disk; any failure leaves the target as it was.
// Where that rename would lose something of the old file (a second link, an
// owner or group, extended attributes, a folder that takes no new file), the
// complete new file is copied into the old one in place instead.
#pragma once

#include <string>
#include <string_view>

#include "text/platform_files.h"

// Why an output failed, for the message the user gets.
enum class OutputProblem {
  kNone,
  kNotRegularFile,  // a folder, a pipe or a socket: never opened
  kLinkLoop,        // symbolic links that loop
  kCouldNotWrite,   // anything else; the old file is as it was
  kNewContentKept,  // the copy into the old file failed part-way; see keptPath
};

struct OutputReport {
  OutputProblem problem = OutputProblem::kNone;
  std::string keptPath;  // where the complete new content is, for kNewContentKept
};

// The problem that rules path out as an output before anything is opened:
// kNotRegularFile, kLinkLoop or kNone (devices such as /dev/null are fine).
OutputProblem outputTargetProblem(const std::string& path);

class SafeOutputFile {
 public:
  // When sink is given, every failure's report is copied there as well.
  explicit SafeOutputFile(OutputReport* sink = nullptr) : sink_(sink) {}
  // Discards the output unless commit succeeded.
  ~SafeOutputFile();
  SafeOutputFile(const SafeOutputFile&) = delete;
  SafeOutputFile& operator=(const SafeOutputFile&) = delete;

  // Starts the output for path. A symbolic link is written through: the file
  // it names is replaced and the link stays. A path that names a device is
  // written into directly. False when no output can be started: path names
  // a folder, a pipe, a socket or a loop of links, a file that this process
  // may not write, or a place where no file can be made. Temporary files
  // that earlier, killed writes of the same target left are removed first.
  bool open(const std::string& path);

  // Buffers bytes; a failed write is remembered and makes commit fail.
  void append(std::string_view bytes);
  void append(char byte) { append(std::string_view(&byte, 1)); }
  bool failed() const { return failed_; }

  // Writes what is buffered, flushes it to disk and puts the content in the
  // target's place with the target's permission bits, owner and attributes.
  // True only when every step succeeded; otherwise the new file is removed
  // and the target is left untouched, except when the copy into the target
  // failed part-way: the new file is then kept (report().keptPath).
  bool commit();

  const OutputReport& report() const { return report_; }

 private:
  void flushBuffer();
  void discard();
  bool fail(OutputProblem problem);
  bool copyIntoTarget();

  FileHandle file_ = kNoFile;
  std::string target_;
  std::string temporary_;  // empty when writing straight into the target
  std::string buffer_;
  bool failed_ = false;
  bool copyInPlace_ = false;  // the new file is copied into the target, not renamed
  OutputReport report_;
  OutputReport* sink_;
};
