#include "text/case_folding.h"

#include <gtest/gtest.h>
#include <unicode/stringoptions.h>
#include <unicode/ustring.h>

#include <random>
#include <string>
#include <vector>

#include "text/encoding.h"
#include "text/fold_by_group_scan.h"
#include "text/hex_text.h"

namespace {

std::string utf8(std::initializer_list<uint32_t> codePoints) {
  std::string out;
  for (const uint32_t codePoint : codePoints) appendCodePointUtf8(out, codePoint);
  return out;
}

// ICU's full default case folding of UTF-8 text, or "" on any ICU error.
std::string icuFold(const std::string& text) {
  UErrorCode status = U_ZERO_ERROR;
  std::vector<UChar> units(text.size() + 1);
  int32_t unitCount = 0;
  u_strFromUTF8(units.data(), static_cast<int32_t>(units.size()), &unitCount, text.data(),
                static_cast<int32_t>(text.size()), &status);
  std::vector<UChar> folded(unitCount * 3 + 1);
  const int32_t foldedCount = u_strFoldCase(folded.data(), static_cast<int32_t>(folded.size()), units.data(), unitCount,
                                            U_FOLD_CASE_DEFAULT, &status);
  std::string out(foldedCount * 3 + 1, '\0');
  int32_t outLength = 0;
  u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &outLength, folded.data(), foldedCount, &status);
  if (U_FAILURE(status)) return "";
  out.resize(outLength);
  return out;
}

// Foldings added after Unicode 14.0 that the program's table leaves out.
bool isLaterAddition(uint32_t codePoint) {
  // Both ends of the last range count. NamedRows expects no row for three of these code points, so
  // adding them to the table means changing that test as well as this list.
  return codePoint == 0x1C89 || codePoint == 0xA7CB || codePoint == 0xA7CC || codePoint == 0xA7DA ||
         codePoint == 0xA7DC || (codePoint >= 0x10D50 && codePoint <= 0x10D65);
}

TEST(Utf8CaseFolding, HoldsTheRowsUnderTheirLeadBytes) {
  const std::map<unsigned char, size_t> expectedCounts = {
      {0xC2, 1},  {0xC3, 31}, {0xC4, 32},  {0xC5, 33},  {0xC6, 36},  {0xC7, 33}, {0xC8, 30},  {0xC9, 9},
      {0xCD, 5},  {0xCE, 35}, {0xCF, 28},  {0xD0, 48},  {0xD1, 16},  {0xD2, 28}, {0xD3, 32},  {0xD4, 39},
      {0xD5, 23}, {0xD6, 1},  {0xE1, 380}, {0xE2, 163}, {0xEA, 203}, {0xEF, 38}, {0xF0, 260},
  };
  std::map<unsigned char, size_t> counts;
  size_t total = 0;
  for (const auto& [lead, pairs] : utf8CaseFolding()) {
    counts[lead] = pairs.size();
    total += pairs.size();
    for (const auto& [source, folded] : pairs) {
      EXPECT_EQ(static_cast<unsigned char>(source[0]), lead) << hex(source);
      EXPECT_TRUE(source.size() >= 2 && source.size() <= 4) << hex(source);
      EXPECT_TRUE(folded.size() >= 1 && folded.size() <= 6) << hex(source);
    }
  }
  EXPECT_EQ(total, 1504u);
  EXPECT_EQ(counts, expectedCounts);
}

TEST(CaseFolding, HoldsTheSameRowsAsTheUtf8Table) {
  const CaseFoldingTable& table = caseFolding();
  ASSERT_EQ(table.size(), 1504u);
  EXPECT_EQ(table.begin()->first, 0x00B5);
  EXPECT_EQ(table.rbegin()->first, 0x1E921);
  size_t simple = 0, twoCodePoints = 0, threeCodePoints = 0;
  for (const auto& [source, folded] : table) {
    // Each comparison adds 0 or 1. Since 1400 + 88 + 16 = 1504, the size of the table, no row can
    // be empty or hold more than three code points.
    simple += folded.size() == 1;
    twoCodePoints += folded.size() == 2;
    threeCodePoints += folded.size() == 3;
  }
  EXPECT_EQ(simple, 1400u);
  EXPECT_EQ(twoCodePoints, 88u);
  EXPECT_EQ(threeCodePoints, 16u);

  // Read in key order, the UTF-8 pairs follow the code-point entries one to one.
  auto entry = table.begin();
  // The pairing works because UTF-8 bytes sort in code-point order: U+00B5 (C2 B5) comes before
  // U+00C0 (C3 80). Pairs out of order within a group would fail here even if the set of rows were
  // right.
  for (const auto& [lead, pairs] : utf8CaseFolding()) {
    for (const auto& [source, folded] : pairs) {
      // Must stop the test, because the lines below dereference the iterator.
      ASSERT_NE(entry, table.end());
      std::string expectedFolded;
      for (const int32_t codePoint : entry->second) appendCodePointUtf8(expectedFolded, codePoint);
      EXPECT_EQ(hex(source), hex(codePointToUtf8(entry->first)));
      EXPECT_EQ(hex(folded), hex(expectedFolded)) << std::hex << entry->first;
      ++entry;
    }
  }
  // Catches code-point rows left over after the last UTF-8 pair.
  EXPECT_EQ(entry, table.end());
}

