// POSIX back end of the file services for safe output.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "text/platform.h"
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

// readlink adds no terminating null and cuts a long target without reporting it, so a result that
// fills the buffer counts as possibly cut and is read again at double the size: 256, 512 and so
// on.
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
  // At least one path could not be examined, so names are compared instead; if resolving fails,
  // only identical spellings count as the same file.
  std::error_code error;
  const std::filesystem::path resolvedA = std::filesystem::weakly_canonical(a, error);
  if (error) return a == b;
  const std::filesystem::path resolvedB = std::filesystem::weakly_canonical(b, error);
  if (error) return a == b;
  return resolvedA == resolvedB;
}

FileKind fileKind(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return errno == ELOOP ? FileKind::kLinkLoop : FileKind::kMissing;
  if (S_ISREG(status.st_mode)) return FileKind::kRegular;
  if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) return FileKind::kDevice;
  return FileKind::kOther;
}

std::string resolveLinks(const std::string& path) {
  std::string current = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat status {};
    // lstat looks at the link itself where stat would follow it; a name that does not exist yet
    // ends the walk and is the answer.
    if (lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return current;
    std::string target;
    if (!readLink(current, target) || target.empty()) return path;
    // A relative target counts from the link's own folder: "out/a" pointing to "b.txt" becomes
    // "out/b.txt".
    current = target[0] == '/' ? target : folderPrefix(current) + target;
  }
  return path;
}

namespace {
const char* const kTemporaryMark = ".saving-";
const char* const kKeptMark = ".unsaved-";
constexpr size_t kUniqueSuffix = 6;  // the XXXXXX of mkostemp
constexpr int kCreateAttempts = 8;
constexpr size_t kCopyBufferBytes = size_t(1) << 20;

std::string temporaryStem(const std::string& target) {
  std::string stem = baseName(target);
  if (stem.size() > kMaxTempNameStem) stem.resize(kMaxTempNameStem);
  return "." + stem + kTemporaryMark;
}

// Beside the preference files, which live in $HOME/.fltk/<vendor>/; made
// when create is set, else "" when it does not exist.
std::string programFolder(bool create) {
  const std::string home = homeDirectory();
  if (home.empty()) return "";
  std::string folder = home;
  for (const char* part : {"/.fltk", "/org.quillset", "/saving"}) {
    folder += part;
    if (create && mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return "";
  }
  struct stat status {};
  return stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) ? folder + "/" : "";
}

bool sameInode(int file, const std::string& path) {
  struct stat opened {};
  struct stat named {};
  return fstat(file, &opened) == 0 && lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

// The lock is taken after the file exists: a cleanup may find the file
// unlocked in between and remove it, so the name is checked once locked.
FileHandle createLockedFile(const std::string& folder, const std::string& target, std::string& createdPath) {
  const std::string pattern = folder + temporaryStem(target) + "XXXXXX";
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int file = mkostemp(name.data(), O_CLOEXEC);
    if (file < 0) return kNoFile;
    if (flock(file, LOCK_EX | LOCK_NB) == 0 && sameInode(file, name.data())) {
      createdPath.assign(name.data());
      return file;
    }
    close(file);
  }
  return kNoFile;
}

void removeUnheldIn(const std::string& folder, const std::string& stem) {
  DIR* listing = opendir(folder.empty() ? "." : folder.c_str());
  if (!listing) return;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name.size() != stem.size() + kUniqueSuffix || name.compare(0, stem.size(), stem) != 0) continue;
    const std::string path = folder + name;
    const int file = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) continue;
    struct stat status {};
    if (fstat(file, &status) == 0 && S_ISREG(status.st_mode) && flock(file, LOCK_EX | LOCK_NB) == 0 &&
        sameInode(file, path)) {
      unlink(path.c_str());
    }
    close(file);
  }
  closedir(listing);
}

// False when an attribute of path cannot be read or given to file; a
// file system without extended attributes has none to lose.
bool copyExtendedAttributes(const std::string& path, int file) {
  ssize_t size = listxattr(path.c_str(), nullptr, 0);
  if (size < 0) return errno == ENOTSUP;
  std::vector<char> names(static_cast<size_t>(size) + 1);
  size = listxattr(path.c_str(), names.data(), names.size());
  if (size < 0) return false;
  std::vector<char> value;
  for (const char* name = names.data(); name < names.data() + size; name += std::strlen(name) + 1) {
    const ssize_t length = getxattr(path.c_str(), name, nullptr, 0);
    if (length < 0) return false;
    value.resize(static_cast<size_t>(length) + 1);
    const ssize_t got = getxattr(path.c_str(), name, value.data(), value.size());
    if (got < 0 || fsetxattr(file, name, value.data(), static_cast<size_t>(got), 0) != 0) return false;
  }
  return true;
}

