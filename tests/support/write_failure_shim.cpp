#include "support/write_failure_shim.h"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace {
// Plain storage: the shim may run before and after every constructor. The
// file is known by its device and number, whatever name or link reaches it.
bool armed = false;
dev_t failingDevice = 0;
ino_t failingInode = 0;
long long allowedBytes = 0;
long long bytesWritten = 0;

bool isFailingFile(int descriptor) {
  struct stat status {};
  return armed && fstat(descriptor, &status) == 0 && status.st_dev == failingDevice && status.st_ino == failingInode;
}
}  // namespace

void failWritesOf(const std::string& path, long long allowed) {
  struct stat status {};
  armed = !path.empty() && stat(path.c_str(), &status) == 0;
  failingDevice = status.st_dev;
  failingInode = status.st_ino;
  allowedBytes = allowed;
  bytesWritten = 0;
}

extern "C" ssize_t write(int descriptor, const void* from, size_t count) {
  const auto realWrite = [&](size_t bytes) {
    return static_cast<ssize_t>(syscall(SYS_write, descriptor, from, bytes));
  };
  if (!isFailingFile(descriptor)) return realWrite(count);
  if (bytesWritten >= allowedBytes) {
    errno = EIO;
    return -1;
  }
  const auto left = static_cast<size_t>(allowedBytes - bytesWritten);
  const ssize_t done = realWrite(count < left ? count : left);
  if (done > 0) bytesWritten += done;
  return done;
}
