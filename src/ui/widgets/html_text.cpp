/*
 * Escapes text in one pass into a separate string, so the ampersands it writes are not escaped
 * again: "<" gives "&lt;", not "&amp;lt;".
 */
#include "ui/widgets/html_text.h"

std::string htmlEscape(const std::string& text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}
