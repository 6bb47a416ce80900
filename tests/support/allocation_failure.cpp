/*
 * Replaces the program's global operator new and delete so that a test can make large allocations
 * fail on purpose. While a FailingAllocations object is in force, requests of at least its size
 * throw std::bad_alloc, or return nullptr in the nothrow forms, and are counted. Threshold and
 * count are shared by all threads, so work on another thread fails too. The destructor switches
 * failing off altogether instead of restoring an earlier threshold, so the end of an inner object
 * also ends the effect of an outer one.
 */
#include "support/allocation_failure.h"

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// The largest size_t serves as "off", since any smaller request stays below it.
constexpr size_t kNever = static_cast<size_t>(-1);
std::atomic<size_t> failingSize{kNever};
std::atomic<size_t> failedCount{0};

bool mustFail(size_t size) {
  // Relaxed order is enough, as no other data is published through these two values.
  if (size < failingSize.load(std::memory_order_relaxed)) return false;
  failedCount.fetch_add(1, std::memory_order_relaxed);
  return true;
}

void* allocate(size_t size) {
  if (mustFail(size)) throw std::bad_alloc();
  // malloc may return null for 0 bytes, which would look like a failure, while operator new has to
  // return a real pointer.
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}

void* allocateAligned(size_t size, std::align_val_t alignment) {
  if (mustFail(size)) throw std::bad_alloc();
  // posix_memalign rejects alignments below the size of a pointer, so 4 becomes 8 on a 64-bit
  // system.
  const size_t align = std::max(static_cast<size_t>(alignment), sizeof(void*));
  void* block = nullptr;
  if (posix_memalign(&block, align, size == 0 ? 1 : size) == 0) return block;
  throw std::bad_alloc();
}

// The nothrow forms fail the same way, only with nullptr (std::stable_sort
// asks for its buffer through them).
template <class Allocate>
void* orNull(Allocate allocateBlock) noexcept {
  try {
    return allocateBlock();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
}  // namespace

FailingAllocations::FailingAllocations(size_t atLeast) {
  // Reset before the threshold is set, so that no new failure is lost from the count.
  failedCount = 0;
  failingSize = atLeast;
}
FailingAllocations::~FailingAllocations() { failingSize = kNever; }
size_t FailingAllocations::failures() { return failedCount; }

// Every form is replaced, so that no block from malloc reaches the runtime's
// own delete (AddressSanitizer reports that as a mismatch).
void* operator new(size_t size) { return allocate(size); }
void* operator new[](size_t size) { return allocate(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  return orNull([size] { return allocate(size); });
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  return orNull([size] { return allocate(size); });
}
void* operator new(size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }
void* operator new[](size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return orNull([size, alignment] { return allocateAligned(size, alignment); });
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return orNull([size, alignment] { return allocateAligned(size, alignment); });
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
// Blocks from posix_memalign are released with free too, so the aligned forms need nothing
// special.
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { std::free(block); }
