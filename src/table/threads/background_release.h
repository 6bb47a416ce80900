// Destroys what takes long to destroy (the rows of a large table) on a
// worker thread, so that closing a window or replacing a table does not
// wait for it. The thread lives as long as the process; the end of the
// process does not wait for it either. Once it has destroyed everything
// handed over, it hands the freed memory back to the system.
#pragma once

#include <memory>
#include <utility>

class BackgroundGarbage {
 public:
  virtual ~BackgroundGarbage() = default;
};

// Takes ownership of garbage and destroys it on the worker, in the order
// handed over. Where no thread can be started it is destroyed at once.
void releaseInBackground(std::unique_ptr<BackgroundGarbage> garbage) noexcept;

template <class T>
void destroyInBackground(T&& value) noexcept {
  struct Held : BackgroundGarbage {
    explicit Held(T&& v) : value(std::move(v)) {}
    T value;
  };
  std::unique_ptr<BackgroundGarbage> garbage;
  try {
    garbage = std::make_unique<Held>(std::move(value));
  } catch (...) {
    return;  // no memory for the wrapper: value is destroyed here, by the caller
  }
  releaseInBackground(std::move(garbage));
}

// Waits until everything handed over so far is destroyed (tests, benchmarks).
void waitForBackgroundRelease();
