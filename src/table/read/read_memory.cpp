/*
 * Compares a wanted byte count with what the installed probe, or else the system, reports as
 * available.
 */
#include "table/read/read_memory.h"

#include <atomic>

#include "text/platform.h"

namespace {
std::atomic<AvailableMemoryProbe> installedProbe{nullptr};
}  // namespace

void setAvailableMemoryProbe(AvailableMemoryProbe probe) { installedProbe.store(probe); }

bool memoryFits(size_t bytes) {
  // Loaded once, so the null test and the call use the same pointer.
  const AvailableMemoryProbe probe = installedProbe.load();
  const int64_t available = probe ? probe() : availableMemory();
  return available < 0 || static_cast<uint64_t>(available) >= bytes;
}
