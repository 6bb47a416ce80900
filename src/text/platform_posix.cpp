// POSIX back end of the platform services. The program was born on Windows,
// where the profile folder comes from USERPROFILE; elsewhere HOME stands in.
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>

#include "text/platform.h"

int64_t fileSize(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return -1;
  return static_cast<int64_t>(status.st_size);
}

std::string homeDirectory() {
  if (const char* profile = std::getenv("USERPROFILE")) return profile;
  if (const char* home = std::getenv("HOME")) return home;
  return "";
}

int64_t clockStamp() {
  // 100-ns ticks whatever the period of system_clock.
  using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;
  const auto ticks = std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch());
  return ticks.count() / 1000000;
}
