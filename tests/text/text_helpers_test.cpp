/*
 * Feeds tables of inputs to small text functions and compares the answers, one or two functions to
 * a test. The tests share no state, so their order does not matter. Ordinary values stand beside
 * the limits of the types, such as INT_MIN and UINT64_MAX, and beside empty and over-long strings.
 * The checks do not stop a test, so one wrong row does not hide the rows after it, and most
 * failures print the input that caused them.
 */
#include "text/text_helpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace {

// There is no digit for zero: A to Z count 1 to 26, and the index is the value less one. "AZ" is 1
// * 26 + 26 - 1 = 51 and "BA" is 2 * 26 + 1 - 1 = 52. For INT_MAX the value before the subtraction
// is 2147483648, one more than a 32-bit int holds.
TEST(ColumnLetters, CountsInBijectiveBase26BothWays) {
  const std::vector<std::pair<int, std::string>> cases = {
      {0, "A"},
      {25, "Z"},
      {26, "AA"},
      {27, "AB"},
      {51, "AZ"},
      {52, "BA"},
      {701, "ZZ"},
      {702, "AAA"},
      {18277, "ZZZ"},
      {18278, "AAAA"},
      {INT_MAX - 1, "FXSHRXW"},
      {INT_MAX, "FXSHRXX"},
  };
  for (const auto& [index, letters] : cases) {
    EXPECT_EQ(columnLetters(index), letters) << index;
    EXPECT_EQ(columnIndexFromLetters(letters), index) << letters;
  }
}

// The empty string is the counterpart of the -1 that columnIndexFromLetters gives for letters that
// name no column. INT_MIN is in the list because it has no positive counterpart in int.
TEST(ColumnLetters, NegativeIndexGivesNoLetters) {
  for (const int index : {-1, -2, -27, INT_MIN}) {
    EXPECT_EQ(columnLetters(index), "") << index;
  }
}

// One bad character refuses the whole text, so "A1" is not read as column A. "FXSHRXY" follows
// directly on the letters of INT_MAX. Forty times "A" uses the smallest digit throughout and is
// still far out of range.
TEST(ColumnIndexFromLetters, RefusesWhatIsNoColumn) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", ""},
      {"lower case", "a"},
      {"digit", "A1"},
      {"umlaut", "\xC3\x84"},
      {"space", "A B"},
      // Guards against undefined conversion of values past the int range.
      {"one past int range", "FXSHRXY"},
      {"far past int range", "ZZZZZZZZ"},
      {"very long", std::string(200, 'Z')},
      {"long run of A", std::string(40, 'A')},
  };
  for (const auto& [name, letters] : cases) {
    EXPECT_EQ(columnIndexFromLetters(letters), -1) << name;
  }
}

// Without a separator both functions return the whole path, so the directory of "x.csv" is "x.csv"
// and not empty. The separator belongs to neither part, which leaves an empty directory for "/x".
TEST(PathPieces, SplitAtTheLastSeparatorOfEitherKind) {
  struct Case {
    std::string path, fileName, directory;
  };
  const std::vector<Case> cases = {
      {"C:\\data\\x.csv", "x.csv", "C:\\data"},
      {"/home/u/x.csv", "x.csv", "/home/u"},
      {"x.csv", "x.csv", "x.csv"},
      {"C:\\a/b\\c", "c", "C:\\a/b"},
      {"a\\b/c", "c", "a\\b"},
      {"/x", "x", ""},
      {"dir/", "", "dir"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fileNameOf(c.path), c.fileName) << c.path;
    EXPECT_EQ(directoryOf(c.path), c.directory) << c.path;
  }
}

