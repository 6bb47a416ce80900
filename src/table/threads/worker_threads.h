// Worker threads for the bulk operations on large tables (reading, writing,
// sorting). The interface's hooks (status text, event pass, busy scope) stay
// on the calling thread: a worker never calls them, and the calling thread
// waits for the workers in short slices, running its own duty in between.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>

// Threads a bulk operation may use: the machine's cores
// (std::thread::hardware_concurrency), or what setWorkerThreads set. 1 keeps
// every operation on its one-thread path.
int workerThreads();
// 0 follows the machine again. Tests force many threads on small inputs;
// the bench tool compares one thread with many.
void setWorkerThreads(int count);

// True when an operation over this many items (rows, bytes) of which a
// thread should get at least perThread should go parallel.
bool worthThreads(size_t items, size_t perThread);
// Lowers every perThread to at most items (0 restores them), so that tests
// run the parallel paths, block edges and all, on small inputs.
void setSmallestParallelWork(size_t items);
// The share of work a task takes: perThread, or less under that override.
size_t workPerTask(size_t perThread);

// How long the calling thread waits for workers before it runs its duty
// again: short enough that the interface answers as it does today.
constexpr std::chrono::milliseconds kWaitSlice{10};

// Runs task(0) .. task(count - 1) on up to workerThreads() threads, in any
// order and at most once each. While they run, the calling thread calls
// duty() every kWaitSlice (it may also be called once more after the last
// task). Returns when every task has ended. Tasks must not throw.
void runTasks(size_t count, const std::function<void(size_t)>& task, const std::function<void()>& duty);

// Like runTasks, but the calling thread also hears of each task as it ends,
// in task order: done(i) runs on the calling thread once tasks 0..i have all
// ended, so results can be joined in order while later tasks still run. No
// task starts more than ahead tasks after the last one done, which bounds
// the results held at once (0: no bound).
void runTasksInOrder(size_t count, const std::function<void(size_t)>& task, const std::function<void(size_t)>& done,
                     const std::function<void()>& duty, size_t ahead = 0);

// Like runTasksInOrder for tasks that are not known in advance, such as the
// pieces of a stream: take(i) makes task i ready and returns false when there
// is none (nor any after it). Takes run one at a time, in task order, on a
// thread of their own (so that a free worker finds the next task ready), and
// no task is taken more than ahead tasks (at least 1) after the last one
// done. work(i, worker) then runs on a worker (worker in
// 0..workerThreads()-1, so tasks may keep state for each worker)
// and done(i) on the calling thread in task order, with duty() every
// kWaitSlice as above. Returns the number of tasks. None may throw.
size_t runTakenTasksInOrder(const std::function<bool(size_t)>& take,
                            const std::function<void(size_t task, size_t worker)>& work,
                            const std::function<void(size_t)>& done, const std::function<void()>& duty, size_t ahead);
