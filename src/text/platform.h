// The few operating-system services the program needs, one file per platform.
#pragma once

#include <cstdint>
#include <string>

// Size of a file in bytes (64-bit), -1 when it cannot be had.
int64_t fileSize(const std::string& path);
// USERPROFILE, or HOME where USERPROFILE is unset; "" when neither is set.
std::string homeDirectory();
// System clock in 100-ns ticks since 1970-01-01 UTC, divided by 1000000.
int64_t clockStamp();
// Sets the heap up so that memory freed in large amounts can go back to the
// system: glibc otherwise raises its thresholds after the first large free
// (later large blocks then come from its arenas), and malloc_trim never
// trims the tops of the arenas of other threads, where the reader's workers
// make rows. Called once, at start, by the program and the tools that
// measure it.
void configureHeapRelease();
// Hands memory that the heap keeps after frees back to the system: the
// freed rows of a closed table would otherwise stay with the process. It
// walks the whole heap, so it runs on a worker, never on the interface
// thread. Nothing where the heap offers no such call.
void releaseFreedMemory();
// Memory the system reports available to new allocations without swapping
// (Linux: MemAvailable), in bytes; -1 when it cannot tell.
int64_t availableMemory();
