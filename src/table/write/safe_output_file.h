// An output file that never destroys the file it replaces. The bytes go to a
// new file beside the target, which takes the target's place only once every
// byte is written and on disk; any failure leaves the target as it was.
#pragma once

#include <string>
#include <string_view>

#include "text/platform_files.h"

class SafeOutputFile {
 public:
  SafeOutputFile() = default;
  // Discards the output unless commit succeeded.
  ~SafeOutputFile();
  SafeOutputFile(const SafeOutputFile&) = delete;
  SafeOutputFile& operator=(const SafeOutputFile&) = delete;

  // Starts the output for path. A symbolic link is written through: the file
  // it names is replaced and the link stays. A path that names a device or a
  // pipe is written into directly. False when no output can be started, and
  // when path names a file that this process may not write.
  bool open(const std::string& path);

  // Buffers bytes; a failed write is remembered and makes commit fail.
  void append(std::string_view bytes);
  void append(char byte) { append(std::string_view(&byte, 1)); }
  bool failed() const { return failed_; }

  // Writes what is buffered, flushes it to disk and puts the file in the
  // target's place with the target's permission bits. True only when every
  // step succeeded; otherwise the new file is removed and the target is left
  // untouched.
  bool commit();

 private:
  void flushBuffer();
  void discard();

  FileHandle file_ = kNoFile;
  std::string target_;
  std::string temporary_;  // empty when writing straight into the target
  std::string buffer_;
  bool failed_ = false;
};
