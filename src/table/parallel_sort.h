// A parallel sort of plain values: runs sorted on worker threads, then
// merged pairwise, each merge cut into pieces that workers take. Not stable,
// like std::sort; less must be a strict weak ordering.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

#include "table/worker_threads.h"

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
template <class T, class Less>
void parallelSort(std::vector<T>& items, const Less& less, const std::function<void()>& duty) {
  using parallel_sort_detail::itemsFromFirst;
  const size_t n = items.size();
  const size_t threads = static_cast<size_t>(std::max(1, workerThreads()));
  size_t runs = 1;
  while (runs < threads && runs < 256 && runs * 2 <= n) runs *= 2;
  if (runs < 2) {
    std::sort(items.begin(), items.end(), less);
    return;
  }
  std::vector<size_t> bounds(runs + 1);
  for (size_t r = 0; r <= runs; ++r) bounds[r] = r * n / runs;
  runTasks(
      runs, [&](size_t r) { std::sort(items.begin() + bounds[r], items.begin() + bounds[r + 1], less); }, duty);

  std::vector<T> spare(n);
  T* from = items.data();
  T* to = spare.data();
  for (size_t width = 1; width < runs; width *= 2) {
    const size_t pairs = runs / (2 * width);
    const size_t pieces = std::max<size_t>(1, (threads + pairs - 1) / pairs) * 2;
    runTasks(
        pairs * pieces,
        [&](size_t task) {
          const size_t pair = task / pieces;
          const size_t piece = task % pieces;
          const size_t begin = bounds[2 * pair * width];
          const size_t middle = bounds[(2 * pair + 1) * width];
          const size_t end = bounds[(2 * pair + 2) * width];
          const size_t total = end - begin;
          const size_t first = total * piece / pieces;
          const size_t last = total * (piece + 1) / pieces;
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
  if (from != items.data()) items.swap(spare);
}
