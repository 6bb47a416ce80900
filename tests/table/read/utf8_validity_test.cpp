// The reader's fast UTF-8 test answers as utfcpp does, which repairUtf8 uses.
#include <gtest/gtest.h>
#include <utf8.h>

#include <random>

#include "table/read/utf8_validity.h"

namespace {
// Values on both sides of points where the UTF-8 rules change: 7F/80 and BF/C0 around the
// continuation bytes, C1/C2 at the first valid lead byte, and 9F/A0, which bound the second byte
// after ED and E0.
const unsigned char kEdgeBytes[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF,
                                    0xE0, 0xE1, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFF};

bool oracle(const std::string& text) { return utf8::is_valid(text.begin(), text.end()); }

// The block test starts at the first non-ASCII byte and serves rests of 32
// bytes and more: a leading "é" and padding put each probe there, at every
// alignment to the 16-byte blocks and at the very end.
const std::string kLead = "\xC3\xA9";

void expectAgreement(const std::string& probe) {
  // With the two bytes of kLead in front, 13 puts the probe at offset 15, so a longer one crosses
  // into the next 16-byte block; 30 puts it at offset 32, the start of a block.
  for (size_t before : {0, 13, 15, 16, 29, 30, 31, 45}) {
    for (size_t after : {0, 1, 20, 40}) {
      const std::string text = kLead + std::string(before, 'a') + probe + std::string(after, 'b');
      ASSERT_EQ(isValidUtf8(text), oracle(text)) << "probe bytes " << testing::PrintToString(probe) << " at " << before;
    }
  }
}

TEST(Utf8Validity, AgreesWithUtfcppOnEveryShortSequenceOfEdgeBytes) {
  for (unsigned char a : kEdgeBytes) {
    expectAgreement(std::string(1, static_cast<char>(a)));
    for (unsigned char b : kEdgeBytes) {
      expectAgreement(std::string{static_cast<char>(a), static_cast<char>(b)});
      for (unsigned char c : kEdgeBytes)
        for (unsigned char d : kEdgeBytes) {
          const std::string probe{static_cast<char>(a), static_cast<char>(b), static_cast<char>(c),
                                  static_cast<char>(d)};
          // The 25 edge bytes make 390625 probes of four bytes, so each gets three placements
          // instead of the 32 of expectAgreement: at offset 16, at offset 32 ending the text, and
          // alone, below the 32 bytes the block test needs.
          for (const std::string& text : {kLead + std::string(14, 'a') + probe + std::string(18, 'z'),
                                          kLead + std::string(30, 'a') + probe, probe}) {
            ASSERT_EQ(isValidUtf8(text), oracle(text)) << testing::PrintToString(text);
          }
        }
    }
  }
}

TEST(Utf8Validity, AgreesWithUtfcppOnLongMixedText) {
  std::mt19937 random(3);
  const std::vector<std::string> pieces = {"a",
                                           "xyz ",
                                           "\xC3\xA9",
                                           "\xE2\x82\xAC",
                                           "\xF0\x9F\x98\x80",
                                           "\xED\x9F\xBF",
                                           "\xEF\xBF\xBD",
                                           "\xF4\x8F\xBF\xBF",
                                           "\xFF",
                                           "\xC3",
                                           "\x80",
                                           "\xED\xA0\x80"};
  for (int sample = 0; sample < 20000; ++sample) {
    std::string text;
    const int count = static_cast<int>(random() % 60);
    // Odd samples draw from the first eight pieces, all valid, so their text is valid. Even ones
    // draw from all twelve, four of them broken, and a long text of these is almost never valid;
    // without the odd samples long valid texts would hardly be tested.
    for (int i = 0; i < count; ++i) text += pieces[random() % (sample % 2 ? 8 : pieces.size())];
    ASSERT_EQ(isValidUtf8(text), oracle(text)) << testing::PrintToString(text);
  }
}
}  // namespace
