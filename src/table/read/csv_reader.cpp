// The line readers, the line splitter and the line-by-line read.
#include "table/read/csv_reader.h"

#include <utility>

#include "table/model_hooks.h"
#include "text/encoding.h"

namespace {
// Initial capacity of the parse buffer, not a limit: a longer field grows past it.
constexpr size_t kFieldBufferBytes = 10000;
constexpr uint16_t kReplacement = 0xFFFD;

bool isByteEncoding(int32_t encoding) {
  return encoding == kEncodingUtf8 || encoding == kEncodingLatin1 || encoding == kEncodingPassThrough ||
         encoding == kEncodingWindows1252;
}

// A next of 0 stands for a unit on its own; only a low surrogate is passed as the second half.
void appendUnit(std::string& line, uint32_t unit, uint32_t next) {
  line += utf16UnitsToUtf8(static_cast<uint16_t>(unit), static_cast<uint16_t>(next));
}

// UTF-16 units up to U+000A. A high surrogate takes the unit after it only
// when that is a low surrogate; otherwise it gives U+FFFD and the unit is
// looked at on its own, so a line end after a broken pair still ends the line.
void readUtf16Line(std::streambuf& buffer, std::string& line, bool bigEndian, bool& atEnd) {
  CodeUnit unit{0, 0};
  bool haveUnit = false;
  for (;;) {
    // A unit left over from a broken pair is examined before another is read. For D800 000A the
    // first pass appends U+FFFD and keeps 000A, and the second pass ends the line with it.
    if (!haveUnit) unit = readCodeUnit(buffer, 2, bigEndian);
    haveUnit = false;
    if (unit.lastByte == EOF) {
      atEnd = true;
      return;
    }
    if (unit.unit == 0x000A) return;
    if (!isHighSurrogate(unit.unit)) {
      appendUnit(line, unit.unit, 0);
      continue;
    }
    const CodeUnit next = readCodeUnit(buffer, 2, bigEndian);
    if (next.lastByte == EOF) {
      appendUnit(line, kReplacement, 0);
      atEnd = true;
      return;
    }
    if (isLowSurrogate(next.unit)) {
      appendUnit(line, unit.unit, next.unit);
    } else {
      appendUnit(line, kReplacement, 0);
      unit = next;
      haveUnit = true;
    }
  }
}
}  // namespace

// Callers must test lastByte before using unit: when the input ends inside a unit, lastByte is EOF
// and unit holds the bytes read so far with zeros for the rest.
CodeUnit readCodeUnit(std::streambuf& buffer, int width, bool bigEndian) {
  unsigned char bytes[4] = {0, 0, 0, 0};
  int last = 0;
  for (int i = 0; i < width && i < 4; ++i) {
    last = buffer.sbumpc();
    if (last == EOF) break;
    bytes[i] = static_cast<unsigned char>(last);
  }
  uint32_t unit;
  if (width == 2) {
    unit = bigEndian ? makeU16(bytes[1], bytes[0]) : makeU16(bytes[0], bytes[1]);
  } else if (width == 4) {
    unit =
        bigEndian ? makeU32(bytes[3], bytes[2], bytes[1], bytes[0]) : makeU32(bytes[0], bytes[1], bytes[2], bytes[3]);
  } else {
    unit = bytes[0];
  }
  return {last, unit};
}

std::istream& getLineAnyEnding(std::istream& input, std::string& line) {
  line.clear();
  // The true argument keeps the sentry from skipping white space, so leading blanks and empty
  // lines survive.
  const std::istream::sentry sentry(input, true);
  if (!sentry) return input;  // the sentry has set failbit
  std::streambuf& buffer = *input.rdbuf();
  for (;;) {
    const int c = buffer.sbumpc();
    if (c == EOF) {
      // Only a read that found nothing sets eofbit. For the text "a" the first call gives "a" with
      // the stream still good, the second gives an empty line with eofbit, and the third fails in
      // its sentry. readCsvLineByLine relies on this sequence.
      if (line.empty()) input.setstate(std::ios::eofbit);
      return input;
    }
    if (c == 0) continue;
    if (c == '\n') return input;
    if (c == '\r') {
      // The LF is peeked at first, so CR LF counts as one line end while CR CR gives an empty line
      // between them.
      if (buffer.sgetc() == '\n') buffer.sbumpc();
      return input;
    }
    line.push_back(static_cast<char>(c));
  }
}

std::istream& getLineEncoded(std::istream& input, std::string& line, int32_t encoding) {
  if (isByteEncoding(encoding)) return getLineAnyEnding(input, line);
  line.clear();
  const std::istream::sentry sentry(input, true);
  if (!sentry) return input;
  std::streambuf& buffer = *input.rdbuf();
  bool atEnd = false;
  if (encoding == kEncodingUtf16Le || encoding == kEncodingUtf16Be) {
    readUtf16Line(buffer, line, encoding == kEncodingUtf16Be, atEnd);
  } else {
    // No decoder for these: every unit is dropped up to the end of the input.
    const int width = encoding == kEncodingUtf32Le || encoding == kEncodingUtf32Be ? 4 : 1;
    while (readCodeUnit(buffer, width, encoding == kEncodingUtf32Be).lastByte != EOF) {
    }
    atEnd = true;
  }
  // The test for an empty line must come before the CR is removed: a last line holding just a CR
  // is a real, empty line and not the end-of-input read.
  if (atEnd && line.empty()) input.setstate(std::ios::eofbit);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return input;
}

