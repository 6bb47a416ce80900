// The two foldings that the search uses beside foldCaseUtf8: the one for
// ASCII needles and the one that maps folded offsets back to the text.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "text/case_folding.h"
#include "text/encoding.h"
#include "text/hex_text.h"

namespace {

// Every character whose folding holds ASCII, with neighbours that fold too.
std::vector<std::string> sampleTexts() {
  // The literals are split after an escape where the next letter is a hex digit: \x9F directly
  // followed by "e" would be read as one longer escape.
  std::vector<std::string> texts = {
      "Plain ASCII Text, 42!",
      "Stra\xC3\x9F"
      "e und STRA\xE1\xBA\x9E"
      "E",
      "\xC4\xB0stanbul \xC5\x89 \xC7\xB0 \xC5\xBFun",
      "\xE1\xBA\x96\xE1\xBA\x97\xE1\xBA\x98\xE1\xBA\x99\xE1\xBA\x9A",
      "5 \xE2\x84\xAA"
      "elvin",
      "\xEF\xAC\x80\xEF\xAC\x81\xEF\xAC\x82\xEF\xAC\x83\xEF\xAC\x84\xEF\xAC\x85\xEF\xAC\x86",
      "Z\xC3\xBCrich \xC3\x89MILE \xCE\xA3\xCE\xB9\xCF\x83 \xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0",
      "cell\xFA"
      "CELL\xFA\xC3\x9F\xFAss",
      "broken \xC3 \x80 \xE2\x84 bytes\xFF",
      "\xF0\x90\x90\x80\xF0\x9F\x98\x80 emoji",
  };
  // Random mixtures of the same pieces.
  const std::vector<std::string> pieces = {"a",
                                           "S",
                                           "s",
                                           "K",
                                           "i",
                                           "F",
                                           "\xC3\x9F",
                                           "\xE1\xBA\x9E",
                                           "\xC4\xB0",
                                           "\xE2\x84\xAA",
                                           "\xEF\xAC\x83",
                                           "\xC5\xBF",
                                           "\xC3\xA9",
                                           "\xFA",
                                           " ",
                                           "\xCE\xA3",
                                           "\xC3",
                                           "T"};
  // The fixed seed, with a plain remainder instead of a library distribution, gives the same 300
  // texts on every platform, so a failure can be repeated. A text has 0 to 11 pieces, and a lone
  // \xC3 may land before an ASCII letter, which makes broken UTF-8.
  std::mt19937 random(7);
  for (int n = 0; n < 300; ++n) {
    std::string text;
    const int length = static_cast<int>(random() % 12);
    for (int i = 0; i < length; ++i) text += pieces[random() % pieces.size()];
    texts.push_back(text);
  }
  return texts;
}

bool contains(const std::string& text, const std::string& needle) { return text.find(needle) != std::string::npos; }

// The two foldings need not be equal, so the test compares what can be found in them. A needle has
// to occur in both or in neither, which catches lost hits as well as invented ones. Two needles
// carry the byte FA, which valid UTF-8 never contains.
TEST(FoldForSearch, AsciiNeedlesOccurWhereTheyOccurInTheFolding) {
  const std::vector<std::string> needles = {"ss",
                                            "s",
                                            "k",
                                            "ffi",
                                            "st",
                                            "i",
                                            "a",
                                            "t",
                                            "strasse",
                                            "5 k",
                                            "ss\xFA",
                                            "l\xFA"
                                            "c",
                                            "kelvin",
                                            "h",
                                            "w",
                                            "y",
                                            "n",
                                            "j",
                                            "x",
                                            " "};
  for (const std::string& text : sampleTexts()) {
    SCOPED_TRACE(hex(text));
    const std::string folded = foldCaseUtf8(text);
    // The text put in beforehand shows that the function appends. It has to be intact before the
    // five bytes are erased, or the erase would remove folded text instead.
    std::string forAscii = "kept ";
    foldCaseUtf8ForAsciiInto(text, forAscii);
    ASSERT_EQ(forAscii.compare(0, 5, "kept "), 0) << "appends";
    forAscii.erase(0, 5);
    for (const std::string& needle : needles) {
      EXPECT_EQ(contains(forAscii, needle), contains(folded, needle)) << needle;
    }
    // Every ASCII stretch of the folding is found as well.
    for (size_t start = 0; start < folded.size(); ++start) {
      // Stretches of one to four bytes are tried from each start: "strasse" gives "s", "st", "str"
      // and "stra" first. A stretch with a byte of 0x80 or above is skipped, since the folding for
      // ASCII owes no answer there.
      for (size_t length = 1; start + length <= folded.size() && length <= 4; ++length) {
        const std::string piece = folded.substr(start, length);
        bool ascii = true;
        for (const char c : piece) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        if (ascii) {
          EXPECT_TRUE(contains(forAscii, piece)) << piece;
        }
      }
    }
  }
}

// A boundary pairs an offset in the text with the offset in the folding that belongs to it. Where
// a character of three bytes folds to "ss", the source offset advances by 3 and the folded one by
// 2.
TEST(FoldForSearch, MappedFoldingMarksWhereEachPieceFolds) {
  for (const std::string& text : sampleTexts()) {
    SCOPED_TRACE(hex(text));
    // Unlike foldCaseUtf8ForAsciiInto, the mapped folding replaces what the string held, so "old"
    // must be gone afterwards.
    std::string folded = "old";
    std::vector<FoldBoundary> boundaries;
    foldCaseUtf8Mapped(text, folded, boundaries);
    EXPECT_EQ(folded, foldCaseUtf8(text));
    // Calling front() or back() on an empty vector is undefined, hence the assertion. An empty
    // text needs a boundary too: the single pair 0, 0.
    ASSERT_FALSE(boundaries.empty());
    EXPECT_EQ(boundaries.front().source, 0u);
    EXPECT_EQ(boundaries.front().folded, 0u);
    EXPECT_EQ(boundaries.back().source, text.size());
    EXPECT_EQ(boundaries.back().folded, folded.size());
    // Each stretch between boundaries folds to the stretch of the folding.
    for (size_t i = 0; i + 1 < boundaries.size(); ++i) {
      const FoldBoundary& from = boundaries[i];
      const FoldBoundary& to = boundaries[i + 1];
      // Source offsets must grow strictly, which also keeps the subtraction below from wrapping
      // around. With the first boundary at 0 and the last at the end, the stretches cover the text
      // without gap or overlap.
      ASSERT_LT(from.source, to.source);
      EXPECT_EQ(foldCaseUtf8(text.substr(from.source, to.source - from.source)),
                folded.substr(from.folded, to.folded - from.folded));
    }
  }
}

}  // namespace
