// Text crossing into and out of the script engine, which keeps CESU-8.
#include "macro/engine_text.h"

#include <gtest/gtest.h>

#include <string>

#include "text/hex_text.h"

namespace {

// Both texts are std::string and not char pointers, so that a case can hold a NUL byte with an
// explicit length.
struct Conversion {
  const char* name;
  std::string utf8;
  std::string engine;
};

// Texts that must survive the trip both ways unchanged.
const Conversion kRoundTrips[] = {
    {"ascii", "plain text", "plain text"},
    {"empty", "", ""},
    {"nul byte", std::string("a\0b", 3), std::string("a\0b", 3)},
    {"two-byte and three-byte",
     "Stra\xC3\x9F"
     "e \xE2\x82\xAC",
     "Stra\xC3\x9F"
     "e \xE2\x82\xAC"},
    {"emoji", "\xF0\x9F\x98\x80", "\xED\xA0\xBD\xED\xB8\x80"},
    {"last code point", "\xF4\x8F\xBF\xBF", "\xED\xAF\xBF\xED\xBF\xBF"},
    {"emoji between text", "a\xF0\x9F\x8E\x89z", "a\xED\xA0\xBC\xED\xBE\x89z"},
    {"first four-byte character", "\xF0\x90\x80\x80", "\xED\xA0\x80\xED\xB0\x80"},
};

TEST(EngineText, ConvertsBothWays) {
  for (const Conversion& c : kRoundTrips) {
    SCOPED_TRACE(c.name);
    // Example: U+1F600 less 0x10000 is 0xF600, which splits into the surrogates D83D and DE00.
    // Each takes three bytes, so F0 9F 98 80 becomes ED A0 BD ED B8 80.
    EXPECT_EQ(hex(utf8ToEngineText(c.utf8)), hex(c.engine));
    EXPECT_EQ(hex(engineTextToUtf8(c.engine)), hex(c.utf8));
  }
}

// Engine strings that are no proper UTF-8 after pairing must not reach a cell.
TEST(EngineText, LeavesOnlyValidUtf8) {
  // Here engine is the input and utf8 the expected result. Each unpaired surrogate, even one cut
  // to two bytes, turns into a single U+FFFD (EF BF BD). The surrogate cannot be recovered from
  // that, so only this direction is checked.
  const Conversion cases[] = {
      {"lone high surrogate",
       "a\xEF\xBF\xBD"
       "b",
       "a\xED\xA0\x80"
       "b"},
      {"lone low surrogate", "\xEF\xBF\xBD", "\xED\xB0\x80"},
      {"two high surrogates", "\xEF\xBF\xBD\xEF\xBF\xBD", "\xED\xA0\x80\xED\xA0\x80"},
      {"low before high", "\xEF\xBF\xBD\xEF\xBF\xBD", "\xED\xB0\x80\xED\xA0\x80"},
      {"stray continuation byte", "x\xEF\xBF\xBDy", "x\x80y"},
      {"high surrogate at the end, cut", "a\xEF\xBF\xBD", "a\xED\xA0"},
      {"kept four-byte character", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
  };
  for (const Conversion& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(hex(engineTextToUtf8(c.engine)), hex(c.utf8));
  }
}

TEST(EngineText, ViewsAvoidCopiesOfPlainText) {
  std::string buffer;
  const std::string plain = "M\xC3\xBCller";
  // Equal data pointers prove that the view refers to the original string and that the buffer was
  // not used. Such a view is valid only as long as plain lives.
  EXPECT_EQ(asEngineText(plain, buffer).data(), plain.data());
  EXPECT_EQ(asUtf8(plain, buffer).data(), plain.data());
  const std::string emoji = "\xF0\x9F\x98\x80";
  EXPECT_EQ(hex(std::string(asEngineText(emoji, buffer))), hex("\xED\xA0\xBD\xED\xB8\x80"));
}

}  // namespace
