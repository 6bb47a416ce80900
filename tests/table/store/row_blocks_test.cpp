// Rows made in blocks of rows, and the background freeing of large stores.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "table/store/csv_row_store.h"
#include "table/threads/background_release.h"

namespace {
const std::string kSep(1, kFieldSeparator);

// Row r has two cells: its number, and a run of one letter that fills the row up to rowBytes. With
// rowBytes 40, row 27 is "27", the separator and 37 times 'b' (27 % 26 = 1). rowBytes must be at
// least the digits of the last row number plus one, or resize would cut into the number.
CsvRowStore storeInBlocks(int rows, size_t rowBytes) {
  CsvRowStore store;
  store.resize(0, 2);
  RowBlockWriter writer;
  for (int r = 0; r < rows; ++r) {
    std::string text = std::to_string(r) + kSep;
    text.resize(rowBytes, 'a' + static_cast<char>(r % 26));
    store.appendJoinedRow(text, writer);
  }
  return store;
}

TEST(RowBlocks, RowsOutliveTheirWriterAndTheBlockGoesWithItsLastHandle) {
  // Blocks still being released after an earlier test would drop out of the count later on, so the
  // wait has to come before the baseline is taken.
  waitForBackgroundRelease();
  const size_t before = liveRowBlocks();
  std::vector<SharedRow> kept;
  {
    RowBlockWriter writer;
    for (int i = 0; i < 5000; ++i) kept.push_back(writer.make(std::string(300, 'a' + static_cast<char>(i % 26))));
    // A row too large for a block is made on its own.
    kept.push_back(writer.make(std::string(1 << 20, 'z')));
    kept.push_back(writer.make(""));
  }
  EXPECT_GT(liveRowBlocks(), before);
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(kept[i].view(), std::string(300, 'a' + static_cast<char>(i % 26))) << i;
  EXPECT_EQ(kept[5000].view(), std::string(1 << 20, 'z'));
  EXPECT_EQ(kept[5001].view(), "");
  EXPECT_FALSE(kept[5001].isShared());
  // Row 10 is filled with 'a' + 10, so 'k'. The copy is made before clear() and is then the one
  // handle left, which is why the count falls to exactly one block over the baseline.
  const SharedRow copy = kept[10];
  kept.clear();
  // One handle still holds its block.
  EXPECT_EQ(liveRowBlocks(), before + 1);
  EXPECT_EQ(copy.view(), std::string(300, 'k'));
}

TEST(RowBlocks, HandlesGoneOnOtherThreadsFreeEveryBlockOnce) {
  waitForBackgroundRelease();
  const size_t before = liveRowBlocks();
  std::vector<SharedRow> rows;
  RowBlockWriter writer;
  for (int i = 0; i < 40000; ++i) rows.push_back(writer.make(std::to_string(i) + std::string(100, 'x')));
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // Each thread copies and drops a share of the handles while the writer still holds its block.
    threads.emplace_back([&rows, t] {
      // The threads only read rows, each its own quarter, and change nothing but their own vector;
      // what they meet on is the blocks behind the handles.
      std::vector<SharedRow> mine(rows.begin() + t * 10000, rows.begin() + (t + 1) * 10000);
      mine.clear();
    });
  }
  for (auto& thread : threads) thread.join();
  rows.clear();
  EXPECT_GT(liveRowBlocks(), before);  // the writer's block
  // The returned handle is a temporary that is gone by the end of the statement, so the writer
  // alone accounts for the one block left.
  writer.make("last").view();
  EXPECT_EQ(liveRowBlocks(), before + 1);
}

TEST(BackgroundRelease, ALargeStoreIsFreedAfterClearAndAfterItsCopiesGo) {
  struct Case {
    const char* name;
    // A drop has to empty both stores, since the copy would otherwise go on holding the rows.
    void (*drop)(CsvRowStore& store, CsvRowStore& copy);
  };
  const std::vector<Case> cases = {
      {"clear then copy destroyed",
       [](CsvRowStore& s, CsvRowStore& c) {
         s.clear();
         c = CsvRowStore();
       }},
      {"replaced by another store",
       [](CsvRowStore& s, CsvRowStore& c) {
         s = CsvRowStore();
         c = CsvRowStore();
       }},
      {"every row deleted",
       [](CsvRowStore& s, CsvRowStore& c) {
         s.deleteRows(0, s.rowCount() - 1);
         c.deleteRows(0, c.rowCount() - 1);
       }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    waitForBackgroundRelease();
    const size_t before = liveRowBlocks();
    CsvRowStore store = storeInBlocks(200000, 40);
    CsvRowStore copy = store;
    EXPECT_GT(liveRowBlocks(), before);
    test.drop(store, copy);
    // The rows must be gone from the store before the wait; just the freeing of their blocks may
    // come later.
    EXPECT_EQ(store.rowCount(), 0);
    waitForBackgroundRelease();
    EXPECT_EQ(liveRowBlocks(), before);
  }
}

TEST(BackgroundRelease, ACopyKeepsItsRowsWhileTheOriginalIsFreed) {
  CsvRowStore store = storeInBlocks(100000, 30);
  const CsvRowStore copy = store;
  store.clear();
  waitForBackgroundRelease();
  ASSERT_EQ(copy.rowCount(), 100000);
  for (int r = 0; r < copy.rowCount(); r += 997) EXPECT_EQ(copy.getCell(r, 0), std::to_string(r)) << r;
}
}  // namespace
