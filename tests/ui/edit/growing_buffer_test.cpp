/*
 * Appends pieces of several sizes to a buffer until a total is reached and compares its view with
 * a string built alongside, before and after a move.
 */
#include "ui/edit/growing_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

TEST(GrowingBuffer, PiecesAcrossEveryGrowthKeepEveryByte) {
  struct Case {
    const char* name;
    size_t piece;
    size_t total;
  };
  const std::vector<Case> cases = {
      {"small pieces past the first block", 4093, (size_t(3) << 20) + 17},
      {"one piece larger than the first block", size_t(5) << 20, size_t(5) << 20},
      {"pieces that meet the block's end exactly", size_t(1) << 18, size_t(4) << 20},
  };
  for (const Case& c : cases) {
    GrowingBuffer buffer;
    std::string expected;
    while (expected.size() < c.total) {
      // The last piece is cut to what is missing: 3 MiB and 17 bytes in pieces of 4093 are 768
      // full pieces and one of 2321.
      std::string piece(std::min(c.piece, c.total - expected.size()), '\0');
      // The value follows from the byte's position in the whole text and repeats after 251 bytes,
      // so a piece copied to a wrong offset shows unless it is off by a multiple of 251.
      for (size_t i = 0; i < piece.size(); ++i) piece[i] = static_cast<char>((expected.size() + i) * 131 % 251);
      buffer.append(piece.data(), piece.size());
      expected += piece;
    }
    EXPECT_TRUE(buffer.view() == expected) << c.name;
    GrowingBuffer moved = std::move(buffer);
    EXPECT_TRUE(moved.view() == expected) << c.name << ": moved";
    EXPECT_TRUE(buffer.view().empty()) << c.name << ": the source is empty";
  }
}
