#include "reader_support.h"

#include "text/encoding.h"

std::string utf16Bytes(const std::string& utf8, bool bigEndian, bool withMark) {
  std::string out = withMark ? (bigEndian ? std::string("\xFE\xFF") : std::string("\xFF\xFE")) : std::string();
  return out + utf8ToUtf16(utf8, bigEndian);
}
