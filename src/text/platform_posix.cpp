// POSIX back end of the platform services. The program was born on Windows,
// where the profile folder comes from USERPROFILE; elsewhere HOME stands in.
#include <sys/stat.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

void configureHeapRelease() {
#if defined(__GLIBC__)
  // Fixed thresholds: blocks from 1.5 MiB on (the row store's blocks of
  // rows, large rows) are mapped on their own and unmapped when freed (the
  // arenas of other threads never give back their tops otherwise), smaller
  // ones keep coming from the arenas (mapping the pieces of a read would slow
  // the reader's workers down), and an arena whose free top passes 1 MiB
  // gives it back.
  mallopt(M_MMAP_THRESHOLD, 1536 << 10);
  mallopt(M_TRIM_THRESHOLD, 1 << 20);
#endif
}

void releaseFreedMemory() {
#if defined(__GLIBC__)
  // glibc keeps freed pages inside its arenas (and, once a large block was
  // freed, serves large blocks from them too): trimming gives them back.
  malloc_trim(0);
#endif
}

int64_t availableMemory() {
  std::FILE* info = std::fopen("/proc/meminfo", "r");
  if (!info) return -1;
  int64_t bytes = -1;
  char line[256];
  while (std::fgets(line, sizeof line, info)) {
    long long kibibytes = 0;
    if (std::strncmp(line, "MemAvailable:", 13) == 0 && std::sscanf(line + 13, "%lld", &kibibytes) == 1) {
      bytes = static_cast<int64_t>(kibibytes) * 1024;
      break;
    }
  }
  std::fclose(info);
  return bytes;
}