// A dot in a folder name does not count, so "C:\my.dir\file" has no extension. The dot itself is
// dropped: "name." and "name" give the same two parts, and the path cannot always be rebuilt from
// them.
TEST(SplitExtension, SplitsAtALastDotAfterTheLastSeparator) {
  struct Case {
    std::string path, stem, extension;
  };
  const std::vector<Case> cases = {
      {"C:\\data\\x.csv", "C:\\data\\x", "csv"},
      {"C:\\my.dir\\file", "C:\\my.dir\\file", ""},
      {"/my.dir/file", "/my.dir/file", ""},
      {"x.tar.gz", "x.tar", "gz"},
      {"name.", "name", ""},
      {"noext", "noext", ""},
      {".hidden", "", "hidden"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    const auto [stem, extension] = splitExtension(c.path);
    EXPECT_EQ(stem, c.stem) << c.path;
    EXPECT_EQ(extension, c.extension) << c.path;
  }
}

// Case and trailing blanks matter. The answer 0 covers unknown names and the empty name alike.
TEST(FontFromName, KnowsThreeNamesExactly) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"FL_COURIER", 4}, {"FL_TIMES", 8}, {"FL_SCREEN", 13}, {"fl_times", 0}, {"Menlo", 0}, {"FL_TIMES ", 0}, {"", 0},
  };
  for (const auto& [name, font] : cases) {
    EXPECT_EQ(fontFromName(name), font) << name;
  }
}

// The separator is a string because it may take several bytes, like the hair space here with
// three, or none at all. The sign is not counted as a digit: -999 stays whole while -1000 becomes
// "-1,000". INT_MIN cannot be negated within int.
TEST(GroupThousands, GroupsDigitsInThrees) {
  const std::string hair = "\xE2\x80\x8A";
  const std::vector<std::tuple<int, std::string, std::string>> cases = {
      {0, ",", "0"},
      {100, ",", "100"},
      {999, ",", "999"},
      {1000, hair, "1" + hair + "000"},
      {1234567, ",", "1,234,567"},
      {-1000, ",", "-1,000"},
      {-999, ",", "-999"},
      {INT_MAX, ",", "2,147,483,647"},
      {INT_MIN, ",", "-2,147,483,648"},
      {1234, "", "1234"},
  };
  for (const auto& [value, separator, expected] : cases) {
    EXPECT_EQ(groupThousands(value, separator), expected) << value;
  }
}

// The width includes the sign, so -7 at width 4 is "-007". A negative width pads with blanks on
// the right. Past 99 characters the end is cut off: width 150 means 149 zeros and a 7, of which
// the first 99 zeros remain and the 7 is lost.
TEST(ZeroPadded, PadsToTheWidthAndKeepsAtMost99Characters) {
  const std::vector<std::tuple<int, int, std::string>> cases = {
      {7, 3, "007"},
      {1234, 2, "1234"},
      {-7, 4, "-007"},
      {7, 0, "7"},
      {7, -3, "7  "},
      {0, 1, "0"},
      {7, 99, std::string(98, '0') + "7"},
      {7, 150, std::string(99, '0')},
      {7, INT_MAX, std::string(99, '0')},
      {7, INT_MIN, "7" + std::string(98, ' ')},
  };
  for (const auto& [value, width, expected] : cases) {
    EXPECT_EQ(zeroPadded(value, width), expected) << value << " width " << width;
  }
}

// The empty text counts as digits, so a caller that needs a number has to test for it separately.
// The last row passes its length explicitly, because a string built from the bare literal would
// end at the zero byte.
TEST(DigitTests, AcceptOnlyAsciiDigits) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"", true},
      {"0123456789", true},
      {"12a", false},
      {"-1", false},
      {"1 ", false},
      {"\xC2\xB2", false},
      {std::string("1\0"
                   "2",
                   3),
       false},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(isDigitsOnly(text), expected) << text;
    EXPECT_EQ(isAllDigits(text), expected) << text;
  }
}

// No digit is required: "", "-" and "." pass too, so true does not mean that the text can be
// converted.
TEST(IsDecimalNumber, AllowsOneSignAndOneSeparator) {
  const std::vector<std::tuple<std::string, char, bool>> cases = {
      {"", '.', false},    {"-", '.', true},     {".", '.', true},      {"-.5", '.', true},  {"12.5", '.', true},
      {"12,5", ',', true}, {"12,5", '.', false}, {"1.2.3", '.', false}, {"1e5", '.', false}, {"+1", '.', false},
      {"--1", '.', false}, {"1-", '.', false},   {"42", '.', true},     {"4 2", '.', false},
  };
  for (const auto& [text, separator, expected] : cases) {
    EXPECT_EQ(isDecimalNumber(text, separator), expected) << text << " sep " << separator;
  }
}

