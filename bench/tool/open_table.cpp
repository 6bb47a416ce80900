#include "open_table.h"

#include <chrono>
#include <fstream>

#include "text/platform.h"
#include "text/platform_files.h"

bool openTable(const std::string& path, CsvTable& table, OpenedTable& opened, std::string& error) {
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
  opened.guess = guessCsvDefinition(input);
  const EncodingGuess encoding = detectEncoding(input, fileSize(path));
  opened.guess.definition.encoding = encoding.encoding;
  opened.guess.definition.skipBytes = encoding.bomLength;

  CsvRowStore rows;
  CsvLineParser parser;
  const auto start = std::chrono::steady_clock::now();
  opened.histogram = parser.readCsv(input, rows, opened.guess.definition, 0, true);
  opened.readSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (input.bad()) {
    error = "read error";
    return false;
  }
  table.clearRows();
  table.rowStore() = std::move(rows);
  table.syncHeaderCount();
  table.setDefinition(opened.guess.definition);
  return true;
}
