#include "text/text_helpers.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace {

const char* const kPathSeparators = "/\\";

}  // namespace

size_t skipBlanksAndSign(std::string_view text, bool& negative) {
  size_t p = 0;
  while (p < text.size() && isCSpace(text[p])) ++p;
  negative = false;
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
    negative = text[p] == '-';
    ++p;
  }
  return p;
}

std::string columnLetters(int index) {
  // 64-bit so that the last int index still has a successor.
  int64_t value = static_cast<int64_t>(index) + 1;
  std::string letters;
  while (value > 0) {
    letters.insert(letters.begin(), static_cast<char>('A' + (value - 1) % 26));
    value = (value - 1) / 26;
  }
  return letters;
}

int columnIndexFromLetters(const std::string& letters) {
  // The sum is the index plus one, so it may reach INT_MAX + 1.
  constexpr int64_t kLimit = static_cast<int64_t>(INT_MAX) + 1;
  int64_t sum = 0;
  int64_t place = 1;
  for (auto it = letters.rbegin(); it != letters.rend(); ++it) {
    if (*it < 'A' || *it > 'Z') return -1;
    if (place > kLimit) return -1;
    sum += (*it - 'A' + 1) * place;
    if (sum > kLimit) return -1;
    place *= 26;
  }
  return static_cast<int>(sum - 1);
}

std::string fileNameOf(const std::string& path) {
  const size_t separator = path.find_last_of(kPathSeparators);
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string directoryOf(const std::string& path) {
  const size_t separator = path.find_last_of(kPathSeparators);
  return separator == std::string::npos ? path : path.substr(0, separator);
}

std::pair<std::string, std::string> splitExtension(const std::string& path) {
  const size_t separator = path.find_last_of(kPathSeparators);
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) {
    return {path, ""};
  }
  return {path.substr(0, dot), path.substr(dot + 1)};
}

int fontFromName(const std::string& name) {
  if (name == "FL_COURIER") return 4;
  if (name == "FL_TIMES") return 8;
  if (name == "FL_SCREEN") return 13;
  return 0;
}

std::string groupThousands(int value, const std::string& separator) {
  // 64-bit so that INT_MIN can be negated.
  int64_t magnitude = value;
  std::string sign;
  if (magnitude < 0) {
    sign = "-";
    magnitude = -magnitude;
  }
  const std::string digits = std::to_string(magnitude);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += separator;
    grouped += digits[i];
  }
  return sign + grouped;
}

std::string zeroPadded(int value, int width) {
  // Widths beyond 1000 only add padding past the 99 characters kept, so
  // clamping changes nothing visible and keeps printf away from huge widths.
  const int clamped = width > 1000 ? 1000 : (width < -1000 ? -1000 : width);
  char buffer[100];
  std::snprintf(buffer, sizeof buffer, "%0*d", clamped, value);
  return buffer;
}

bool isDigitsOnly(const std::string& text) {
  for (const char c : text) {
    if (!isAsciiDigit(c)) return false;
  }
  return true;
}

bool isAllDigits(const std::string& text) { return isDigitsOnly(text); }

bool isDecimalNumber(const std::string& text, char separator) {
  if (text.empty()) return false;
  size_t pos = text[0] == '-' ? 1 : 0;
  int separators = 0;
  for (; pos < text.size(); ++pos) {
    if (text[pos] == separator) {
      if (++separators > 1) return false;
    } else if (!isAsciiDigit(text[pos])) {
      return false;
    }
  }
  return true;
}

