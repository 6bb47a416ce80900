#include "text/encoding.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>
#include "text/hex_text.h"

namespace {

// Takes numbers instead of a literal, so a 0x00 stays in the string and no hex escape can run into
// the character after it.
std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (const int value : values) out += static_cast<char>(value);
  return out;
}

// The converter is a std::function, so conversions that need a flag can be wrapped in a lambda and
// share one runner.
struct ConversionCase {
  const char* name;
  std::function<std::string(const std::string&)> convert;
  std::string input;
  std::string expected;
};

void runConversions(const std::vector<ConversionCase>& cases) {
  for (const ConversionCase& c : cases) {
    // Comparing hex makes a failure readable when the bytes are not printable or not valid UTF-8.
    EXPECT_EQ(hex(c.convert(c.input)), hex(c.expected)) << c.name;
  }
}

// repairUtf8 changes its argument in place. Taking the text by value gives it a copy to work on
// and the signature that ConversionCase needs.
std::string repaired(std::string text) {
  repairUtf8(text);
  return text;
}

TEST(SingleByteDecoding, ConvertsByteByByte) {
  const auto latin1 = [](const std::string& s) { return latin1ToUtf8(s); };
  const auto win1252 = [](const std::string& s) { return windows1252ToUtf8(s); };
  runConversions({
      {"latin1 drops C1 controls", latin1, bytes({0x41, 0x85, 0xE9}), bytes({0x41, 0xC3, 0xA9})},
      {"latin1 A0 and FF", latin1, bytes({0xA0, 0xFF}), bytes({0xC2, 0xA0, 0xC3, 0xBF})},
      {"latin1 keeps NUL and what follows", latin1, bytes({0x00, 0x62}), bytes({0x00, 0x62})},
      {"latin1 empty", latin1, "", ""},
      {"win1252 euro, unassigned, Y diaeresis", win1252, bytes({0x80, 0x81, 0x9F}),
       bytes({0xE2, 0x82, 0xAC, 0xC5, 0xB8})},
      {"win1252 all five unassigned dropped", win1252, bytes({0x81, 0x8D, 0x8F, 0x90, 0x9D}), ""},
      {"win1252 S caron and trade mark", win1252, bytes({0x8A, 0x99}), bytes({0xC5, 0xA0, 0xE2, 0x84, 0xA2})},
      {"win1252 upper half as latin1", win1252, bytes({0xE9}), bytes({0xC3, 0xA9})},
      {"win1252 empty", win1252, "", ""},
  });
}

TEST(Windows1252Map, HoldsTheAssignedPositionsBothWays) {
  const auto& map = windows1252Map();
  // The 32 positions 0x80 to 0x9F less the five unassigned ones (81, 8D, 8F, 90, 9D) leave 27.
  // Bytes from 0xA0 up match Latin 1 and have no entry.
  EXPECT_EQ(map.size(), 27u);
  // Every entry must decode back to its code point, so the two directions agree.
  for (const auto& [codePoint, byte] : map) {
    EXPECT_EQ(windows1252ToUtf8(std::string(1, static_cast<char>(byte))),
              codePointToUtf8(static_cast<uint32_t>(codePoint)))
        << "byte " << int(byte);
  }
}

TEST(RepairUtf8, ReplacesEachBrokenSequenceOnce) {
  // EF BF BD is U+FFFD. A whole three-byte surrogate or a four-byte form above U+10FFFF gives one
  // replacement, not one for each byte. A lead with no continuation is replaced alone, so the 0x41
  // after C3 survives.
  runConversions({
      {"cut at end", repaired, bytes({0x61, 0xC3}), bytes({0x61, 0xEF, 0xBF, 0xBD})},
      {"invalid lead", repaired, bytes({0x41, 0xFF, 0x42}), bytes({0x41, 0xEF, 0xBF, 0xBD, 0x42})},
      {"lead without continuation", repaired, bytes({0xC3, 0x41}), bytes({0xEF, 0xBF, 0xBD, 0x41})},
      {"surrogate code point", repaired, bytes({0xED, 0xA0, 0x80}), bytes({0xEF, 0xBF, 0xBD})},
      {"overlong slash", repaired, bytes({0xC0, 0xAF, 0x41}), bytes({0xEF, 0xBF, 0xBD, 0x41})},
      {"above U+10FFFF", repaired, bytes({0xF4, 0x90, 0x80, 0x80}), bytes({0xEF, 0xBF, 0xBD})},
      {"valid text unchanged", repaired, bytes({0x41, 0xC3, 0xA9, 0xF0, 0x9F, 0x98, 0x80}),
       bytes({0x41, 0xC3, 0xA9, 0xF0, 0x9F, 0x98, 0x80})},
      {"empty", repaired, "", ""},
  });
}

