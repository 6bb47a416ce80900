#include "table/write/json_values.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "table/read/utf8_validity.h"
#include "text/text_helpers.h"

namespace {

char* writeEscape(char* out, unsigned char byte) {
  const char* pair = nullptr;
  switch (byte) {
    case '\b':
      pair = "\\b";
      break;
    case '\t':
      pair = "\\t";
      break;
    case '\n':
      pair = "\\n";
      break;
    case '\f':
      pair = "\\f";
      break;
    case '\r':
      pair = "\\r";
      break;
    case '"':
      pair = "\\\"";
      break;
    case '\\':
      pair = "\\\\";
      break;
    default: {
      char code[8];
      std::snprintf(code, sizeof code, "\\u%04x", byte);
      std::memcpy(out, code, 6);
      return out + 6;
    }
  }
  std::memcpy(out, pair, 2);
  return out + 2;
}

// The plain decimal forms "-12" and "3.25": a minus sign, digits, and at
// most one point with digits on both sides. These are read without the C
// library's parsers, which give the same values (all round correctly).
struct PlainDecimal {
  bool negative = false;
  bool point = false;
  int digits = 0;  // leading zeros included
  int fractionDigits = 0;
  uint64_t mantissa = 0;  // the digits as one integer, exact up to 19 digits
};

bool readPlainDecimal(std::string_view text, PlainDecimal& plain) {
  const size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
  plain.negative = sign == 1;
  for (size_t i = sign; i < text.size(); ++i) {
    const char byte = text[i];
    if (byte == '.' && !plain.point && i > sign && i + 1 < text.size()) {
      plain.point = true;
      continue;
    }
    if (!isAsciiDigit(byte)) return false;
    if (plain.digits < 19) plain.mantissa = plain.mantissa * 10 + static_cast<uint64_t>(byte - '0');
    ++plain.digits;
    if (plain.point) ++plain.fractionDigits;
  }
  return plain.digits > 0;
}

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The value of a plain decimal whose digits and power of ten are both exact
// doubles: one division, which rounds correctly, gives the nearest double
// as the parsers do. False for the others.
bool exactQuotient(const PlainDecimal& plain, double& value) {
  if (FLT_EVAL_METHOD != 0 || plain.digits > 19 || plain.mantissa > (uint64_t{1} << 53) || plain.fractionDigits > 22) {
    return false;
  }
  value = static_cast<double>(plain.mantissa) / kPowersOfTen[plain.fractionDigits];
  if (plain.negative) value = -value;
  return true;
}

// The library's own shortest form, as its serialiser writes a double.
char* writeDouble(char* out, double value) { return nlohmann::detail::to_chars(out, out + 32, value); }

char* writeInteger(char* out, int64_t value) { return std::to_chars(out, out + 24, value).ptr; }

// Writes a plain decimal cell as its number; nullptr for any other text
// (and for plain ones that only the C library's range checks decide).
char* writePlainNumber(char* out, std::string_view text) {
  PlainDecimal plain;
  if (!readPlainDecimal(text, plain)) return nullptr;
  if (!plain.point) {
    if (plain.digits > 18) return nullptr;
    // Without leading zeros and other than "-0", the text is the printed form.
    const bool printed =
        (text[plain.negative ? 1 : 0] != '0' || plain.digits == 1) && !(plain.negative && plain.mantissa == 0);
    if (printed) {
      std::memcpy(out, text.data(), text.size());
      return out + text.size();
    }
    const auto magnitude = static_cast<int64_t>(plain.mantissa);
    return writeInteger(out, plain.negative ? -magnitude : magnitude);
  }
  double value = 0;
  if (!exactQuotient(plain, value)) {
    const char* last = text.data() + text.size();
    const auto result = std::from_chars(text.data(), last, value);
    if (result.ec != std::errc() || result.ptr != last) return nullptr;
  }
  return writeDouble(out, value);
}

// True for a number text that a JSON number would not carry faithfully:
// nan and infinities (any case, any sign), hexadecimal forms, values beyond a
// double, and integers too large for 64 bits.
bool staysText(std::string_view text, const ParsedNumber& number) {
  if (number.kind != 2) return false;
  if (!std::isfinite(number.floatValue)) return true;
  bool negative = false;
  const std::string_view rest = text.substr(skipBlanksAndSign(text, negative));
  if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) return true;
  for (char byte : rest) {
    if (!isAsciiDigit(byte)) return false;
  }
  return true;
}

// Only texts that start, after blanks and a sign, with a digit or a point can
// become JSON numbers; the others skip the number parsers.
bool mayBeNumber(std::string_view text) {
  bool negative = false;
  const size_t p = skipBlanksAndSign(text, negative);
  return p < text.size() && (isAsciiDigit(text[p]) || text[p] == '.');
}

}  // namespace

char* writeJsonString(char* out, std::string_view text) {
  *out++ = '"';
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    // A run of bytes that need no escape goes out whole. UTF-8 sequences
    // hold no byte below 0x80, so the runs, cut at ASCII bytes, are valid
    // UTF-8 exactly when the text is.
    const char* const run = p;
    bool ascii = true;
    while (p < end) {
      const auto byte = static_cast<unsigned char>(*p);
      if (byte < 0x20 || byte == '"' || byte == '\\') break;
      ascii = ascii && byte < 0x80;
      ++p;
    }
    const auto length = static_cast<size_t>(p - run);
    if (!ascii && !isValidUtf8(std::string_view(run, length))) return nullptr;
    std::memcpy(out, run, length);
    out += length;
    if (p < end) out = writeEscape(out, static_cast<unsigned char>(*p++));
  }
  *out++ = '"';
  return out;
}

char* JsonValueWriter::write(char* out, std::string_view cell) {
  if (!detectTypes_) return writeJsonString(out, cell);
  if (char* end = writePlainNumber(out, cell)) return end;
  if (mayBeNumber(cell)) {
    scratch_.assign(cell.data(), cell.size());
    const ParsedNumber number = parseNumber(scratch_);
    if (number.kind == 1) return writeInteger(out, number.integerValue);
    if (number.kind == 2 && !staysText(cell, number)) return writeDouble(out, number.floatValue);
  }
  return writeJsonString(out, cell);
}