void syncFolderOf(const std::string& path) {
  const std::string folder = folderPrefix(path);
  const int handle = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0) return;
  // Some file systems cannot flush a folder; the rename itself stands.
  fsync(handle);
  close(handle);
}
}  // namespace

FileHandle createFileBeside(const std::string& target, std::string& createdPath) {
  return createLockedFile(folderPrefix(target), target, createdPath);
}

FileHandle createFileInProgramFolder(const std::string& target, std::string& createdPath) {
  const std::string folder = programFolder(true);
  return folder.empty() ? kNoFile : createLockedFile(folder, target, createdPath);
}

void removeAbandonedTemporaries(const std::string& target) {
  const std::string stem = temporaryStem(target);
  removeUnheldIn(folderPrefix(target), stem);
  const std::string own = programFolder(false);
  if (!own.empty()) removeUnheldIn(own, stem);
}

bool mayWriteFile(const std::string& path) { return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0; }

FileHandle openForWriting(const std::string& path) {
  const int file = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (file < 0) return kNoFile;
  struct stat status {};
  const bool device = fstat(file, &status) == 0 && (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode));
  const int flags = fcntl(file, F_GETFL);
  if (!device || flags < 0 || fcntl(file, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(file);
    return kNoFile;
  }
  return file;
}

// write may accept only part of the data, so the loop advances by what was taken: of 10 bytes, 4
// may go first, then 6. Size 0 succeeds without a call.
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

AdoptedAttributes adoptFileAttributes(FileHandle file, const std::string& modelPath) {
  struct stat model {};
  if (stat(modelPath.c_str(), &model) != 0) {
    const mode_t mask = umask(0);
    umask(mask);
    return fchmod(file, 0666 & ~mask) == 0 ? AdoptedAttributes::kAll : AdoptedAttributes::kFailed;
  }
  // An ordinary user may not give a file away; what the owner and group
  // are afterwards tells whether the new file can stand in for the old.
  if (fchown(file, model.st_uid, model.st_gid) != 0) {
  }
  struct stat made {};
  bool all =
      model.st_nlink <= 1 && fstat(file, &made) == 0 && made.st_uid == model.st_uid && made.st_gid == model.st_gid;
  // The mode goes after the owner, whose change can clear set-id bits, and
  // before the attributes, since an access list sets the group bits itself.
  if (fchmod(file, model.st_mode & 07777) != 0) return AdoptedAttributes::kFailed;
  if (!copyExtendedAttributes(modelPath, file)) all = false;
  return all ? AdoptedAttributes::kAll : AdoptedAttributes::kNotAll;
}

bool syncFile(FileHandle file) { return fsync(file) == 0; }

bool closeFile(FileHandle file, bool sync) {
  bool ok = true;
  if (sync && fsync(file) != 0) ok = false;
  // Runs even after a failed fsync, so the descriptor is not leaked.
  if (close(file) != 0) ok = false;
  return ok;
}

bool replaceFile(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) != 0) return false;
  syncFolderOf(to);
  return true;
}

bool keepTemporary(const std::string& temporary, std::string& keptPath) {
  const std::string name = baseName(temporary);
  const size_t mark = name.rfind(kTemporaryMark);
  if (mark == std::string::npos || name.size() < 2) return false;
  // Without the leading dot: the user is told of this file and should see it.
  const std::string kept =
      folderPrefix(temporary) + name.substr(1, mark - 1) + kKeptMark + name.substr(mark + std::strlen(kTemporaryMark));
  if (std::rename(temporary.c_str(), kept.c_str()) != 0) return false;
  syncFolderOf(kept);
  keptPath = kept;
  return true;
}

bool copyIntoFile(FileHandle from, const std::string& to) {
  const int out = open(to.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (out < 0) return false;
  struct stat status {};
  bool ok = fstat(out, &status) == 0 && S_ISREG(status.st_mode) && lseek(from, 0, SEEK_SET) == 0;
  std::vector<char> buffer(ok ? kCopyBufferBytes : 0);
  off_t copied = 0;
  while (ok) {
    const ssize_t got = read(from, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    ok = writeToFile(out, buffer.data(), static_cast<size_t>(got));
    copied += got;
  }
  ok = ok && ftruncate(out, copied) == 0 && fsync(out) == 0;
  return close(out) == 0 && ok;
}

void removeFile(const std::string& path) { unlink(path.c_str()); }