TEST(CodePointToUtf8, EncodesEveryLength) {
  // The values sit on both sides of each change in length: 7F/80, 7FF/800, FFFF/10000, and
  // 10FFFF/110000 where replacement begins. The surrogate 0xD800 is encoded as three bytes and not
  // replaced, so the result is not valid UTF-8 for each input.
  const std::vector<std::pair<uint32_t, std::string>> cases = {
      {0x0, bytes({0x00})},
      {0x7F, bytes({0x7F})},
      {0x80, bytes({0xC2, 0x80})},
      {0x7FF, bytes({0xDF, 0xBF})},
      {0x800, bytes({0xE0, 0xA0, 0x80})},
      {0xD800, bytes({0xED, 0xA0, 0x80})},
      {0xFFFF, bytes({0xEF, 0xBF, 0xBF})},
      {0x10000, bytes({0xF0, 0x90, 0x80, 0x80})},
      {0x10FFFF, bytes({0xF4, 0x8F, 0xBF, 0xBF})},
      {0x110000, bytes({0xEF, 0xBF, 0xBD})},
      {0xFFFFFFFF, bytes({0xEF, 0xBF, 0xBD})},
  };
  for (const auto& [codePoint, expected] : cases) {
    EXPECT_EQ(hex(codePointToUtf8(codePoint)), hex(expected)) << std::hex << codePoint;
  }
}

TEST(Utf16UnitsToUtf8, DecodesPairsAndReplacesBrokenSurrogates) {
  struct Case {
    const char* name;
    uint16_t unit;
    uint16_t next;
    std::string expected;
  };
  // The second unit counts only when the first is a high surrogate and the second a low one. For
  // D83D DE00 that gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A next unit of 0 stands for the
  // end of the text and yields a replacement like any other unit that is not a low surrogate.
  const std::vector<Case> cases = {
      {"pair", 0xD83D, 0xDE00, bytes({0xF0, 0x9F, 0x98, 0x80})},
      {"last pair", 0xDBFF, 0xDFFF, bytes({0xF4, 0x8F, 0xBF, 0xBF})},
      {"ascii ignores next", 0x0041, 0xDE00, bytes({0x41})},
      {"bmp", 0x20AC, 0, bytes({0xE2, 0x82, 0xAC})},
      // A high surrogate before a line feed or a delimiter must not eat it.
      {"high then line feed", 0xD83D, 0x000A, bytes({0xEF, 0xBF, 0xBD})},
      {"high then high", 0xD83D, 0xD83D, bytes({0xEF, 0xBF, 0xBD})},
      {"high at end", 0xD83D, 0, bytes({0xEF, 0xBF, 0xBD})},
      {"lone low", 0xDE00, 0x0041, bytes({0xEF, 0xBF, 0xBD})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hex(utf16UnitsToUtf8(c.unit, c.next)), hex(c.expected)) << c.name;
  }
}

TEST(Utf8ToUtf16, WritesUnitsInTheChosenByteOrder) {
  const auto le = [](const std::string& s) { return utf8ToUtf16(s, false); };
  const auto be = [](const std::string& s) { return utf8ToUtf16(s, true); };
  runConversions({
      {"A euro LE", le, bytes({0x41, 0xE2, 0x82, 0xAC}), bytes({0x41, 0x00, 0xAC, 0x20})},
      {"A euro BE", be, bytes({0x41, 0xE2, 0x82, 0xAC}), bytes({0x00, 0x41, 0x20, 0xAC})},
      {"emoji BE", be, bytes({0xF0, 0x9F, 0x98, 0x80}), bytes({0xD8, 0x3D, 0xDE, 0x00})},
      {"emoji LE", le, bytes({0xF0, 0x9F, 0x98, 0x80}), bytes({0x3D, 0xD8, 0x00, 0xDE})},
      {"three-byte surrogate pair becomes one pair", le, bytes({0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80}),
       bytes({0x3D, 0xD8, 0x00, 0xDE})},
      {"NUL then text", le, bytes({0x00, 0x62}), bytes({0x00, 0x00, 0x62, 0x00})},
      {"above U+10FFFF replaced", le, bytes({0xF4, 0x90, 0x80, 0x80, 0x41}), bytes({0xFD, 0xFF, 0x41, 0x00})},
      {"cut sequence keeps next char", le, bytes({0xE2, 0x82, 0x41}), bytes({0xFD, 0xFF, 0x41, 0x00})},
      {"stray continuation", le, bytes({0x41, 0x80, 0x42}), bytes({0x41, 0x00, 0xFD, 0xFF, 0x42, 0x00})},
      {"empty", le, "", ""},
  });
}

