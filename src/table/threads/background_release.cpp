#include "table/threads/background_release.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "text/platform.h"

namespace {
class Releaser {
 public:
  void hand(std::unique_ptr<BackgroundGarbage> garbage) {
    std::unique_lock<std::mutex> hold(lock_);
    if (!started_ && !start()) {
      hold.unlock();
      garbage.reset();
      return;
    }
    queue_.push_back(std::move(garbage));
    ++handed_;
    changed_.notify_all();
  }

  void waitUntilEmpty() {
    std::unique_lock<std::mutex> hold(lock_);
    const unsigned long long target = handed_;
    changed_.wait(hold, [&] { return released_ >= target; });
  }

 private:
  bool start() {
    try {
      std::thread(&Releaser::run, this).detach();
      started_ = true;
    } catch (...) {
      return false;
    }
    return true;
  }

  void run() {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
      changed_.wait(hold, [&] { return !queue_.empty(); });
      std::unique_ptr<BackgroundGarbage> next = std::move(queue_.front());
      queue_.pop_front();
      hold.unlock();
      next.reset();
      hold.lock();
      if (queue_.empty()) {
        // The freed memory goes back to the system once the queue is done,
        // before waiters hear of it.
        hold.unlock();
        releaseFreedMemory();
        hold.lock();
      }
      ++released_;
      changed_.notify_all();
    }
  }

  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<std::unique_ptr<BackgroundGarbage>> queue_;
  unsigned long long handed_ = 0;
  unsigned long long released_ = 0;
  bool started_ = false;
};

// Never destroyed: the detached thread may still use it while the process ends.
Releaser& releaser() {
  static Releaser* const instance = new Releaser;
  return *instance;
}
}  // namespace

void releaseInBackground(std::unique_ptr<BackgroundGarbage> garbage) noexcept {
  try {
    releaser().hand(std::move(garbage));
  } catch (...) {
    // Locking failed: destroy it here rather than lose it.
  }
}

void waitForBackgroundRelease() { releaser().waitUntilEmpty(); }
