#include "table/write/parallel_row_writing.h"

#include <atomic>
#include <vector>

#include "table/threads/worker_threads.h"

namespace {
// Ranges encoded ahead of the file: enough to keep every worker busy while
// the file takes a buffer, few enough that memory stays a few megabytes a thread.
size_t rangesAhead() { return static_cast<size_t>(workerThreads()) * 3; }
}  // namespace

bool writeRowsOnWorkers(int64_t first, int64_t last) {
  return last >= first && worthThreads(static_cast<size_t>(last - first + 1), kRowsPerWriteTask);
}

bool writeRowsInParallel(SafeOutputFile& out, int64_t first, int64_t last, const RangeEncoder& encode,
                         const RangeWritten& written) {
  if (last < first) return true;
  const int64_t rows = last - first + 1;
  const auto perTask = static_cast<int64_t>(workPerTask(kRowsPerWriteTask));
  const size_t tasks = static_cast<size_t>((rows + perTask - 1) / perTask);
  struct Range {
    std::string bytes;
    int64_t failedRow = -1;
    bool outOfMemory = false;
  };
  // Task i encodes into slot i % slots: the task that used the slot before
  // it is written by then, since no task starts more than ahead tasks after
  // the last one written. The slots keep their buffers' memory.
  const size_t ahead = rangesAhead();
  const size_t slots = std::min(tasks, ahead + 1);
  std::vector<Range> ranges(slots);
  // Tasks after this one need not run: an earlier range failed.
  std::atomic<size_t> stopAfter{tasks};
  const auto stopAt = [&](size_t task) {
    size_t seen = stopAfter.load();
    while (task < seen && !stopAfter.compare_exchange_weak(seen, task)) {
    }
  };
  bool encoded = true;
  const auto beginOf = [&](size_t task) { return first + static_cast<int64_t>(task) * perTask; };
  const auto endOf = [&](size_t task) { return std::min(last + 1, beginOf(task) + perTask); };
  runTasksInOrder(
      tasks,
      [&](size_t task) {
        if (task > stopAfter.load()) return;
        Range& range = ranges[task % slots];
        range.bytes.clear();
        range.failedRow = -1;
        range.outOfMemory = false;
        try {
          range.failedRow = encode(beginOf(task), endOf(task), range.bytes);
        } catch (...) {
          range.outOfMemory = true;
        }
        if (range.failedRow >= 0 || range.outOfMemory) stopAt(task);
      },
      [&](size_t task) {
        Range& range = ranges[task % slots];
        if (!encoded || out.failed()) return;
        if (range.outOfMemory) {
          encoded = false;
          return;
        }
        out.append(range.bytes);
        const int64_t end = range.failedRow >= 0 ? range.failedRow : endOf(task);
        written(beginOf(task), end);
        if (range.failedRow >= 0) encoded = false;
        if (!encoded || out.failed()) stopAt(task);
      },
      [] {}, ahead);
  return encoded;
}