// Splits one line, keeping an unfinished quoted field in pending and continuing between calls.
// While continuing is 1 the caller must pass the same fields vector again, since it holds the
// record's earlier fields.
void CsvLineParser::parseLine(std::vector<std::string>& fields, const std::string& line,
                              const CsvDefinition& definition) {
  const char d = definition.delimiter;
  const char q = definition.quote;
  const char e = definition.escape;
  std::string buffer;
  bool inQuotes = false;
  if (continuing == 1) {
    // Taking the open field over instead of copying it keeps a field that
    // spans many lines linear in its size.
    buffer.swap(pending);
    // The line came without its line end, so a break inside a quoted field is stored as LF
    // whatever the input used.
    buffer.push_back('\n');
    inQuotes = true;
  } else {
    fields.clear();
  }
  bool fieldStart = true;
  if (buffer.capacity() < kFieldBufferBytes) buffer.reserve(kFieldBufferBytes);
  const size_t n = line.size();
  for (size_t p = 0; p < n; ++p) {
    const char c = line[p];
    const bool last = p + 1 == n;
    // Outside or inside quotes, the character after an escape is taken literally. An escape that
    // ends the line has nothing to protect and is kept as text.
    if (e != q && c == e && !last) {
      buffer.push_back(line[++p]);
    } else if (c == q) {
      if (!last && line[p + 1] == q) {
        if (inQuotes) {
          buffer.push_back(q);
          ++p;
        } else {
          // The second quote is not skipped here, so it is looked at again as quoted content. In
          // """a""" the first quote opens, the next two give one quote, then a, then two more give
          // a quote and the last closes: "a".
          inQuotes = true;
        }
      } else if (inQuotes) {
        inQuotes = false;
      } else if (fieldStart) {
        inQuotes = true;
      } else {
        buffer.push_back(q);
      }
    } else {
      fieldStart = false;
      if (c == d && !inQuotes) {
        // Copying rather than moving leaves the buffer its capacity for the next field.
        fields.push_back(buffer);
        buffer.clear();
        fieldStart = true;
      } else {
        buffer.push_back(c);
      }
    }
  }
  if (inQuotes) {
    continuing = 1;
    pending = std::move(buffer);
  } else {
    // The last field has no delimiter after it, so an empty line still gives one empty field.
    fields.push_back(std::move(buffer));
    continuing = 0;
  }
}

void skipLeadingBytes(std::istream& input, int32_t count) {
  if (count > 0) input.ignore(count);
}

void convertLineToUtf8(std::string& line, int32_t encoding) {
  switch (encoding) {
    case kEncodingNone:
    case kEncodingUtf8:
    // Unconverted 8-bit text too must reach the cells as valid UTF-8.
    case kEncodingPassThrough:
      repairUtf8(line);
      break;
    case kEncodingLatin1:
      line = latin1ToUtf8(line);
      break;
    case kEncodingWindows1252:
      line = windows1252ToUtf8(line);
      break;
    // UTF-16 lines arrive here already decoded to UTF-8 by getLineEncoded.
    default:
      break;
  }
}

void reportReadProgress(int records) {
  if (records % kProgressEveryRecords == 0) reportStatus("Parsed " + std::to_string(records) + " lines.");
}

FieldCountHistogram CsvLineParser::readCsvLineByLine(std::istream& input, CsvRowStore& rows,
                                                     const CsvDefinition& definition, int32_t maxRecords,
                                                     bool padRows) {
  FieldCountHistogram histogram;
  int widest = 0;
  int records = 0;
  bool lastRowIsEndRead = false;
  std::vector<std::string> fields;
  std::string line;
  skipLeadingBytes(input, definition.skipBytes);
  getLineEncoded(input, line, definition.encoding);
  while (!input.fail()) {
    // Eofbit alone marks the end-of-input read, which still passes through the loop once.
    const bool endRead = input.rdstate() == std::ios::eofbit;
    if (continuing == 0) fields.clear();
    // Skipping parseLine here keeps a further LF from being added to the open field.
    const bool keepOpenRecord = endRead && continuing == 1;
    if (keepOpenRecord) {
      // The input ended inside a quoted field: keep what was read.
      fields.push_back(std::move(pending));
      pending.clear();
      continuing = 0;
    } else {
      convertLineToUtf8(line, definition.encoding);
      parseLine(fields, line, definition);
    }
    if (continuing == 0) {
      const int count = static_cast<int>(fields.size());
      // The end-of-input read parses as one empty field; it is stored and counted in records, but
      // left out of the histogram.
      if (!endRead || keepOpenRecord) ++histogram[count];
      // Rows are stored as they are: a short row's missing cells read as empty.
      widest = std::max(widest, count);
      rows.appendRow(fields);
      lastRowIsEndRead = endRead && !keepOpenRecord;
      reportReadProgress(++records);
      if (maxRecords != 0 && records >= maxRecords) break;
    }
    if (endRead) break;
    getLineEncoded(input, line, definition.encoding);
  }
  // Removes the row of the end-of-input read, so "a\n" leaves one row. When maxRecords stops the
  // loop earlier, the last row is a real record and stays.
  if (lastRowIsEndRead) rows.deleteRows(rows.rowCount() - 1, rows.rowCount() - 1);
  if (padRows) rows.raiseColumnCount(widest);
  return histogram;
}
