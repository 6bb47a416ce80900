// Whether the memory a read is about to take is there. The kernel promises
// memory it does not have, so running out shows as the process being ended,
// never as a failed allocation: a read asks the system first and ends with
// "not enough memory" instead.
#pragma once

#include <cstddef>
#include <cstdint>

// True unless the system reports less memory available than bytes (true
// when it cannot tell).
bool memoryFits(size_t bytes);

// Bytes available, or -1 when unknown. Tests replace the system's answer;
// nullptr restores it.
using AvailableMemoryProbe = int64_t (*)();
void setAvailableMemoryProbe(AvailableMemoryProbe probe);