namespace {

// One "%d" of scanf: white space, an optional sign, at least one digit.
// Saturates instead of overflowing; false when no digit is there.
bool scanInt(const std::string& text, size_t& pos, int& value) {
  size_t at = pos;
  while (at < text.size() && isCSpace(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  if (at >= text.size() || !isAsciiDigit(text[at])) return false;
  int64_t magnitude = 0;
  for (; at < text.size() && isAsciiDigit(text[at]); ++at) {
    if (magnitude <= INT_MAX) magnitude = magnitude * 10 + (text[at] - '0');
  }
  if (negative) {
    value = magnitude > static_cast<int64_t>(INT_MAX) + 1 ? INT_MIN : static_cast<int>(-magnitude);
  } else {
    value = magnitude > INT_MAX ? INT_MAX : static_cast<int>(magnitude);
  }
  pos = at;
  return true;
}

// "%d.%d.%d.%d": parts not read stay 0.
void scanVersion(const std::string& text, int (&parts)[4]) {
  size_t pos = 0;
  for (int i = 0; i < 4; ++i) {
    parts[i] = 0;
  }
  for (int i = 0; i < 4; ++i) {
    if (i > 0) {
      if (pos >= text.size() || text[pos] != '.') return;
      ++pos;
    }
    if (!scanInt(text, pos, parts[i])) return;
  }
}

}  // namespace

bool isOlderVersion(const std::string& current, const std::string& other) {
  int mine[4];
  int theirs[4];
  scanVersion(current, mine);
  scanVersion(other, theirs);
  for (int i = 0; i < 4; ++i) {
    if (mine[i] != theirs[i]) return mine[i] < theirs[i];
  }
  return false;
}

ParsedNumber parseNumber(const std::string& text) {
  ParsedNumber result;
  const char* begin = text.c_str();
  const char* const wholeEnd = begin + text.size();
  char* end = nullptr;

  errno = 0;
  const long long integer = std::strtoll(begin, &end, 10);
  if (end != begin && end == wholeEnd && errno != ERANGE) {
    result.kind = 1;
    result.integerValue = integer;
    return result;
  }
  // strtod, not strtold: the range check must be that of the double that is
  // kept (where long double is wider, 1e999 would pass as infinity).
  errno = 0;
  const double floating = std::strtod(begin, &end);
  if (end != begin && end == wholeEnd && errno != ERANGE) {
    result.kind = 2;
    result.floatValue = floating;
  }
  return result;
}

bool parseLeadingDouble(std::string_view text, double& value) {
  bool negative = false;
  const size_t p = skipBlanksAndSign(text, negative);
  const char* first = text.data() + p;
  const char* last = text.data() + text.size();
  // from_chars takes no sign of its own where strtod takes one.
  if (first == last || *first == '-' || *first == '+') return false;
  double read = 0;
  if (last - first >= 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')) {
    const char* digits = first + 2;
    // "0x" followed by no hexadecimal number reads as the "0" before it.
    if (digits != last && *digits != '-' && *digits != '+') {
      const auto result = std::from_chars(digits, last, read, std::chars_format::hex);
      if (result.ec != std::errc() && result.ec != std::errc::invalid_argument) return false;
    }
  } else {
    const auto result = std::from_chars(first, last, read);
    if (result.ec != std::errc()) return false;
  }
  value = negative ? -read : read;
  return true;
}

bool parseLeadingInt32(std::string_view text, int32_t& value) {
  bool negative = false;
  size_t p = skipBlanksAndSign(text, negative);
  if (p == text.size() || !isAsciiDigit(text[p])) return false;
  // Accumulated as a negative number, which reaches INT32_MIN.
  int64_t magnitude = 0;
  for (; p < text.size() && isAsciiDigit(text[p]); ++p) {
    magnitude = magnitude * 10 + (text[p] - '0');
    if (magnitude > static_cast<int64_t>(INT32_MAX) + 1) return false;
  }
  const int64_t signedValue = negative ? -magnitude : magnitude;
  if (signedValue > INT32_MAX) return false;
  value = static_cast<int32_t>(signedValue);
  return true;
}

std::vector<std::string> splitString(const std::string& separator, const std::string& text, uint64_t maxPieces) {
  std::vector<std::string> pieces;
  // An empty separator matches everywhere: cut one empty piece at most,
  // instead of looping for ever (maxPieces 0) or without bound.
  if (separator.empty()) maxPieces = 1;
  size_t pos = 0;
  while (maxPieces == 0 || pieces.size() < maxPieces) {
    const size_t found = text.find(separator, pos);
    if (found == std::string::npos) break;
    pieces.push_back(text.substr(pos, found - pos));
    pos = found + separator.size();
  }
  pieces.push_back(text.substr(pos));
  return pieces;
}
