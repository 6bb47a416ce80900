/*
 * Runs numbered tasks on threads started for each call, while the calling thread passes on their
 * completion in index order. Workers draw indices from one counter under a lock and flag each task
 * that ends; the caller waits for the flag of the next index in line, calls done for it and runs
 * duty between waits.
 */
#include "table/worker_threads.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {
std::atomic<int> forcedThreads{0};
std::atomic<size_t> smallestWork{0};

int machineThreads() {
  // hardware_concurrency may return 0 when the count is unknown; that becomes one thread.
  static const int count = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  return count;
}

// The state that the workers of one runTasksInOrder share with the caller.
struct TaskBoard {
  std::mutex lock;
  std::condition_variable changed;
  std::vector<char> ended;
  size_t next = 0;      // first task not yet taken
  size_t reported = 0;  // tasks handed to done so far
};
}  // namespace

int workerThreads() {
  const int forced = forcedThreads.load();
  return forced > 0 ? forced : machineThreads();
}

void setWorkerThreads(int count) { forcedThreads.store(std::max(0, count)); }

size_t workPerTask(size_t perThread) {
  const size_t smallest = smallestWork.load();
  return smallest > 0 ? std::min(perThread, smallest) : perThread;
}

bool worthThreads(size_t items, size_t perThread) {
  // Two full shares are the least worth splitting: with perThread 1000, 1999 items stay on one
  // thread.
  return workerThreads() > 1 && items >= 2 * workPerTask(perThread);
}

void setSmallestParallelWork(size_t items) { smallestWork.store(items); }

void runTasks(size_t count, const std::function<void(size_t)>& task, const std::function<void()>& duty) {
  runTasksInOrder(count, task, [](size_t) {}, duty);
}

void runTasksInOrder(size_t count, const std::function<void(size_t)>& task, const std::function<void(size_t)>& done,
                     const std::function<void()>& duty, size_t ahead) {
  if (count == 0) return;
  TaskBoard board;
  board.ended.assign(count, 0);
  auto work = [&] {
    for (;;) {
      size_t mine;
      {
        std::unique_lock<std::mutex> hold(board.lock);
        // With ahead 2 and 3 tasks reported, task 4 may start but task 5 waits. The test for count
        // lets waiting workers leave once the last task is taken.
        if (ahead > 0) board.changed.wait(hold, [&] { return board.next == count || board.next < board.reported + ahead; });
        if (board.next == count) return;
        mine = board.next++;
      }
      task(mine);
      {
        std::lock_guard<std::mutex> hold(board.lock);
        board.ended[mine] = 1;
      }
      board.changed.notify_all();
    }
  };
  const size_t threads = std::min(count, static_cast<size_t>(workerThreads()));
  std::vector<std::thread> workers;
  workers.reserve(threads);
  for (size_t i = 0; i < threads; ++i) workers.emplace_back(work);
  size_t reported = 0;
  auto slice = std::chrono::steady_clock::now() + kWaitSlice;
  while (reported < count) {
    bool ready;
    {
      std::unique_lock<std::mutex> hold(board.lock);
      // The deadline is fixed, so wake-ups for other tasks cannot put off duty.
      board.changed.wait_until(hold, slice, [&] { return board.ended[reported] != 0; });
      ready = board.ended[reported] != 0;
    }
    if (ready) {
      // Runs unlocked, and before board.reported rises, so a result counts against ahead until
      // done has returned.
      done(reported++);
      std::lock_guard<std::mutex> hold(board.lock);
      board.reported = reported;
      board.changed.notify_all();
    }
    if (std::chrono::steady_clock::now() >= slice) {
      duty();
      slice = std::chrono::steady_clock::now() + kWaitSlice;
    }
  }
  // The workers use board and work on this stack frame, so they must finish before it goes.
  for (std::thread& worker : workers) worker.join();
}
