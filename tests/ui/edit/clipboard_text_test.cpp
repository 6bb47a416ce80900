/*
 * Compares whole strings for two things: what a cell gets from clipboard bytes, and whether a copy
 * made under a many-thread setup equals its source.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table/many_threads.h"
#include "ui/edit/clipboard_text.h"

TEST(ClipboardText, CellTextHasLfLineEndsAndValidUtf8) {
  struct Case {
    const char* name;
    std::string clipboard;
    std::string cell;
  };
  // Two-part literals end a hex escape before b, itself a hex digit. The NUL case gives its
  // length, as a plain literal would stop at the NUL.
  const std::vector<Case> cases = {
      {"CR LF becomes LF", "a\r\nb\r\n", "a\nb\n"},
      {"a lone CR stays", "a\rb", "a\rb"},
      {"CR CR LF keeps the first CR", "a\r\r\nb", "a\r\nb"},
      {"a CR at the end stays", "a\r", "a\r"},
      {"valid UTF-8 stays", "Zo\xC3\xAB", "Zo\xC3\xAB"},
      {"an overlong sequence is repaired",
       "Q\xC0\xAC"
       "R",
       "Q\xEF\xBF\xBDR"},
      {"the field separator byte is repaired",
       "a\xFA"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
      {"NUL bytes stay", std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(cellTextOf(c.clipboard), c.cell) << c.name;
}

TEST(ClipboardText, ACopyOnManyThreadsHoldsEveryByte) {
  // Guards against lost or shifted bytes at the edges of the copy's tasks.
  ManyThreads threads(4, 7);
  std::string text;
  for (int i = 0; i < 1000; ++i) text += static_cast<char>('a' + i % 26);
  // 6, 7 and 8 lie around the 7 given to threads; 99 and 1000 leave remainders of 1 and 6.
  for (size_t size : {size_t(0), size_t(1), size_t(6), size_t(7), size_t(8), size_t(99), size_t(1000)}) {
    const ClipboardText copy(text.data(), size);
    EXPECT_EQ(copy.view(), std::string_view(text.data(), size)) << size << " bytes";
  }
}
