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
// Hands memory that the heap keeps after frees back to the system: the
// freed rows of a closed table would otherwise stay with the process. It
// walks the whole heap, so it runs on a worker, never on the interface
// thread. Nothing where the heap offers no such call.
void releaseFreedMemory();
// Memory the system reports available to new allocations without swapping
// (Linux: MemAvailable), in bytes; -1 when it cannot tell.
int64_t availableMemory();
