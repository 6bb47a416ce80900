// Helpers of the file tests: a temporary folder, whole-file reads and
// writes, a file size limit that makes writes fail, and a log of the
// writers' progress texts.
#pragma once

#include <dirent.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// A temporary folder, removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder() {
    char pattern[] = "/tmp/quillset-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    path_ = made ? made : "";
  }
  ~ScratchFolder() { removeTree(path_); }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

  // Names in the folder, "." and ".." left out.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    if (DIR* folder = opendir(path_.c_str())) {
      while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") found.push_back(name);
      }
      closedir(folder);
    }
    return found;
  }

 private:
  static void removeTree(const std::string& path) {
    if (path.empty()) return;
    struct stat status {};
    if (lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
      if (DIR* folder = opendir(path.c_str())) {
        std::vector<std::string> children;
        while (const dirent* entry = readdir(folder)) {
          const std::string name = entry->d_name;
          if (name != "." && name != "..") children.push_back(path + "/" + name);
        }
        closedir(folder);
        for (const auto& child : children) removeTree(child);
      }
      rmdir(path.c_str());
    } else {
      unlink(path.c_str());
    }
  }

  std::string path_;
};

inline std::string readWholeFile(const std::string& path) {
  std::ifstream input(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << input.rdbuf();
  return bytes.str();
}

inline void writeWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream output(path, std::ios::binary | std::ios::trunc);
  output << bytes;
}

inline int fileModeBits(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 ? static_cast<int>(status.st_mode & 07777) : -1;
}

// Collects the progress texts a writer reports; record is its callback,
// the log its data.
struct ProgressLog {
  std::vector<std::string> texts;
  static void record(const char* text, void* data) { static_cast<ProgressLog*>(data)->texts.push_back(text); }
};

// Makes writes past maxBytes fail with EFBIG, as on a full or quota-bound
// disk, for the lifetime of the object. Root cannot bypass it.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t maxBytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = maxBytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previousHandler_)(int) = nullptr;
};
