/*
 * Turns a path into a filled CsvTable, and resolves the encoding names given on the command line.
 * The file passes through a fixed order: check its kind, guess the format, detect the encoding,
 * parse into a separate row store, then move the rows into the table. The encoding from
 * namedEncoding comes in as the fallback and is used only when detection finds none.
 */
#include "open_table.h"

#include <chrono>
#include <cstdio>
#include <fstream>

#include "text/platform.h"
#include "text/platform_files.h"

namespace {
// encodingByName accepts just these codes. The list in kEncodingNames is separate text, so a code
// added here needs its name added there too.
constexpr int32_t kWritableEncodings[] = {kEncodingUtf8, kEncodingUtf16Le, kEncodingUtf16Be, kEncodingLatin1,
                                          kEncodingWindows1252};

// The guessed format with the detected encoding; false when reading failed.
bool guessFormat(std::istream& input, int64_t size, CsvFormatGuess& guess, double& detectSeconds) {
  guess = guessCsvDefinition(input);
  const auto start = std::chrono::steady_clock::now();
  const EncodingGuess encoding = detectEncoding(input, size);
  detectSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The detected encoding and mark length replace whatever the format guess put in these fields,
  // and so must be set after it. A UTF-8 file with a byte-order mark gets skipBytes 3.
  guess.definition.encoding = encoding.encoding;
  guess.definition.skipBytes = encoding.bomLength;
  // Only bad() counts as a failure: reading up to the end of a short file sets the end and fail
  // bits without any read error.
  return !input.bad();
}

const char* readError(CsvReadError error) {
  if (error == CsvReadError::kRecordTooWide) return "a record has more fields than a table can hold";
  return error == CsvReadError::kOutOfMemory ? "not enough memory" : "read error";
}
}  // namespace

const char* const kEncodingNames = "UTF-8, UTF-16LE, UTF-16BE, Latin-1, Win1252";

bool encodingByName(const std::string& name, int32_t& encoding) {
  for (int32_t code : kWritableEncodings) {
    if (encodingName(code) == name) {
      encoding = code;
      return true;
    }
  }
  return false;
}

bool namedEncoding(const ToolArguments& parsed, int32_t& encoding, std::string& error) {
  // Reset first, because encodingByName writes only on a match; after an unknown name the caller
  // holds kEncodingNone and not an old value.
  encoding = kEncodingNone;
  if (!parsed.has("--encoding") || encodingByName(parsed.values.at("--encoding"), encoding)) return true;
  error = "unknown encoding " + parsed.values.at("--encoding") + " (" + kEncodingNames + ")";
  return false;
}

bool openTable(const std::string& path, int32_t undetected, CsvTable& table, OpenedTable& opened, std::string& error) {
  const FileKind kind = fileKind(path);
  if (kind != FileKind::kRegular) {
    error = kind == FileKind::kMissing ? "no such file" : "not a regular file";
    return false;
  }
  std::ifstream input(path, std::ios::binary);
  if (!input.is_open()) {
    error = "cannot be opened for reading";
    return false;
  }
  if (!guessFormat(input, fileSize(path), opened.guess, opened.detectSeconds)) {
    error = "read error";
    return false;
  }
  CsvDefinition& definition = opened.guess.definition;
  if (definition.encoding == kEncodingNone) {
    // Read as UTF-8 such a file gives no rows (or broken text): never guess it.
    if (undetected == kEncodingNone) {
      error = std::string(
                  "its encoding is not detected (no byte-order mark, and not valid UTF-8); name it with "
                  "--encoding (") +
              kEncodingNames + ")";
      return false;
    }
    definition.encoding = undetected;
  }

  // Parsing fills a local store, so the failures below can return without having touched the
  // caller's table.
  CsvRowStore rows;
  CsvLineParser parser;
  const auto start = std::chrono::steady_clock::now();
  opened.histogram = parser.readCsv(input, rows, definition, 0, true);
  opened.readSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (parser.error != CsvReadError::kNone) {
    error = readError(parser.error);
    return false;
  }
  // A parse can end without an error and still yield nothing, so emptiness is tested separately.
  if (rows.rowCount() == 0 || rows.columnCount() == 0) {
    error = std::string("no rows read in encoding ") + encodingName(definition.encoding);
    return false;
  }
  // From here on nothing returns false. The old rows go first, the new store is moved in without
  // copying its rows, and the header count is then brought in line with it.
  table.clearRows();
  table.rowStore() = std::move(rows);
  table.syncHeaderCount();
  table.setDefinition(definition);
  return true;
}

bool openTableFor(const char* command, const std::string& path, int32_t undetected, CsvTable& table,
                  OpenedTable& opened) {
  std::string error;
  if (openTable(path, undetected, table, opened, error)) return true;
  std::fprintf(stderr, "quillset-bench %s: %s: %s\n", command, path.c_str(), error.c_str());
  return false;
}
