/*
 * Sends the program's operator new through one size check against a shared atomic threshold, which
 * a FailingAllocations sets and its destructor lifts again.
 */
#include "support/allocation_failure.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
constexpr size_t kNever = static_cast<size_t>(-1);
std::atomic<size_t> failingSize{kNever};
std::atomic<size_t> failedCount{0};

void* allocate(size_t size) {
  if (size >= failingSize.load(std::memory_order_relaxed)) {
    failedCount.fetch_add(1, std::memory_order_relaxed);
    throw std::bad_alloc();
  }
  // malloc(0) may return null, which would look like a failure here, while operator new owes even
  // an empty request a real address.
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
}  // namespace

FailingAllocations::FailingAllocations(size_t atLeast) {
  // The count restarts before the threshold applies, so no failure of this scope is lost.
  failedCount = 0;
  failingSize = atLeast;
}
FailingAllocations::~FailingAllocations() { failingSize = kNever; }
size_t FailingAllocations::failures() { return failedCount; }

void* operator new(size_t size) { return allocate(size); }
void* operator new[](size_t size) { return allocate(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t) noexcept { std::free(block); }
