// Makes large allocations fail, as they fail when memory runs out. The
// program's operator new is replaced; while a FailingAllocations lives,
// every allocation of at least its size throws std::bad_alloc. Smaller
// allocations, and all of them outside such a scope, pass through to malloc.
#pragma once

#include <cstddef>

class FailingAllocations {
 public:
  explicit FailingAllocations(size_t atLeast);
  ~FailingAllocations();
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;

  // How many allocations failed so far in this scope.
  static size_t failures();
};
