// What the reader gives back for a cell that the writer wrote: the model of
// a round trip, shared by the round-trip tests and the round-trip fuzz target.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "table/csv_definition.h"
#include "table/csv_table.h"
#include "text/encoding.h"

inline std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

inline bool isUtf16(int32_t encoding) { return encoding == kEncodingUtf16Le || encoding == kEncodingUtf16Be; }

// The reader joins the lines of a quoted field with LF: the byte encodings
// end a line at CR LF and at a lone CR, UTF-16 only at LF (dropping a CR
// before it), so those are the line breaks a cell comes back with.
inline std::string asReadBack(const std::string& cell, int32_t encoding) {
  const std::string unified = replaceAll(cell, "\r\n", "\n");
  return isUtf16(encoding) ? unified : replaceAll(unified, "\r", "\n");
}

// The same for a cell as the table holds it (valid UTF-8), any bytes in it:
// the byte encodings also drop NUL bytes, and line ends are found on the
// bytes of the file, before they are decoded; Latin 1 and Windows-1252
// write what they can represent.
inline std::string readBackOfStored(const std::string& cell, int32_t encoding) {
  if (isUtf16(encoding)) return asReadBack(cell, encoding);
  const bool singleByte = encoding == kEncodingLatin1 || encoding == kEncodingWindows1252;
  std::string bytes = singleByte ? CsvTable::encodeForOutput(cell, encoding) : cell;
  bytes = asReadBack(bytes, encoding);
  bytes.erase(std::remove(bytes.begin(), bytes.end(), '\0'), bytes.end());
  if (encoding == kEncodingLatin1) return latin1ToUtf8(bytes);
  if (encoding == kEncodingWindows1252) return windows1252ToUtf8(bytes);
  return bytes;
}
