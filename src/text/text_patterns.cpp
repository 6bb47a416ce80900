// The cell classifiers: e-mail and date patterns and the header-row test.
// The patterns are matched by hand: a regular-expression engine recurses per
// character and overflows the stack on long cells.
#include <cerrno>
#include <cstdlib>

#include "text/text_helpers.h"

namespace {

// ECMAScript \w: ASCII letter, digit or underscore.
bool isWordChar(char c) { return isAsciiDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

// Runs of word characters joined by single dots, e.g. "a.b": true when the
// text is such, starts and ends with a run and has dot count within [minDots, maxDots].
bool isDottedWords(const std::string& text, size_t begin, size_t end, size_t minDots, size_t maxDots,
                   bool trailingDotAllowed) {
  if (begin >= end || !isWordChar(text[begin])) return false;
  size_t dots = 0;
  for (size_t pos = begin; pos < end; ++pos) {
    if (text[pos] == '.') {
      if (++dots > maxDots) return false;
      const bool last = pos + 1 == end;
      if (last ? !trailingDotAllowed : !isWordChar(text[pos + 1])) return false;
    } else if (!isWordChar(text[pos])) {
      return false;
    }
  }
  return dots >= minDots;
}

bool isSeparatorOfDate(char c) { return c == '.' || c == '-' || c == '|'; }

// True when the cell begins with something strtod converts within range.
bool beginsWithNumber(const std::string& cell) {
  const char* begin = cell.c_str();
  char* end = nullptr;
  errno = 0;
  std::strtod(begin, &end);
  return end != begin && errno != ERANGE;
}

bool holdsHeaderForbiddenCharacter(const std::string& cell) {
  static const std::string kForbiddenAscii = "{}*?!,.;\"'$%&/\\=+";
  return cell.find_first_of(kForbiddenAscii) != std::string::npos ||
         cell.find("\xC2\xA7") != std::string::npos;  // the section sign
}

}  // namespace

// The pattern (\w+)(\.|_)?(\w*)@(\w+)(\.(\w+))+ reduces to: a local part of
// word characters with at most one dot, not first; "@"; at least two runs of
// word characters joined by single dots.
bool isEmail(const std::string& text) {
  const size_t at = text.find('@');
  if (at == std::string::npos) return false;
  return isDottedWords(text, 0, at, 0, 1, true) &&
         isDottedWords(text, at + 1, text.size(), 1, std::string::npos, false);
}

// ^\d+[.|\-|\|]\d+[.|\-|\|]\d+ over the whole text.
bool isDate(const std::string& text) {
  size_t pos = 0;
  for (int run = 0; run < 3; ++run) {
    if (run > 0) {
      if (pos >= text.size() || !isSeparatorOfDate(text[pos])) return false;
      ++pos;
    }
    const size_t start = pos;
    while (pos < text.size() && isAsciiDigit(text[pos])) ++pos;
    if (pos == start) return false;
  }
  return pos == text.size();
}

bool isHeaderRow(const std::vector<std::string>& cells) {
  // Cheap tests first; every cell must pass all of them either way.
  for (const std::string& cell : cells) {
    if (cell.empty() || holdsHeaderForbiddenCharacter(cell) || cell.find("://") != std::string::npos) {
      return false;
    }
    if (isEmail(cell) || isDate(cell) || beginsWithNumber(cell)) return false;
  }
  return true;
}
