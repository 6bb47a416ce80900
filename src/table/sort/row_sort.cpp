#include "table/sort/row_sort.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "table/csv_table.h"
#include "table/model_hooks.h"
#include "table/sort/parallel_sort.h"
#include "table/store/csv_row_store.h"
#include "table/threads/worker_threads.h"
#include "text/case_folding.h"
#include "text/text_helpers.h"

namespace {
constexpr int kComparisonsPerEventPass = 50000;
using RowHandles = UninitializedVector<SharedRow*>;

// Keys of every row in the store's order, and where each text key starts
// (for the rare comparisons that go past the entries' prefix). Folded keys
// live in a few large blocks of text (one per worker), so case-blind sorting
// costs one copy of the column, not one per row.
struct SortKeys {
  UninitializedVector<SortEntry> entries;
  UninitializedVector<const char*> texts;
  std::vector<std::string> foldedText;
};

// Rows per key-taking task; below two of them the keys are taken on one thread.
constexpr size_t kKeyRowsPerTask = 65536;
constexpr size_t kSortRowsPerThread = 50000;

void takeKeyRange(const RowHandles& rows, int field, int kind, size_t begin, size_t end, SortKeys& keys,
                  std::string& folded) {
  if (kind != kSortTextIgnoreCase) {
    for (size_t i = begin; i < end; ++i) {
      const std::string_view text = extractFieldView(rows[i]->view(), field);
      const auto index = static_cast<int32_t>(i);
      if (kind == kSortNumeric) {
        keys.entries[i] = SortEntry::ofNumber(numericSortKey(text), index);
      } else {
        keys.entries[i] = SortEntry::ofText(text, index);
        keys.texts[i] = text.data();
      }
    }
    return;
  }
  std::vector<size_t> ends(end - begin);
  std::string key;
  for (size_t i = begin; i < end; ++i) {
    key.assign(extractFieldView(rows[i]->view(), field));
    foldCaseUtf8Into(key, folded);
    ends[i - begin] = folded.size();
  }
  // Views only once the block has stopped growing.
  size_t start = 0;
  for (size_t i = begin; i < end; ++i) {
    keys.entries[i] =
        SortEntry::ofText(std::string_view(folded).substr(start, ends[i - begin] - start), static_cast<int32_t>(i));
    keys.texts[i] = folded.data() + start;
    start = ends[i - begin];
  }
}

SortKeys takeKeys(const RowHandles& rows, int field, int kind, const std::function<void()>& duty) {
  SortKeys keys;
  keys.entries.resize(rows.size());
  if (kind != kSortNumeric) keys.texts.resize(rows.size());
  const size_t perTask = workPerTask(kKeyRowsPerTask);
  const size_t tasks = worthThreads(rows.size(), kKeyRowsPerTask) ? (rows.size() + perTask - 1) / perTask : 1;
  keys.foldedText.resize(tasks);
  auto range = [&](size_t task) {
    const size_t begin = task * rows.size() / tasks;
    const size_t end = (task + 1) * rows.size() / tasks;
    takeKeyRange(rows, field, kind, begin, end, keys, keys.foldedText[task]);
  };
  if (tasks == 1) {
    range(0);
  } else {
    runTasks(tasks, range, duty);
  }
  return keys;
}
// Appends the rows of sorted places begin..end-1 to chunk. Rows that no
// copy shares move; the others are copied.
void gatherRows(const RowHandles& rows, const UninitializedVector<SortEntry>& entries, bool shared, size_t begin,
                size_t end, std::vector<SharedRow>& chunk) {
  constexpr size_t kAhead = 16;
  for (size_t i = begin; i < end; ++i) {
    if (i + kAhead < end) __builtin_prefetch(rows[static_cast<size_t>(entries[i + kAhead].index)]);
    SharedRow& row = *rows[static_cast<size_t>(entries[i].index)];
    chunk.push_back(shared ? row : std::move(row));
  }
}
}  // namespace

double numericSortKey(std::string_view text) {
  double value = 0;
  return parseLeadingDouble(text, value) ? value : 0;
}

bool RowComparator::operator()(const SortEntry& a, const SortEntry& b) const {
  if (counter_ == 0) processPendingEvents();
  // Restarting the count keeps the rhythm however long the sort runs.
  if (++counter_ == kComparisonsPerEventPass) counter_ = 0;
  return ascending_ ? keyBefore(a, b, texts_) : keyBefore(b, a, texts_);
}

void CsvRowStore::sortRows(int col, bool ascending, int kind) {
  if (rowCount() < 2 || col < 0 || col >= columnCount()) return;
  if (kind != kSortNumeric && kind != kSortText && kind != kSortTextIgnoreCase) return;
  // The event passes may run callbacks; the interface keeps them off the table.
  ModelBusyScope busy;
  // The table stays whole while the sort runs: event passes may draw it,
  // until the rows are gathered in their new order.
  bool shared = false;
  // On many threads the waiting thread runs the event passes instead of the comparisons.
  const bool parallel = worthThreads(static_cast<size_t>(rowCount()), kSortRowsPerThread);
  const RowHandles rows = rowHandles(shared, parallel);
  if (parallel) processPendingEvents();
  // The keys are read from the stored rows, so through the layout.
  SortKeys keys = takeKeys(rows, physicalField(col), kind, processPendingEvents);
  const char* const* texts = keys.texts.data();
  if (parallel) {
    parallelSort(
        keys.entries,
        [ascending, texts](const SortEntry& a, const SortEntry& b) {
          return ascending ? keyBefore(a, b, texts) : keyBefore(b, a, texts);
        },
        processPendingEvents);
  } else {
    int counter = 0;
    std::sort(keys.entries.begin(), keys.entries.end(), RowComparator(ascending, texts, counter));
  }
  // Reaching the handles in sorted order costs a cache miss each, so many threads share the walk.
  replaceRowsInChunks([&](size_t begin, size_t end,
                          std::vector<SharedRow>& chunk) { gatherRows(rows, keys.entries, shared, begin, end, chunk); },
                      parallel);
}

void CsvTable::sortRows(int col, bool ascending, int kind) { cells.sortRows(col, ascending, kind); }
