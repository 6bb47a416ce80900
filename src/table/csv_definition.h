// The format of one CSV text: encoding, delimiter, quote and escape, quoting.
#pragma once

#include <cstdint>
#include <string>

// Encoding codes.
enum EncodingCode : int32_t {
  kEncodingNone = 0,
  kEncodingUtf8 = 1,
  kEncodingUtf16Le = 2,
  kEncodingUtf16Be = 3,
  kEncodingUtf32Le = 4,
  kEncodingUtf32Be = 5,
  kEncodingLatin1 = 6,
  kEncodingPassThrough = 7,
  kEncodingWindows1252 = 8,
};

// Quoting modes of the writer.
enum QuotingMode : int32_t {
  kQuoteWhenNeeded = 0,
  kQuoteAllFields = 1,
  kQuoteAllStrings = 2,
};

struct CsvDefinition {
  int32_t encoding = kEncodingUtf8;
  char delimiter = ',';
  char quote = '"';
  char escape = '"';  // equal to quote: no escape character
  int32_t skipBytes = 0;
  std::string lineBreak = "\n";
  bool cancelled = false;
  int32_t quoting = kQuoteWhenNeeded;
};

// "TAB", "ASTER", "COMMA", "COLON", "SEMI", "PIPE", else "undef".
std::string delimiterName(char delimiter);
// "UTF-8", "UTF-16LE", "UTF-16BE", "Latin-1", "Win1252", "NONE" for 0/4/5/7, else "".
std::string encodingName(int32_t encoding);
