/*
 * Holds the hand-written matchers for e-mail addresses and dates to std::regex, which serves as
 * the reference. generatedStrings supplies short strings over a small alphabet, and
 * expectSameAsRegex puts each one to both sides. Tables of named cases then state single answers
 * outright. Very long texts go to the matchers alone, without the regular expression. isHeaderRow
 * has no pattern to compare with and is tested by cases only.
 */
#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>
#include <vector>

#include "text/text_helpers.h"

namespace {

// The patterns the hand-written matchers must answer exactly like.
const char* const kEmailPattern = R"((\w+)(\.|_)?(\w*)@(\w+)(\.(\w+))+)";
// Inside the brackets the bar is a plain character, so the separators are dot, hyphen and bar, and
// the two in a date may differ. No "$" is needed, because regex_match has to use up the whole
// text.
const char* const kDatePattern = R"(^\d+[\.|\-|\|]\d+[\.|\-|\|]\d+)";

// Every string over the alphabet up to maxLength, then random longer ones.
std::vector<std::string> generatedStrings(const std::string& alphabet, size_t maxLength, size_t randomCount,
                                          size_t randomMaxLength) {
  // Each round appends every character to the strings of the previous length. Eight characters up
  // to length 6 give 299593 strings, so raising maxLength by one costs about eight times as much.
  std::vector<std::string> out = {""};
  size_t levelStart = 0;
  for (size_t length = 1; length <= maxLength; ++length) {
    // The end is fixed before the loop because push_back makes the vector grow; testing against
    // the current size would never finish.
    const size_t levelEnd = out.size();
    for (size_t i = levelStart; i < levelEnd; ++i) {
      for (const char c : alphabet) out.push_back(out[i] + c);
    }
    levelStart = levelEnd;
  }
  std::mt19937 random(20240131);
  // Random lengths start above maxLength, so they do not repeat the complete part. randomMaxLength
  // must therefore be greater than maxLength.
  std::uniform_int_distribution<size_t> pickLength(maxLength + 1, randomMaxLength);
  std::uniform_int_distribution<size_t> pickChar(0, alphabet.size() - 1);
  for (size_t n = 0; n < randomCount; ++n) {
    std::string s(pickLength(random), ' ');
    for (char& c : s) c = alphabet[pickChar(random)];
    out.push_back(s);
  }
  return out;
}

// The counter is raised only on a difference, as the right side of && is skipped otherwise. Ten
// inputs at most are printed, while the final check still shows the full number.
void expectSameAsRegex(bool (*matcher)(const std::string&), const char* pattern,
                       const std::vector<std::string>& inputs) {
  const std::regex expression(pattern);
  size_t mismatches = 0;
  for (const std::string& input : inputs) {
    const bool expected = std::regex_match(input, expression);
    if (matcher(input) != expected && ++mismatches <= 10) {
      ADD_FAILURE() << "'" << input << "' should give " << expected;
    }
  }
  EXPECT_EQ(mismatches, 0u);
}

TEST(IsEmail, AnswersLikeItsRegularExpression) {
  expectSameAsRegex(isEmail, kEmailPattern, generatedStrings("a_1.@-|/", 6, 20000, 14));
  // Letters of both cases and a byte outside ASCII are no word characters alike.
  expectSameAsRegex(isEmail, kEmailPattern, generatedStrings("Zz.@\xC3", 5, 5000, 12));
}

TEST(IsDate, AnswersLikeItsRegularExpression) {
  expectSameAsRegex(isDate, kDatePattern, generatedStrings("1.-|/a", 7, 20000, 14));
}

TEST(IsEmail, NamedCases) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"john@example.com", true},
      {"john.smith@mail.example.org", true},
      {"john_smith@example.com", true},
      {"john.@example.com", true},
      {"john@example", false},
      {"@example.com", false},
      {"john@example.com.", false},
      {"john@@example.com", false},
      {"jo.hn.x@example.com", false},
      {".john@example.com", false},
      {"john@example..com", false},
      {"see john@example.com", false},
      {"j\xC3\xB6rg@example.com", false},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(isEmail(text), expected) << text;
  }
}

TEST(IsDate, NamedCases) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"2024-01-31", true}, {"31.01.2024", true},        {"1|2|3", true},   {"1.2-3", true},   {"2024/01/31", false},
      {"2024-01", false},   {"2024-01-31 12:00", false}, {"-1-2-3", false}, {"1--2-3", false}, {"", false},
      {"a1.2.3", false},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(isDate(text), expected) << text;
  }
}

// A million zeros still convert to the number 0, so that row is no header. A million sevens exceed
// the range of double and count as text.
TEST(Patterns, AnswerOnAMegabyteCell) {
  // Guards against the stack overflow a backtracking matcher hits on long cells.
  const size_t megabyte = 1 << 20;
  const std::string words(megabyte, 'a');
  const std::string digits(megabyte, '7');
  const std::string zeros(megabyte, '0');
  EXPECT_FALSE(isEmail(words));
  EXPECT_TRUE(isEmail(words + "@" + words + "." + words));
  EXPECT_FALSE(isEmail(words + "@" + words));
  EXPECT_TRUE(isDate(digits + "." + digits + "-" + digits));
  EXPECT_FALSE(isDate(digits));
  EXPECT_TRUE(isHeaderRow({words}));
  EXPECT_FALSE(isHeaderRow({words, zeros}));
  EXPECT_TRUE(isHeaderRow({words, digits}));  // out of double range: no number
}

// One refused cell refuses the row, and a row without cells passes. A cell that merely begins like
// a number is refused, hence "Info" because of "inf". The section sign is C2 A7 and the Cyrillic
// letter D0 A7, so a test for the byte A7 alone would refuse both.
TEST(IsHeaderRow, NamedRows) {
  using Row = std::vector<std::string>;
  const std::vector<std::tuple<const char*, Row, bool>> cases = {
      {"plain names", {"Name", "Age", "City"}, true},
      {"a number", {"Name", "42"}, false},
      {"an empty cell", {"Name", ""}, false},
      {"accents and degree",
       {"Fa\xC3\xA7"
        "ade",
        "Temp \xC2\xB0"
        "C"},
       true},
      {"section sign", {"\xC2\xA7 1"}, false},
      {"Cyrillic sharing a byte with the section sign", {"\xD0\xA7"}, true},
      {"inf word", {"Info", "Name"}, false},
      {"nan word", {"NaN"}, false},
      {"leading number", {"12 Monkeys"}, false},
      {"hex number", {"0x1F"}, false},
      {"leading space number", {" 5"}, false},
      {"parenthesis", {"Size (cm)", "Weight"}, true},
      {"e-mail", {"a@b.c"}, false},
      {"date", {"1-2-3"}, false},
      {"url", {"http://x"}, false},
      {"comma", {"a,b"}, false},
      {"dot", {"a.b"}, false},
      {"each ascii forbidden char", {"{"}, false},
      {"backslash", {"a\\b"}, false},
      {"out of range number", {"1e999x"}, true},
      {"no cells", {}, true},
      {"dash", {"-"}, true},
  };
  for (const auto& [name, row, expected] : cases) {
    EXPECT_EQ(isHeaderRow(row), expected) << name;
  }
  // The "ab" in front does not look like a number, so the refusal must come from the added
  // character.
  for (const char c : std::string("{}*?!,.;\"'$%&/\\=+")) {
    EXPECT_FALSE(isHeaderRow({std::string("ab") + c})) << c;
  }
}

}  // namespace
