#include "table/threads/worker_threads.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {
std::atomic<int> forcedThreads{0};
std::atomic<size_t> smallestWork{0};

int machineThreads() {
  static const int count = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  return count;
}

// The state that the threads of one run share with the caller.
struct TaskBoard {
  std::mutex lock;
  std::condition_variable changed;  // a task ended or was reported, or the takes ended
  std::condition_variable readied;  // a task was taken, or the takes ended
  std::deque<char> ended;           // one entry per task taken
  std::deque<size_t> ready;         // tasks taken that no worker has begun
  size_t reported = 0;              // tasks handed to done so far
  bool more = true;                 // false once take found no task
};

// The threads of one run: a taker takes the tasks one after the other, in
// order and as far ahead as allowed, so that a worker that is free finds the
// next task ready instead of waiting for its turn to take it; the workers
// work on the tasks apart and mark them ended.
class TaskCrew {
 public:
  TaskCrew(TaskBoard& board, const std::function<bool(size_t)>& take, const std::function<void(size_t, size_t)>& work,
           size_t ahead)
      : board_(board), take_(take), work_(work), ahead_(ahead) {}

  // Takes every task, waiting as ahead requires (0: never).
  void takeAll() {
    for (size_t next = 0;; ++next) {
      if (ahead_ > 0) {
        std::unique_lock<std::mutex> hold(board_.lock);
        board_.changed.wait(hold, [&] { return next < board_.reported + ahead_; });
      }
      const bool taken = take_(next);
      {
        std::lock_guard<std::mutex> hold(board_.lock);
        if (taken) {
          board_.ended.push_back(0);
          board_.ready.push_back(next);
        } else {
          board_.more = false;
        }
      }
      if (taken) {
        board_.readied.notify_one();
        continue;
      }
      board_.readied.notify_all();
      board_.changed.notify_all();
      return;
    }
  }

  void work(size_t worker) {
    for (;;) {
      size_t mine;
      {
        std::unique_lock<std::mutex> hold(board_.lock);
        board_.readied.wait(hold, [&] { return !board_.ready.empty() || !board_.more; });
        if (board_.ready.empty()) return;
        mine = board_.ready.front();
        board_.ready.pop_front();
      }
      workOn(mine, worker);
    }
  }

  // Works on one ready task, if there is one; false when there is none.
  bool workOnReady(size_t worker) {
    size_t mine;
    {
      std::lock_guard<std::mutex> hold(board_.lock);
      if (board_.ready.empty()) return false;
      mine = board_.ready.front();
      board_.ready.pop_front();
    }
    workOn(mine, worker);
    return true;
  }

 private:
  void workOn(size_t mine, size_t worker) {
    work_(mine, worker);
    {
      std::lock_guard<std::mutex> hold(board_.lock);
      board_.ended[mine] = 1;
    }
    board_.changed.notify_all();
  }

  TaskBoard& board_;
  const std::function<bool(size_t)>& take_;
  const std::function<void(size_t, size_t)>& work_;
  size_t ahead_;
};

// Everything on the calling thread, when no thread could be started.
size_t runHere(const std::function<bool(size_t)>& take, const std::function<void(size_t, size_t)>& work,
               const std::function<void(size_t)>& done) {
  size_t task = 0;
  for (; take(task); ++task) {
    work(task, 0);
    done(task);
  }
  return task;
}

// With ahead 0 the takes must be trivial (tasks known in advance): the
// calling thread takes them all before the workers start.
size_t runOnWorkers(size_t threads, const std::function<bool(size_t)>& take,
                    const std::function<void(size_t, size_t)>& work, const std::function<void(size_t)>& done,
                    const std::function<void()>& duty, size_t ahead) {
  TaskBoard board;
  TaskCrew crew(board, take, work, ahead);
  std::thread taker;
  if (ahead == 0) {
    // Tasks known in advance are all taken at once: a thread to take them
    // would cost more than it saves.
    crew.takeAll();
  } else {
    try {
      taker = std::thread([&crew] { crew.takeAll(); });
    } catch (const std::system_error&) {
      return runHere(take, work, done);
    }
  }
  std::vector<std::thread> workers;
  workers.reserve(threads);
  try {
    for (size_t i = 0; i < threads; ++i) workers.emplace_back([&crew, i] { crew.work(i); });
  } catch (const std::system_error&) {
    // The threads already started do the work; without any, the calling
    // thread works on the tasks between its reports.
  }
  size_t reported = 0;
  auto slice = std::chrono::steady_clock::now() + kWaitSlice;
  for (;;) {
    if (workers.empty()) crew.workOnReady(0);
    bool ready;
    bool finished;
    {
      std::unique_lock<std::mutex> hold(board.lock);
      const auto readyNow = [&] { return reported < board.ended.size() && board.ended[reported] != 0; };
      const auto workHere = [&] { return workers.empty() && !board.ready.empty(); };
      board.changed.wait_until(
          hold, slice, [&] { return readyNow() || workHere() || (!board.more && reported == board.ended.size()); });
      ready = readyNow();
      finished = !ready && !board.more && reported == board.ended.size();
    }
    if (finished) break;
    if (ready) {
      done(reported++);
      {
        std::lock_guard<std::mutex> hold(board.lock);
        board.reported = reported;
      }
      board.changed.notify_all();
    }
    if (std::chrono::steady_clock::now() >= slice) {
      duty();
      slice = std::chrono::steady_clock::now() + kWaitSlice;
    }
  }
  if (taker.joinable()) taker.join();
  for (std::thread& worker : workers) worker.join();
  return reported;
}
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

bool worthThreads(size_t items, size_t perThread) { return workerThreads() > 1 && items >= 2 * workPerTask(perThread); }

void setSmallestParallelWork(size_t items) { smallestWork.store(items); }

void runTasks(size_t count, const std::function<void(size_t)>& task, const std::function<void()>& duty) {
  runTasksInOrder(
      count, task, [](size_t) {}, duty);
}

void runTasksInOrder(size_t count, const std::function<void(size_t)>& task, const std::function<void(size_t)>& done,
                     const std::function<void()>& duty, size_t ahead) {
  if (count == 0) return;
  const size_t threads = std::min(count, static_cast<size_t>(workerThreads()));
  runOnWorkers(
      threads, [count](size_t next) { return next < count; }, [&task](size_t mine, size_t) { task(mine); }, done, duty,
      ahead > 0 && ahead < count ? ahead : 0);
}

size_t runTakenTasksInOrder(const std::function<bool(size_t)>& take,
                            const std::function<void(size_t task, size_t worker)>& work,
                            const std::function<void(size_t)>& done, const std::function<void()>& duty, size_t ahead) {
  return runOnWorkers(static_cast<size_t>(workerThreads()), take, work, done, duty, std::max<size_t>(ahead, 1));
}