TEST(Utf8ToSingleByte, MapsOrMarksEveryCharacter) {
  const auto latin1 = [](const std::string& s) { return utf8ToSingleByte(s, false); };
  const auto win1252 = [](const std::string& s) { return utf8ToSingleByte(s, true); };
  // A character that the code page lacks becomes one 0x7F however many bytes it had, as the
  // three-byte CJK character and the four-byte emoji show. The euro sign depends on the flag: 0x80
  // in Windows-1252, 0x7F in Latin 1.
  runConversions({
      {"euro win1252", win1252, bytes({0xE2, 0x82, 0xAC}), bytes({0x80})},
      {"euro latin1", latin1, bytes({0xE2, 0x82, 0xAC}), bytes({0x7F})},
      {"e acute latin1", latin1, bytes({0xC3, 0xA9}), bytes({0xE9})},
      {"e acute win1252", win1252, bytes({0xC3, 0xA9}), bytes({0xE9})},
      {"CJK latin1", latin1, bytes({0xE4, 0xB8, 0xAD}), bytes({0x7F})},
      {"CJK win1252", win1252, bytes({0xE4, 0xB8, 0xAD}), bytes({0x7F})},
      {"C1 control kept in win1252", win1252, bytes({0xC2, 0x85}), bytes({0x85})},
      {"Y diaeresis win1252", win1252, bytes({0xC5, 0xB8}), bytes({0x9F})},
      {"NUL then text", latin1, bytes({0x00, 0x62}), bytes({0x00, 0x62})},
      {"emoji", win1252, bytes({0xF0, 0x9F, 0x98, 0x80}), bytes({0x7F})},
      {"cut sequence keeps next char", latin1, bytes({0xC3, 0x41}), bytes({0x7F, 0x41})},
      {"empty", latin1, "", ""},
  });
}

// Malformed UTF-8, each sequence with the number of U+FFFD it stands for.
struct MalformedCase {
  const char* name;
  std::string input;
  std::string asUtf16Le;  // the expected units, low byte first
};

std::vector<MalformedCase> malformedCases() {
  const std::string r = bytes({0xFD, 0xFF});  // U+FFFD
  return {
      {"overlong comma between letters", bytes({0x61, 0xC0, 0xAC, 0x62}),
       bytes({0x61, 0x00}) + r + bytes({0x62, 0x00})},
      {"overlong line feed", bytes({0xC0, 0x8A}), r},
      {"overlong quote", bytes({0xC0, 0xA2}), r},
      {"overlong carriage return", bytes({0xC0, 0x8D}), r},
      {"three-byte overlong comma", bytes({0xE0, 0x80, 0xAC}), r},
      {"four-byte overlong comma", bytes({0xF0, 0x80, 0x80, 0xAC}), r},
      {"overlong lead C1", bytes({0xC1, 0xBF}), r},
      {"lone high surrogate", bytes({0xED, 0xA0, 0x80, 0x41}), r + bytes({0x41, 0x00})},
      {"lone low surrogate", bytes({0xED, 0xB0, 0x80}), r},
      {"high surrogate before a plain character", bytes({0xED, 0xA0, 0x80, 0xED, 0x9F, 0xBF}), r + bytes({0xFF, 0xD7})},
      {"above U+10FFFF", bytes({0xF4, 0x90, 0x80, 0x80}), r},
      {"lead F5", bytes({0xF5, 0x80, 0x80, 0x80}), r},
      {"cut at the end", bytes({0xE2, 0x82}), r},
      {"cut before a comma", bytes({0xE2, 0x82, 0x2C}), r + bytes({0x2C, 0x00})},
      {"stray continuation bytes", bytes({0x80, 0xBF}), r + r},
      {"impossible bytes", bytes({0xFE, 0xFF}), r + r},
      {"the row separator byte", bytes({0x78, 0xFA, 0x79}), bytes({0x78, 0x00}) + r + bytes({0x79, 0x00})},
      {"lead before a line feed", bytes({0xC0, 0x0A}), r + bytes({0x0A, 0x00})},
  };
}

