/*
 * Maps delimiter bytes and encoding codes to fixed names through two independent switches, with a
 * fallback for values that have no name.
 */
#include "table/csv_definition.h"

std::string delimiterName(char delimiter) {
  switch (delimiter) {
    case '\t':
      return "TAB";
    case '*':
      return "ASTER";
    case ',':
      return "COMMA";
    case ':':
      return "COLON";
    case ';':
      return "SEMI";
    case '|':
      return "PIPE";
    default:
      return "undef";
  }
}

std::string encodingName(int32_t encoding) {
  switch (encoding) {
    case kEncodingUtf8:
      return "UTF-8";
    case kEncodingUtf16Le:
      return "UTF-16LE";
    case kEncodingUtf16Be:
      return "UTF-16BE";
    case kEncodingLatin1:
      return "Latin-1";
    case kEncodingWindows1252:
      return "Win1252";
    // Four codes share this name, so it cannot be turned back into a code; a value outside the
    // enum gives an empty string instead.
    case kEncodingNone:
    case kEncodingUtf32Le:
    case kEncodingUtf32Be:
    case kEncodingPassThrough:
      return "NONE";
    default:
      return "";
  }
}
