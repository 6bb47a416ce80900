#include "table/format_guess.h"

#include <algorithm>
#include <string>
#include <vector>

#include "table/csv_reader.h"
#include "table/memory_stream.h"
#include "table/utf8_validity.h"

namespace {
constexpr int64_t kUtf8TestLimitBytes = 209715200;
constexpr size_t kValidationBlockBytes = size_t(1) << 20;
constexpr int32_t kGuessRecords = 10;

void rewind(std::istream& input) {
  input.clear();
  input.seekg(0);
  input.clear();
}

EncodingGuess markOf(const unsigned char* b, size_t n) {
  auto starts = [&](std::initializer_list<unsigned char> mark) {
    return n >= mark.size() && std::equal(mark.begin(), mark.end(), b);
  };
  if (starts({0xEF, 0xBB, 0xBF})) return {kEncodingUtf8, 3};
  if (starts({0x00, 0x00, 0xFE, 0xFF})) return {kEncodingUtf32Be, 4};
  if (starts({0xFF, 0xFE, 0x00, 0x00})) return {kEncodingUtf32Le, 4};
  if (starts({0xFF, 0xFE})) return {kEncodingUtf16Le, 2};
  if (starts({0xFE, 0xFF})) return {kEncodingUtf16Be, 2};
  return {kEncodingNone, 0};
}

// Where a block may be cut without splitting a UTF-8 sequence: before the
// lead byte of a sequence that may still be incomplete.
size_t sequenceBoundary(const std::string& bytes) {
  size_t cut = bytes.size();
  size_t back = 0;
  while (cut > 0 && back < 3 && (static_cast<unsigned char>(bytes[cut - 1]) & 0xC0) == 0x80) {
    --cut;
    ++back;
  }
  if (cut > 0 && static_cast<unsigned char>(bytes[cut - 1]) >= 0xC0) --cut;
  return cut;
}

// The UTF-8 test over the whole stream, one block at a time.
bool streamIsValidUtf8(std::istream& input) {
  std::streambuf& source = *input.rdbuf();
  std::string block;
  size_t carried = 0;
  for (;;) {
    block.resize(carried + kValidationBlockBytes);
    const std::streamsize got = source.sgetn(&block[carried], static_cast<std::streamsize>(kValidationBlockBytes));
    block.resize(carried + static_cast<size_t>(std::max<std::streamsize>(got, 0)));
    if (got <= 0) return isValidUtf8(block);
    const size_t cut = sequenceBoundary(block);
    if (!isValidUtf8(std::string_view(block).substr(0, cut))) return false;
    block.erase(0, cut);
    carried = block.size();
  }
}

std::string readPrefix(std::istream& input, size_t limit) {
  constexpr size_t kPieceBytes = 64 * 1024;
  std::string prefix;
  while (prefix.size() < limit) {
    const size_t old = prefix.size();
    prefix.resize(std::min(limit, old + kPieceBytes));
    const std::streamsize got =
        input.rdbuf()->sgetn(&prefix[old], static_cast<std::streamsize>(prefix.size() - old));
    prefix.resize(old + static_cast<size_t>(std::max<std::streamsize>(got, 0)));
    if (prefix.size() < old + kPieceBytes && prefix.size() < limit) break;
  }
  return prefix;
}

std::vector<FormatCandidate> candidateFormats() {
  const struct {
    char delimiter;
    char escape;
  } table[] = {{',', '"'}, {';', '"'}, {'\t', '"'}, {'|', '"'}, {':', '"'}, {',', '\\'}, {';', '\\'}, {'*', '"'}};
  std::vector<FormatCandidate> candidates;
  for (const auto& entry : table) {
    FormatCandidate candidate;
    candidate.definition.delimiter = entry.delimiter;
    candidate.definition.escape = entry.escape;
    candidates.push_back(candidate);
  }
  return candidates;
}

bool penalised(const CsvDefinition& definition) {
  const char d = definition.delimiter;
  return d == ':' || d == '|' || d == '*' || definition.escape == '\\';
}

void scoreCandidate(FormatCandidate& candidate, const std::string& text) {
  MemoryStream stream(text);
  CsvRowStore scratch;
  CsvLineParser parser;
  parser.readCsv(stream, scratch, candidate.definition, kGuessRecords, false);
  auto [maxFields, shortRows] = fieldCountStats(scratch);
  if (penalised(candidate.definition)) maxFields = maxFields * 70 / 100;
  if (maxFields <= 1 && shortRows == 0) shortRows = 999;
  candidate.maxFields = maxFields;
  candidate.shortRows = shortRows;
}
}  // namespace

EncodingGuess detectEncoding(std::istream& input, int64_t fileSize) {
  rewind(input);
  unsigned char head[4];
  const std::streamsize got = input.rdbuf()->sgetn(reinterpret_cast<char*>(head), 4);
  EncodingGuess guess = markOf(head, static_cast<size_t>(std::max<std::streamsize>(got, 0)));
  if (fileSize < kUtf8TestLimitBytes) {
    rewind(input);
    if (streamIsValidUtf8(input)) guess.encoding = kEncodingUtf8;
  }
  rewind(input);
  return guess;
}

std::pair<int, int> fieldCountStats(const CsvRowStore& rows) {
  const int count = rows.rowCount();
  if (count == 0) return {0, 0};
  if (count == 1) return {fieldCountOf(rows.rowView(0)), 0};
  std::vector<int> fields;
  for (int row = 1; row < count; ++row) fields.push_back(fieldCountOf(rows.rowView(row)));
  const int widest = *std::max_element(fields.begin(), fields.end());
  const int shortRows = static_cast<int>(std::count_if(fields.begin(), fields.end(), [&](int f) { return f < widest; }));
  return {widest, shortRows};
}

CsvFormatGuess guessCsvDefinition(std::istream& input) {
  // Every candidate reads the same bounded prefix, read from the stream once.
  rewind(input);
  const std::string prefix = readPrefix(input, kGuessPrefixBytes);

  std::vector<FormatCandidate> candidates = candidateFormats();
  for (FormatCandidate& candidate : candidates) scoreCandidate(candidate, prefix);
  std::stable_sort(candidates.begin(), candidates.end(), [](const FormatCandidate& a, const FormatCandidate& b) {
    if (a.shortRows != b.shortRows) return a.shortRows < b.shortRows;
    return a.maxFields > b.maxFields;
  });

  const FormatCandidate& best = candidates[0];
  float confidence = best.shortRows <= 0 ? 1.0f : 0.5f;
  if (candidates[1].maxFields == best.maxFields) confidence /= 2;
  if (best.definition.delimiter == ',' || best.definition.delimiter == '\t') {
    confidence = static_cast<float>(confidence + (1.0 - confidence) * 0.5);
  }
  rewind(input);
  return {best.definition, confidence};
}