TEST(Utf8ToUtf16, TakesEveryMalformedSequenceAsOneReplacement) {
  // Guards against overlong forms decoding as ASCII, which split a cell (or a
  // row) of a table saved in UTF-16.
  for (const MalformedCase& c : malformedCases()) {
    EXPECT_EQ(hex(utf8ToUtf16(c.input, false)), hex(c.asUtf16Le)) << c.name;
  }
}

TEST(Utf8ToSingleByte, WritesDelForEveryMalformedSequence) {
  // Guards against overlong forms decoding as ASCII in Latin 1 and Windows-1252 output.
  for (const MalformedCase& c : malformedCases()) {
    // One output byte per unit: U+FFFD becomes 0x7F, everything else here is ASCII.
    std::string expected;
    // Two bytes make one unit, and one unit stands for one output byte. That holds because no case
    // expects a surrogate pair, which would be two units for a single 0x7F; a new case with a pair
    // needs another way to build the expectation.
    for (size_t i = 0; i < c.asUtf16Le.size(); i += 2) {
      const uint16_t unit = makeU16(c.asUtf16Le[i], c.asUtf16Le[i + 1]);
      // The unit D7FF from the surrogate case also takes the 0x7F branch, since neither code page
      // has that character.
      expected += unit < 0x80 ? static_cast<char>(unit) : '\x7F';
    }
    EXPECT_EQ(hex(utf8ToSingleByte(c.input, false)), hex(expected)) << c.name << ", Latin 1";
    EXPECT_EQ(hex(utf8ToSingleByte(c.input, true)), hex(expected)) << c.name << ", Windows-1252";
  }
}

// The characters below 0x7F of a text, in order.
std::string asciiOf(const std::string& text) {
  std::string out;
  for (const char c : text) {
    // The limit leaves out 0x7F itself, because utf8ToSingleByte writes it for characters it
    // cannot map, and an emoji would then seem to add a character. Without the cast, bytes from
    // 0x80 up would be negative where char is signed and would pass the test.
    if (static_cast<unsigned char>(c) < 0x7F) out += c;
  }
  return out;
}

// The counterpart of asciiOf for UTF-16. It must look at whole units: the unit 0x2C41 is stored as
// 41 2C, and reading single bytes would find an "A" and a comma that are not in the text.
std::string asciiUnitsOf(const std::string& utf16Le) {
  std::string out;
  for (size_t i = 0; i + 1 < utf16Le.size(); i += 2) {
    const uint16_t unit = makeU16(utf16Le[i], utf16Le[i + 1]);
    if (unit < 0x7F) out += static_cast<char>(unit);
  }
  return out;
}

TEST(ConversionsOutOfUtf8, WriteExactlyTheAsciiBytesOfAnyText) {
  // Guards against broken text gaining or losing a delimiter, quote or line
  // end on its way out: the writer decides on the UTF-8 bytes.
  std::mt19937 random(20240611);
  // Delimiters, quotes and line ends are mixed with lead and continuation bytes, so that broken
  // sequences often stand right beside the characters that must survive.
  const std::string interesting = bytes({0x00, 0x0A, 0x0D, 0x22, 0x2C, 0x3B, 0x41, 0x7F, 0x80, 0x8A, 0xA2, 0xAC,
                                         0xBF, 0xC0, 0xC1, 0xC3, 0xE0, 0xED, 0xA0, 0xF0, 0xF4, 0xF5, 0xFA, 0xFF});
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    for (size_t n = random() % 24; n > 0; --n) {
      // Half the bytes come from the list and half from the full range, so byte values outside the
      // list are tried too.
      text += random() % 2 ? interesting[random() % interesting.size()] : static_cast<char>(random() % 256);
    }
    SCOPED_TRACE(hex(text));
    // Comparing in order, and not just counting, also catches an ASCII character that has moved.
    // The rule can hold for broken text because bytes below 0x80 are never part of a longer UTF-8
    // sequence.
    EXPECT_EQ(asciiUnitsOf(utf8ToUtf16(text, false)), asciiOf(text));
    EXPECT_EQ(asciiOf(utf8ToSingleByte(text, false)), asciiOf(text));
    EXPECT_EQ(asciiOf(utf8ToSingleByte(text, true)), asciiOf(text));
  }
}