TEST(CaseFolding, NamedRows) {
  struct Case {
    const char* name;
    int32_t source;
    std::vector<int32_t> folded;  // empty: no row
  };
  const std::vector<Case> cases = {
      {"capital A", 0x41, {}},
      {"last C1 control", 0x9F, {}},
      {"acute accent", 0xB4, {}},
      {"micro sign", 0xB5, {0x3BC}},
      {"sharp s", 0xDF, {0x73, 0x73}},
      {"capital sharp s", 0x1E9E, {0x73, 0x73}},
      {"I with dot above", 0x130, {0x69, 0x307}},
      {"dotless i", 0x131, {}},
      {"long s", 0x17F, {0x73}},
      {"Kelvin sign", 0x212A, {0x6B}},
      {"ohm sign", 0x2126, {0x3C9}},
      {"angstrom sign", 0x212B, {0xE5}},
      {"iota with dialytika and tonos", 0x390, {0x3B9, 0x308, 0x301}},
      {"ffi ligature", 0xFB03, {0x66, 0x66, 0x69}},
      {"alpha with psili and prosgegrammeni", 0x1F88, {0x1F00, 0x3B9}},
      {"alpha with psili and ypogegrammeni", 0x1F80, {0x1F00, 0x3B9}},
      {"final sigma", 0x3C2, {0x3C3}},
      {"ypogegrammeni", 0x345, {0x3B9}},
      {"title-case digraph", 0x1C5, {0x1C6}},
      {"n preceded by apostrophe", 0x149, {0x2BC, 0x6E}},
      {"Cherokee small ye", 0x13F8, {0x13F0}},
      {"Cherokee small a", 0xAB70, {0x13A0}},
      {"Cherokee capital a", 0x13A0, {}},
      {"caudate chrivi", 0x2C2F, {0x2C5F}},
      {"Vithkuqi capital a", 0x10570, {0x10597}},
      {"unassigned Vithkuqi", 0x1057B, {}},
      {"Cyrillic tje (later)", 0x1C89, {}},
      {"rams horn (later)", 0xA7CB, {}},
      {"Garay capital a (later)", 0x10D50, {}},
      {"Adlam capital sha", 0x1E921, {0x1E943}},
  };
  for (const Case& c : cases) {
    const auto found = caseFolding().find(c.source);
    // An empty list means the code point must be absent, not that it folds to nothing. The next
    // branch keeps a missing row from being dereferenced.
    if (c.folded.empty()) {
      EXPECT_EQ(found, caseFolding().end()) << c.name;
    } else if (found == caseFolding().end()) {
      ADD_FAILURE() << c.name << " has no row";
    } else {
      EXPECT_EQ(found->second, c.folded) << c.name;
    }
  }
}

// Four rows go in and three come out: U+00C1 keeps {0xE1}, and its second row {0x61, 0x301} is
// ignored. The row after the repeat shows that building goes on past it.
TEST(BuildCaseFolding, KeepsTheFirstRowOfARepeatedCodePoint) {
  const CaseFoldingRow rows[] = {
      {0xC0, {0xE0}, 1},
      {0xC1, {0xE1}, 1},
      {0xC1, {0x61, 0x301}, 2},
      {0xC2, {0xE2}, 1},
  };
  const CaseFoldingTable table = buildCaseFolding(rows, 4);
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table.at(0xC1), std::vector<int32_t>{0xE1});
  EXPECT_EQ(table.at(0xC2), std::vector<int32_t>{0xE2});
}

TEST(FoldCaseUtf8, NamedTexts) {
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
  // The signs in the first case are neighbours of the letter ranges: "@" and "[" lie just outside
  // A to Z, and "`" just before "a". A range test off by one would turn "@" into "`" or "[" into
  // "{".
  const std::vector<Case> cases = {
      {"ascii capitals", "HELLO, World 42!@[`", "hello, world 42!@[`"},
      {"sharp s", utf8({0xDF}), "ss"},
      {"capital sharp s", utf8({0x1E9E}), "ss"},
      {"I with dot above", utf8({0x130}), utf8({0x69, 0x307})},
      {"ffi ligature", utf8({0xFB03}), "ffi"},
      {"capital sigma", utf8({0x3A3}), utf8({0x3C3})},
      {"final sigma", utf8({0x3C2}), utf8({0x3C3})},
      {"micro sign", utf8({0xB5}), utf8({0x3BC})},
      {"Kelvin sign", utf8({0x212A}), "k"},
      {"alpha with prosgegrammeni", utf8({0x1F88}), utf8({0x1F00, 0x3B9})},
      {"combining acute kept", utf8({0x41, 0x301}), utf8({0x61, 0x301})},
      {"small e acute kept", utf8({0xE9}), utf8({0xE9})},
      {"Deseret capital", utf8({0x10400}), utf8({0x10428})},
      {"rams horn kept", utf8({0xA7CB}), utf8({0xA7CB})},
      {"mixed", "Stra" + utf8({0xDF}) + "E " + utf8({0xC9}) + "T" + utf8({0xC9}),
       "strasse " + utf8({0xE9}) + "t" + utf8({0xE9})},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hex(foldCaseUtf8(c.text)), hex(c.expected)) << c.name;
  }
}

