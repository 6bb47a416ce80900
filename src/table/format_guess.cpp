/*
 * Guesses a text's encoding and its CSV format from a stream. Each guess rewinds the stream, reads
 * it through its own BlockInput and rewinds again, so neither relies on the other having run; a
 * failed read returns before the last rewind, which would clear the badbit. The format comes from
 * parsing one prefix with every candidate definition and ranking them by how evenly, then how
 * widely, the rows split.
 */
#include "table/format_guess.h"

#include <algorithm>
#include <string>
#include <vector>

#include "table/csv_line_source.h"
#include "table/csv_reader.h"
#include "table/memory_stream.h"
#include "table/utf8_validity.h"

namespace {
constexpr int32_t kGuessRecords = 10;

// A stream with failbit set ignores seekg, hence the first clear; the second drops the failbit
// that a refused seek sets.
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
  // Tested before the UTF-16 mark FF FE, which begins this one and would match first.
  if (starts({0xFF, 0xFE, 0x00, 0x00})) return {kEncodingUtf32Le, 4};
  if (starts({0xFF, 0xFE})) return {kEncodingUtf16Le, 2};
  if (starts({0xFE, 0xFF})) return {kEncodingUtf16Be, 2};
  return {kEncodingNone, 0};
}

// Where a block may be cut without splitting a UTF-8 sequence: before the
// lead byte of a sequence that may still be incomplete.
size_t sequenceBoundary(std::string_view bytes) {
  // For a block ending in 'a' E2 82, the loop steps over 82 and the lead byte E2 goes too, leaving
  // 'a'. A complete sequence at the end is held back as well.
  size_t cut = bytes.size();
  size_t back = 0;
  while (cut > 0 && back < 3 && (static_cast<unsigned char>(bytes[cut - 1]) & 0xC0) == 0x80) {
    --cut;
    ++back;
  }
  if (cut > 0 && static_cast<unsigned char>(bytes[cut - 1]) >= 0xC0) --cut;
  return cut;
}

// The UTF-8 test over the whole stream, one block at a time from the bytes
// in already; the bytes of a sequence cut by a block's end wait for the next.
bool streamIsValidUtf8(BlockInput& in) {
  for (;;) {
    const std::string_view block(in.data() + in.position, in.end - in.position);
    const size_t cut = sequenceBoundary(block);
    if (!isValidUtf8(block.substr(0, cut))) return false;
    in.position += cut;
    // No further input can complete the held bytes, so a lone E2 here makes the text invalid.
    if (!in.refill()) return isValidUtf8(std::string_view(in.data() + in.position, in.end - in.position));
  }
}

std::string readPrefix(BlockInput& in, size_t limit) {
  std::string prefix;
  while (prefix.size() < limit && in.refill()) {
    prefix.append(in.data() + in.position, std::min(in.end - in.position, limit - prefix.size()));
    in.position = in.end;
  }
  return prefix;
}

std::vector<FormatCandidate> candidateFormats() {
  const struct {
    char delimiter;
    // Order matters: guessCsvDefinition sorts stably, so the earlier of two equal scores wins.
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
  // Integer division: 10 fields count as 7, and 2 count as 1, which the next line treats as no
  // split.
  if (penalised(candidate.definition)) maxFields = maxFields * 70 / 100;
  // A delimiter that never occurs gives even rows of one field, which would rank as a perfect fit;
  // 999 puts it behind real splits.
  if (maxFields <= 1 && shortRows == 0) shortRows = 999;
  candidate.maxFields = maxFields;
  candidate.shortRows = shortRows;
}
}  // namespace

bool utf8TestCovers(int64_t fileSize) { return fileSize < kUtf8TestLimitBytes; }

EncodingGuess detectEncoding(std::istream& input, int64_t fileSize) {
  rewind(input);
  EncodingGuess guess;
  {
    BlockInput in(input);
    in.refill();
    guess = markOf(reinterpret_cast<const unsigned char*>(in.data()), std::min<size_t>(in.end, 4));
    // Passing replaces the encoding but keeps the mark's length. UTF-16 and UTF-32 marks hold FE
    // and FF, which valid UTF-8 never contains, so those guesses stand.
    if (utf8TestCovers(fileSize) && streamIsValidUtf8(in)) guess.encoding = kEncodingUtf8;
    if (in.failed()) return guess;  // the stream keeps its badbit
  }
  rewind(input);
  return guess;
}

std::pair<int, int> fieldCountStats(const CsvRowStore& rows) {
  const int count = rows.rowCount();
  if (count == 0) return {0, 0};
  if (count == 1) return {fieldCountOf(rows.rowView(0)), 0};
  std::vector<int> fields;
  // The first row is left out, so a header of another width does not count: 5, 3, 2, 3 fields give
  // {3, 1}.
  for (int row = 1; row < count; ++row) fields.push_back(fieldCountOf(rows.rowView(row)));
  const int widest = *std::max_element(fields.begin(), fields.end());
  const int shortRows = static_cast<int>(std::count_if(fields.begin(), fields.end(), [&](int f) { return f < widest; }));
  return {widest, shortRows};
}

CsvFormatGuess guessCsvDefinition(std::istream& input) {
  // Every candidate reads the same bounded prefix, read from the stream once.
  rewind(input);
  std::string prefix;
  {
    BlockInput in(input);
    prefix = readPrefix(in, kGuessPrefixBytes);
    if (in.failed()) return {};  // the stream keeps its badbit
  }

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
    // Closes half the gap to 1. Text without any delimiter ties at 999 short rows, so comma leads
    // with 0.5, halved to 0.25, then raised to 0.625.
    confidence = static_cast<float>(confidence + (1.0 - confidence) * 0.5);
  }
  rewind(input);
  return {best.definition, confidence};
}