TEST(ConversionsOutOfUtf8, ConvertInPiecesAsTheWholeTextConverts) {
  // Guards against a cut between pieces splitting a sequence, which would
  // write two replacement characters (or break a surrogate pair) instead of one.
  std::mt19937 random(77);
  const std::vector<std::string> pieces = {
      "a",    ",",        "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xED\xA0\xBD\xED\xB8\x80",
      "\xC0", "\x80\x80", "\xE2\x82"};
  for (int round = 0; round < 500; ++round) {
    std::string text;
    for (size_t n = random() % 40; n > 0; --n) text += pieces[random() % pieces.size()];
    const size_t atMost = 1 + random() % 8;
    std::string utf16, singleByte;
    for (std::string_view rest = text; !rest.empty();) {
      const size_t cut = utf8PieceEnd(rest, atMost);
      ASSERT_GT(cut, 0u);
      appendUtf8AsUtf16(rest.substr(0, cut), false, utf16);
      appendUtf8AsSingleByte(rest.substr(0, cut), true, singleByte);
      rest.remove_prefix(cut);
    }
    EXPECT_EQ(hex(utf16), hex(utf8ToUtf16(text, false))) << hex(text) << ", pieces of " << atMost;
    EXPECT_EQ(hex(singleByte), hex(utf8ToSingleByte(text, true))) << hex(text) << ", pieces of " << atMost;
  }
}

TEST(Utf8ToSingleByte, Windows1252RoundTripsEveryByte) {
  // Guards against the two directions disagreeing on any byte of the code page.
  for (int byte = 0; byte < 256; ++byte) {
    const std::string original(1, static_cast<char>(byte));
    const std::string decoded = windows1252ToUtf8(original);
    // The five unassigned bytes decode to nothing and have no way back. Byte 0 is still checked,
    // because its result is a string holding one NUL and not an empty one.
    if (decoded.empty()) continue;  // unassigned
    EXPECT_EQ(hex(utf8ToSingleByte(decoded, true)), hex(original)) << "byte " << byte;
  }
}

TEST(Utf8ToUtf16, RoundTripsThroughTheUnitDecoder) {
  const std::vector<uint32_t> codePoints = {0x41, 0xE9, 0x20AC, 0xFFFD, 0x10000, 0x1F600, 0x10FFFF};
  for (const uint32_t codePoint : codePoints) {
    const std::string units = utf8ToUtf16(codePointToUtf8(codePoint), false);
    // Stops the test before the indexing below: a unit takes two bytes, a surrogate pair four.
    // U+10000 is the first code point that needs a pair.
    ASSERT_TRUE(units.size() == 2 || units.size() == 4);
    const uint16_t first = makeU16(units[0], units[1]);
    // With a single unit there is no second one, and 0 is passed as it is at the end of a text.
    const uint16_t second = units.size() == 4 ? makeU16(units[2], units[3]) : 0;
    EXPECT_EQ(hex(utf16UnitsToUtf8(first, second)), hex(codePointToUtf8(codePoint))) << codePoint;
  }
}

TEST(ByteAssembly, CombinesLowByteFirst) {
  EXPECT_EQ(makeU16(0x34, 0x12), 0x1234);
  EXPECT_EQ(makeU16(0xFF, 0xFF), 0xFFFF);
  EXPECT_EQ(makeU32(0x78, 0x56, 0x34, 0x12), 0x12345678u);
  // The bytes FF FE 00 00 are the UTF-32 byte order mark stored low byte first, which reads as
  // U+FEFF.
  EXPECT_EQ(makeU32(0xFF, 0xFE, 0x00, 0x00), 0x0000FEFFu);
  // A top byte of 0xFF reaches the highest bit, so the result must be unsigned and the other bytes
  // must stay zero.
  EXPECT_EQ(makeU32(0x00, 0x00, 0x00, 0xFF), 0xFF000000u);
}

}  // namespace
