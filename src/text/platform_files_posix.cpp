// POSIX back end of the file services for safe output.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "text/platform_files.h"

namespace {
constexpr int kMaxLinkHops = 40;          // as the kernel's own limit
constexpr size_t kMaxTempNameStem = 100;  // keeps the temporary name short of NAME_MAX

// The folder part of path with its trailing "/", or "" for a bare name.
std::string folderPrefix(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string baseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool readLink(const std::string& path, std::string& target) {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t length = readlink(path.c_str(), buffer.data(), buffer.size());
    if (length < 0) return false;
    if (static_cast<size_t>(length) < buffer.size()) {
      target.assign(buffer.data(), static_cast<size_t>(length));
      return true;
    }
    buffer.resize(buffer.size() * 2);
  }
}
}  // namespace

bool sameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  if (stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0) {
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  }
  std::error_code error;
  const std::filesystem::path resolvedA = std::filesystem::weakly_canonical(a, error);
  if (error) return a == b;
  const std::filesystem::path resolvedB = std::filesystem::weakly_canonical(b, error);
  if (error) return a == b;
  return resolvedA == resolvedB;
}

FileKind fileKind(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return FileKind::kMissing;
  return S_ISREG(status.st_mode) ? FileKind::kRegular : FileKind::kOther;
}

std::string resolveLinks(const std::string& path) {
  std::string current = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat status {};
    if (lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return current;
    std::string target;
    if (!readLink(current, target) || target.empty()) return path;
    current = target[0] == '/' ? target : folderPrefix(current) + target;
  }
  return path;
}

FileHandle createFileBeside(const std::string& target, std::string& createdPath) {
  std::string stem = baseName(target);
  if (stem.size() > kMaxTempNameStem) stem.resize(kMaxTempNameStem);
  std::string pattern = folderPrefix(target) + "." + stem + ".saving-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int file = mkostemp(name.data(), O_CLOEXEC);
  if (file < 0) return kNoFile;
  createdPath.assign(name.data());
  return file;
}

bool mayWriteFile(const std::string& path) { return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0; }

FileHandle openForWriting(const std::string& path) {
  const int file = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  return file < 0 ? kNoFile : file;
}

bool writeToFile(FileHandle file, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = write(file, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool adoptFileMode(FileHandle file, const std::string& modelPath) {
  struct stat status {};
  if (stat(modelPath.c_str(), &status) != 0) {
    const mode_t mask = umask(0);
    umask(mask);
    return fchmod(file, 0666 & ~mask) == 0;
  }
  // Keep the owner when we may (root saving someone else's file); the mode
  // goes last because a change of owner can clear set-id bits.
  if (fchown(file, status.st_uid, status.st_gid) != 0) {
    // Not permitted for an ordinary user; the file stays the writer's own.
  }
  return fchmod(file, status.st_mode & 07777) == 0;
}

bool closeFile(FileHandle file, bool sync) {
  bool ok = true;
  if (sync && fsync(file) != 0) ok = false;
  if (close(file) != 0) ok = false;
  return ok;
}

bool replaceFile(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

void removeFile(const std::string& path) { unlink(path.c_str()); }
