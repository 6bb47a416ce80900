/*
 * Checks a compact set of row numbers by running the same operations on it and on a std::set
 * model, then comparing members, size and neighbour queries after each step. Random steps come
 * from a fixed seed, so a failure can be repeated with the case and step named in its message. The
 * model iterates from the largest row down, as the set does, which lets the two be compared as
 * plain lists. Separate tests cover the ends of the int range and the memory used by a long
 * unbroken range.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "table/row_flag_set.h"

namespace {

// The plain model the compact set must agree with: an ordered set of ints.
using Model = std::set<int, std::greater<int>>;

std::vector<int> membersOf(const RowFlagSet& set) { return {set.begin(), set.end()}; }
std::vector<int> membersOf(const Model& model) { return {model.begin(), model.end()}; }

// Moves the members from fromRow on by delta and drops those that leave the int range. Members may
// land on rows already present and merge: {5, 1} shifted from row 3 by -4 becomes {1}. The result
// is built in a second set, because a set's elements can't be changed in place.
void modelShift(Model& model, int fromRow, int delta) {
  Model shifted;
  for (int row : model) {
    // The sum is taken in 64 bits, so a row near INT_MAX is seen to be out of range instead of
    // overflowing.
    const int64_t target = row < fromRow ? row : static_cast<int64_t>(row) + delta;
    if (target >= INT_MIN && target <= INT_MAX) shifted.insert(static_cast<int>(target));
  }
  model.swap(shifted);
}

// Collects unbroken runs as first and last row, both included and clipped to the range. It walks
// the model backwards to get rising rows: {7, 5, 4} within 0 to 6 gives the one run {4, 5}.
std::vector<std::pair<int, int>> modelRuns(const Model& model, int first, int last) {
  std::vector<std::pair<int, int>> runs;
  for (auto row = model.rbegin(); row != model.rend(); ++row) {
    if (*row < first || *row > last) continue;
    if (!runs.empty() && static_cast<int64_t>(runs.back().second) + 1 == *row) {
      runs.back().second = *row;
    } else {
      runs.emplace_back(*row, *row);
    }
  }
  return runs;
}

// Checks every query of the set against the model, around the given rows.
void expectAgrees(const RowFlagSet& set, const Model& model, const std::vector<int>& probes, const std::string& step) {
  // An ASSERT leaves only this helper, so the caller has to look for a fatal failure itself.
  ASSERT_EQ(membersOf(set), membersOf(model)) << step;
  ASSERT_EQ(set.size(), model.size()) << step;
  for (int probe : probes) {
    EXPECT_EQ(set.contains(probe), model.count(probe) != 0) << step << " contains " << probe;
    int found = 0;
    // In {9, 5, 2} with probe 5 this points at 5, so the element before it, 9, is the nearest row
    // above. For probe 9 it is the beginning and nothing lies above.
    auto above = model.lower_bound(probe);  // descending: first element <= probe
    const bool hasAbove = above != model.begin();
    EXPECT_EQ(set.firstAbove(probe, found), hasAbove) << step << " above " << probe;
    if (hasAbove && set.firstAbove(probe, found)) {
      EXPECT_EQ(found, *std::prev(above)) << step << " above " << probe;
    }
    // First element strictly below the probe: 2 in the same example.
    auto below = model.upper_bound(probe);
    EXPECT_EQ(set.lastBelow(probe, found), below != model.end()) << step << " below " << probe;
    if (below != model.end() && set.lastBelow(probe, found)) {
      EXPECT_EQ(found, *below) << step << " below " << probe;
    }
  }
  // An empty model has no first element to dereference.
  if (!model.empty()) {
    EXPECT_EQ(set.largest(), *model.begin()) << step;
    EXPECT_EQ(set.smallest(), *model.rbegin()) << step;
  }
}

}  // namespace

TEST(RowFlagSet, AgreesWithAnOrderedSetUnderRandomOperations) {
  // Rows cluster in a few blocks so that blocks pass between the sorted list
  // and the bitmap form in both directions; a few lie at the int range's ends.
  struct Case {
    const char* name;
    int lowest;
    int highest;
    int maxRange;
  };
  const std::vector<Case> cases = {
      {"one block, sparse and dense", 0, 65535, 6000},
      {"rows across block borders", 60000, 200000, 20000},
      {"negative and positive rows", -70000, 70000, 9000},
  };
  for (const Case& c : cases) {
    std::mt19937 random(20240517);
    auto rowIn = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    RowFlagSet set;
    Model model;
    for (int step = 0; step < 250; ++step) {
      const int op = rowIn(0, 9);
      const int a = rowIn(c.lowest, c.highest);
      // b is never below a, and at most 220000 in these cases, so neither it nor the b + 1 probe
      // can overflow.
      const int b = a + rowIn(0, c.maxRange);
      std::string what = std::string(c.name) + ", step " + std::to_string(step) + ", op " + std::to_string(op);
      if (op <= 2) {
        set.insert(a);
        model.insert(a);
      } else if (op == 3) {
        set.erase(a);
        model.erase(a);
      } else if (op == 4) {
        set.insertRange(a, b);
        for (int row = a; row <= b; ++row) model.insert(row);
      } else if (op == 5) {
        set.eraseRange(a, b);
        for (int row = a; row <= b; ++row) model.erase(row);
      } else if (op == 6) {
        const int delta = rowIn(-70000, 70000);
        set.shift(a, delta);
        modelShift(model, a, delta);
      } else if (op == 7) {
        // Complementing keeps only rows 0 to rows - 1, so negative members and those at or past
        // rows vanish; with rows 0 the result is empty.
        const int rows = rowIn(0, c.highest > 0 ? c.highest : 1);
        set = set.complementWithin(rows);
        Model inverted;
        for (int row = 0; row < rows; ++row) {
          if (model.count(row) == 0) inverted.insert(row);
        }
        model.swap(inverted);
      } else if (op == 8) {
        size_t inRange = 0;
        for (int row : model) inRange += row >= a && row <= b ? 1 : 0;
        EXPECT_EQ(set.countWithin(a, b), inRange) << what;
        EXPECT_EQ(set.runsWithin(a, b), modelRuns(model, a, b)) << what;
      } else {
        // A set built anew from the same members compares equal.
        RowFlagSet rebuilt;
        // Members go in singly and from the largest down, unlike the history of the tested set, so
        // equality must depend on the members alone.
        for (int row : model) rebuilt.insert(row);
        EXPECT_TRUE(rebuilt == set) << what;
      }
      expectAgrees(set, model, {a, b, a - 1, b + 1, 0, -1, c.lowest, c.highest}, what);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

TEST(RowFlagSet, RowsAtTheEndsOfTheIntRange) {
  RowFlagSet set;
  set.insert(INT_MIN);
  set.insert(INT_MAX);
  set.insert(-1);
  set.insert(0);
  EXPECT_EQ(membersOf(set), (std::vector<int>{INT_MAX, 0, -1, INT_MIN}));
  int found = 0;
  EXPECT_FALSE(set.firstAbove(INT_MAX, found));
  EXPECT_FALSE(set.lastBelow(INT_MIN, found));
  EXPECT_TRUE(set.firstAbove(-1, found));
  EXPECT_EQ(found, 0);
  // Guards against shifting members past INT_MAX wrapping them to negative rows.
  set.shift(0, 1);
  // Row 0 moved to 1 and INT_MAX fell out, while the two negative rows lie before the shift's
  // start and stayed.
  EXPECT_EQ(membersOf(set), (std::vector<int>{1, -1, INT_MIN}));
  // Starting at INT_MIN moves every member: 1 becomes 0, -1 becomes -2, and INT_MIN itself drops
  // out below the range.
  set.shift(INT_MIN, -1);
  EXPECT_EQ(membersOf(set), (std::vector<int>{0, -2}));
}

TEST(RowFlagSet, EveryRowOfAMillionCostsAnEighthOfAByte) {
  RowFlagSet set;
  set.insertRange(0, 999999);
  EXPECT_EQ(set.size(), 1000000u);
  // One bit per row is 125000 bytes; the other 8192 leave room for bookkeeping.
  EXPECT_LT(set.memoryBytes(), 1000000u / 8 + 8192);
  const RowFlagSet none = set.complementWithin(1000000);
  EXPECT_TRUE(none.empty());
  // The run ends at the last member even though the query reaches to INT_MAX.
  EXPECT_EQ(set.runsWithin(0, INT_MAX), (std::vector<std::pair<int, int>>{{0, 999999}}));
}
