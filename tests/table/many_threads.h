// Forces the parallel paths on small inputs for the length of a scope.
#pragma once

#include <cstddef>

#include "table/threads/worker_threads.h"

class ManyThreads {
 public:
  // threads workers; every parallel path taken from smallestWork items on.
  explicit ManyThreads(int threads, size_t smallestWork = 16) {
    setWorkerThreads(threads);
    setSmallestParallelWork(smallestWork);
  }
  ~ManyThreads() {
    setWorkerThreads(0);
    setSmallestParallelWork(0);
  }
  ManyThreads(const ManyThreads&) = delete;
  ManyThreads& operator=(const ManyThreads&) = delete;
};

// The one-thread paths for the length of a scope.
class OneThread {
 public:
  OneThread() { setWorkerThreads(1); }
  ~OneThread() { setWorkerThreads(0); }
  OneThread(const OneThread&) = delete;
  OneThread& operator=(const OneThread&) = delete;
};
