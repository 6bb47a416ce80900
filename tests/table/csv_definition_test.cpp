// The CSV format record and the names shown for its delimiter and encoding.
#include <gtest/gtest.h>

#include "table/csv_definition.h"

namespace {
TEST(CsvDefinition, DefaultsReadAndWriteCommaSeparatedUtf8) {
  const CsvDefinition definition;
  EXPECT_EQ(definition.encoding, kEncodingUtf8);
  EXPECT_EQ(definition.delimiter, ',');
  EXPECT_EQ(definition.quote, '"');
  EXPECT_EQ(definition.escape, '"');
  EXPECT_EQ(definition.skipBytes, 0);
  EXPECT_EQ(definition.lineBreak, "\n");
  EXPECT_FALSE(definition.cancelled);
  EXPECT_EQ(definition.quoting, kQuoteWhenNeeded);
}

TEST(CsvDefinition, DelimiterNames) {
  const struct {
    char delimiter;
    const char* name;
  } cases[] = {{'\t', "TAB"}, {'*', "ASTER"},  {',', "COMMA"}, {':', "COLON"},  {';', "SEMI"},
               {'|', "PIPE"}, {'\\', "undef"}, {' ', "undef"}, {'\0', "undef"}, {'\xFA', "undef"}};
  // The delimiter is printed as a number, since a tab or NUL would be unreadable in a failure
  // message.
  for (const auto& c : cases) EXPECT_EQ(delimiterName(c.delimiter), c.name) << static_cast<int>(c.delimiter);
}

TEST(CsvDefinition, EncodingNames) {
  // The position in the array is the encoding code. Codes from 0 to 8 without an encoding name
  // give "NONE".
  const char* names[] = {"NONE", "UTF-8", "UTF-16LE", "UTF-16BE", "NONE", "NONE", "Latin-1", "NONE", "Win1252"};
  for (int code = 0; code <= 8; ++code) EXPECT_EQ(encodingName(code), names[code]) << code;
  // Codes outside 0 to 8 give an empty string, so callers can tell them from the "NONE" entries.
  for (int code : {-1, 9, 1000}) EXPECT_EQ(encodingName(code), "") << code;
}
}  // namespace
