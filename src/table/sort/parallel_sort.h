// A parallel sort of plain values: runs sorted on worker threads, then
// merged pairwise, each merge cut into pieces that workers take. Not stable,
// like std::sort; less must be a strict weak ordering.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "table/store/uninitialized_vector.h"
#include "table/threads/worker_threads.h"

namespace parallel_sort_detail {
// The number of items of a that come first in the merge of a and b that
// makes the first k items (std::merge takes from a on ties).
template <class T, class Less>
size_t itemsFromFirst(const T* a, size_t na, const T* b, size_t nb, size_t k, const Less& less) {
  size_t low = k > nb ? k - nb : 0;
  size_t high = std::min(k, na);
  while (low < high) {
    const size_t i = low + (high - low) / 2;
    const size_t j = k - i;
    // a[i] goes before b[j - 1]: more of a belongs to the first k.
    if (j > 0 && !less(b[j - 1], a[i])) {
      low = i + 1;
    } else {
      high = i;
    }
  }
  return low;
}
}  // namespace parallel_sort_detail

// Sorts items; the calling thread runs duty while it waits (worker_threads.h).
// T must be trivially copyable: the merges write into storage that no
// constructor has touched, so that its pages are first touched on the workers.
template <class T, class Allocator, class Less>
void parallelSort(std::vector<T, Allocator>& items, const Less& less, const std::function<void()>& duty) {
  static_assert(std::is_trivially_copyable<T>::value, "merged into raw storage");
  using parallel_sort_detail::itemsFromFirst;
  const size_t n = items.size();
  const size_t threads = static_cast<size_t>(std::max(1, workerThreads()));
  // Twice as many runs as threads, so that a thread held up (the machine
  // is shared) delays the runs by a small share only.
  size_t runs = 1;
  while (runs < 2 * threads && runs < 256 && runs * 2 <= n) runs *= 2;
  if (runs < 2) {
    std::sort(items.begin(), items.end(), less);
    return;
  }
  std::vector<size_t> bounds(runs + 1);
  for (size_t r = 0; r <= runs; ++r) bounds[r] = r * n / runs;
  runTasks(
      runs, [&](size_t r) { std::sort(items.begin() + bounds[r], items.begin() + bounds[r + 1], less); }, duty);

  std::unique_ptr<T[], void (*)(T*)> spare(static_cast<T*>(::operator new(n * sizeof(T))),
                                           [](T* raw) { ::operator delete(raw); });
  T* from = items.data();
  T* to = spare.get();
  const size_t pieces = 2 * threads;  // of each merge pass
  for (size_t width = 1; width < runs; width *= 2) {
    const size_t pairs = runs / (2 * width);
    const size_t piecesPerPair = std::max<size_t>(1, (pieces + pairs - 1) / pairs);
    runTasks(
        pairs * piecesPerPair,
        [&](size_t task) {
          const size_t pair = task / piecesPerPair;
          const size_t piece = task % piecesPerPair;
          const size_t begin = bounds[2 * pair * width];
          const size_t middle = bounds[(2 * pair + 1) * width];
          const size_t end = bounds[(2 * pair + 2) * width];
          const size_t total = end - begin;
          const size_t first = total * piece / piecesPerPair;
          const size_t last = total * (piece + 1) / piecesPerPair;
          const T* a = from + begin;
          const T* b = from + middle;
          const size_t na = middle - begin;
          const size_t nb = end - middle;
          const size_t ia = itemsFromFirst(a, na, b, nb, first, less);
          const size_t ja = itemsFromFirst(a, na, b, nb, last, less);
          std::merge(a + ia, a + ja, b + (first - ia), b + (last - ja), to + begin + first, less);
        },
        duty);
    std::swap(from, to);
  }
  if (from == items.data()) return;
  runTasks(
      pieces,
      [&](size_t piece) {
        const size_t begin = n * piece / pieces;
        std::memcpy(static_cast<void*>(items.data() + begin), from + begin,
                    (n * (piece + 1) / pieces - begin) * sizeof(T));
      },
      duty);
}
