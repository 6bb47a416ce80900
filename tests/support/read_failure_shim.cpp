/*
 * Puts its own read() in front of the system call and checks each descriptor against one armed
 * path, found through the descriptor's link under /proc. The bytes read are counted over all
 * descriptors of that file together.
 */
#include "support/read_failure_shim.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// Plain storage: the shim may run before and after every constructor.
char failingPath[4096];
long long allowedBytes = 0;
long long bytesRead = 0;

bool isFailingFile(int descriptor) {
  if (failingPath[0] == '\0') return false;
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
  char target[sizeof failingPath];
  const ssize_t length = readlink(link, target, sizeof target - 1);
  if (length <= 0) return false;
  target[length] = '\0';
  return std::strcmp(target, failingPath) == 0;
}

// Asks the kernel directly, because calling read() here would enter the replacement again.
ssize_t realRead(int descriptor, void* into, size_t count) {
  return static_cast<ssize_t>(syscall(SYS_read, descriptor, into, count));
}

__attribute__((constructor)) void armFromEnvironment() {
  const char* path = std::getenv("QUILLSET_FAIL_READS_OF");
  const char* after = std::getenv("QUILLSET_FAIL_READS_AFTER");
  if (path && after) failReadsOf(path, std::atoll(after));
}
}  // namespace

void failReadsOf(const std::string& path, long long allowed) {
  failingPath[0] = '\0';
  if (path.size() >= sizeof failingPath) return;
  // The descriptors' links name the file by its full path.
  char* full = realpath(path.c_str(), nullptr);
  // A path that cannot be resolved is kept as given; the empty path ends here too and leaves the
  // shim disarmed.
  std::strcpy(failingPath, full ? full : path.c_str());
  std::free(full);
  allowedBytes = allowed;
  bytesRead = 0;
}

extern "C" ssize_t read(int descriptor, void* into, size_t count) {
  if (!isFailingFile(descriptor)) return realRead(descriptor, into, count);
  if (bytesRead >= allowedBytes) {
    errno = EIO;
    return -1;
  }
  const auto left = static_cast<size_t>(allowedBytes - bytesRead);
  // A read is cut to what is left: with 10 bytes allowed and 8 read, a request for 100 gets at
  // most 2, and the next one fails.
  const ssize_t got = realRead(descriptor, into, count < left ? count : left);
  if (got > 0) bytesRead += got;
  return got;
}