TEST(FoldCaseUtf8, CopiesBrokenUtf8ByteByByte) {
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"lone lead at end", "A\xC3", "a\xC3"},
      {"stray continuation",
       "\x9F"
       "B",
       "\x9F"
       "b"},
      {"lead before a foldable character", "\xC3\xC3\x84", "\xC3\xC3\xA4"},
      {"lead before ascii capital",
       "\xC3"
       "A",
       "\xC3"
       "a"},
      {"overlong form of micro sign", "\xE0\x82\xB5", "\xE0\x82\xB5"},
      {"overlong form of A", "\xC1\x81", "\xC1\x81"},
      {"cut four-byte capital", "\xF0\x90\x90", "\xF0\x90\x90"},
      {"cut four-byte capital then capital",
       "\xF0\x90\x90"
       "Z",
       "\xF0\x90\x90"
       "z"},
      {"surrogate code point", "\xED\xA0\x80", "\xED\xA0\x80"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", "\xF4\x90\x80\x80"},
      {"invalid bytes",
       "\xFF\xFE"
       "A",
       "\xFF\xFE"
       "a"},
      {"NUL inside", std::string("A\0B", 3), std::string("a\0b", 3)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hex(foldCaseUtf8(c.text)), hex(c.expected)) << c.name;
  }
}

TEST(FoldCaseUtf8, MatchesTheGroupScanOnRandomBytes) {
  // Bytes that build ASCII, foldable characters, their pieces and broken forms.
  const std::string alphabet = "Az\x80\x84\x90\x9E\xA3\xB5\xBA\xBF\xC1\xC2\xC3\xCE\xE0\xE1\xE2\xEA\xED\xEF\xF0\xF4\xFF";
  std::mt19937 random(7);
  std::uniform_int_distribution<size_t> pickLength(0, 12);
  std::uniform_int_distribution<size_t> pickByte(0, alphabet.size() - 1);
  size_t mismatches = 0;
  for (int n = 0; n < 200000; ++n) {
    std::string text(pickLength(random), ' ');
    for (char& c : text) c = alphabet[pickByte(random)];
    if (foldCaseUtf8(text) != foldByGroupScan(text) && ++mismatches <= 10) {
      ADD_FAILURE() << hex(text) << " gives " << hex(foldCaseUtf8(text)) << ", scan " << hex(foldByGroupScan(text));
    }
  }
  EXPECT_EQ(mismatches, 0u);
}

TEST(FoldCaseUtf8, AgreesWithIcuOnEveryCodePoint) {
  // ICU 72 folds by Unicode 15.0, whose C and F rows equal 14.0's; only the
  // later additions that the table leaves out are skipped.
  std::string all;
  std::string expectedAll;
  size_t mismatches = 0;
  for (uint32_t codePoint = 0; codePoint <= 0x10FFFF; ++codePoint) {
    if ((codePoint >= 0xD800 && codePoint <= 0xDFFF) || isLaterAddition(codePoint)) continue;
    const std::string text = codePointToUtf8(codePoint);
    const std::string expected = icuFold(text);
    all += text;
    expectedAll += expected;
    if (foldCaseUtf8(text) != expected && ++mismatches <= 10) {
      ADD_FAILURE() << "U+" << std::hex << codePoint << ": " << hex(foldCaseUtf8(text)) << ", ICU " << hex(expected);
    }
  }
  EXPECT_EQ(mismatches, 0u);
  // All at once, so that runs of ASCII and characters alternate within one text.
  EXPECT_TRUE(foldCaseUtf8(all) == expectedAll);
}

// The capitals already in the buffer must survive, which shows that only the added text is folded.
TEST(FoldCaseUtf8Into, AppendsToWhatIsThere) {
  std::string out = "KEEP:";
  foldCaseUtf8Into("AB" + utf8({0xC4}), out);
  EXPECT_EQ(hex(out), hex("KEEP:ab" + utf8({0xE4})));
}

// Guards against the output growing too little when many texts, each of
// which folds longer than it is, are appended to one buffer.
TEST(FoldCaseUtf8Into, AppendsManyGrowingTextsWhole) {
  const std::vector<std::string> texts = {
      utf8({0x390, 0x390, 0x390}), utf8({0x130}), "Stra" + utf8({0xDF}), "", "plain", utf8({0x1E9E, 0x390}),
      utf8({0xFB03, 0x130, 0x130})};
  std::string appended;
  std::string expected;
  for (int round = 0; round < 2000; ++round) {
    for (const std::string& text : texts) {
      foldCaseUtf8Into(text, appended);
      expected += foldCaseUtf8(text);
    }
  }
  EXPECT_EQ(appended.size(), expected.size());
  EXPECT_TRUE(appended == expected);
}

}  // namespace