TEST(IsOlderVersion, ComparesFourNumericParts) {
  const std::vector<std::tuple<std::string, std::string, bool>> cases = {
      {"1.8-beta1", "1.8", false},
      {"1.8-beta1", "1.8.1", true},
      {"1.8-beta1", "1.9", true},
      {"1.8-beta1", "1.10", true},
      {"1.8-beta1", "", false},
      {"1.8-beta1", "2", true},
      {"1.8-beta1", "1.7.9.9", false},
      {"1.8", "1.8.0.0", false},
      {"1.8.0.1", "1.8.0.2", true},
      {"1.8.0.1.5", "1.8.0.1.9", false},  // a fifth part is never read
      {"", "0.0.0.1", true},
      {"1. 9", "1.8", false},   // %d skips white space
      {"1 .9", "1.0.1", true},  // but "." must follow at once
      {"-1", "0", true},
      // Guards against undefined behaviour on over-long numbers.
      {"1.8", "99999999999999999999.0", true},
      {"99999999999999999999", "2147483647", false},
      {"1.8", "-99999999999999999999", false},
  };
  for (const auto& [current, other, expected] : cases) {
    EXPECT_EQ(isOlderVersion(current, other), expected) << current << " vs " << other;
  }
}

// Kind 1 is an integer, 2 a floating number and 0 plain text. An integer past the int64 range
// becomes floating, as does hexadecimal. White space is accepted before a number but not after it.
TEST(ParseNumber, TellsIntegersFloatsAndText) {
  struct Case {
    std::string text;
    int kind;
    int64_t integer;
    double floating;
  };
  const std::vector<Case> cases = {
      {"42", 1, 42, 0},
      {"-7", 1, -7, 0},
      {" 42", 1, 42, 0},
      {"+5", 1, 5, 0},
      {"9223372036854775807", 1, INT64_MAX, 0},
      {"3.5", 2, 0, 3.5},
      {"0x10", 2, 0, 16},
      {"1e3", 2, 0, 1000},
      {"99999999999999999999", 2, 0, 1e20},
      {"12abc", 0, 0, 0},
      {"abc", 0, 0, 0},
      {"", 0, 0, 0},
      {" ", 0, 0, 0},
      {"12 ", 0, 0, 0},
      {"1e999", 0, 0, 0},
      {std::string("1\0"
                   "2",
                   3),
       0, 0, 0},
  };
  for (const Case& c : cases) {
    const ParsedNumber number = parseNumber(c.text);
    EXPECT_EQ(number.kind, c.kind) << c.text;
    // Just the field that belongs to the kind is compared; the zeros in the other columns are
    // fillers.
    if (c.kind == 1) {
      EXPECT_EQ(number.integerValue, c.integer) << c.text;
    } else if (c.kind == 2) {
      EXPECT_DOUBLE_EQ(number.floatValue, c.floating) << c.text;
    }
  }
  // NaN is unequal to itself, so it could not pass the comparison in the table.
  EXPECT_EQ(parseNumber("inf").kind, 2);
  EXPECT_TRUE(std::isnan(parseNumber("nan").floatValue));
}

// The limit counts the pieces cut off, and the rest follows as one more: limit 1 turns "a;b;c"
// into "a" and "b;c". A limit of 0 means no limit. An empty separator cuts once, at the front.
TEST(SplitString, CutsAtMostMaxPieces) {
  using Pieces = std::vector<std::string>;
  const std::vector<std::tuple<std::string, std::string, uint64_t, Pieces>> cases = {
      {";", "a;b;c", 1, {"a", "b;c"}},
      {";", "a;b;c", 0, {"a", "b", "c"}},
      {";", "a;b;c", 2, {"a", "b", "c"}},
      {";", "a;b;c", 5, {"a", "b", "c"}},
      {";", "abc", 0, {"abc"}},
      {";", "a;", 0, {"a", ""}},
      {";", ";", 1, {"", ""}},
      {";", "", 0, {""}},
      {"::", "a::b:c", 0, {"a", "b:c"}},
      {"", "abc", 1, {"", "abc"}},
      // Guards against an endless loop on an empty separator.
      {"", "abc", 0, {"", "abc"}},
      {"", "abc", UINT64_MAX, {"", "abc"}},
  };
  for (const auto& [separator, text, maxPieces, expected] : cases) {
    EXPECT_EQ(splitString(separator, text, maxPieces), expected)
        << "'" << separator << "' in '" << text << "' max " << maxPieces;
  }
}

}  // namespace
