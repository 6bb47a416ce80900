#include "table/read/format_guess.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "table/read/csv_input_pieces.h"
#include "table/read/csv_line_source.h"
#include "table/read/csv_reader.h"
#include "table/read/memory_stream.h"
#include "table/read/utf8_validity.h"
#include "table/threads/worker_threads.h"

namespace {
// Bytes a worker tests at a time.
constexpr size_t kUtf8PieceBytes = size_t(2) << 20;
// The pieces are read one at a time, and a worker tests one about as fast
// as it is read: a few workers keep up with the reading, more only wait
// for their turn (and start with buffers of their own to fill).
constexpr int kUtf8TestWorkers = 4;
constexpr int32_t kGuessRecords = 10;

void rewind(std::istream& input) {
  input.clear();
  input.seekg(0);
  input.clear();
}

}  // namespace

EncodingGuess byteOrderMarkOf(std::string_view text) {
  const auto* b = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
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

namespace {

// Reads the next piece; false when memory for it ran out.
bool takePiece(PieceReader& reader, InputPiece& piece) {
  try {
    reader.next(piece);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool pieceIsValid(const InputPiece& piece) { return isValidUtf8(std::string_view(piece.data(), piece.size)); }

// The UTF-8 test of the pieces that reader has still to give. Workers take
// them in turn, each into a buffer of its own, and test them apart: the
// stream is read in order, one piece at a time, and no worker waits for
// another's test.
bool restIsValidOnWorkers(PieceReader& reader) {
  std::mutex taking;
  bool lastTaken = false;  // under taking
  std::atomic<bool> invalid{false};
  runTasks(
      static_cast<size_t>(std::min(workerThreads(), kUtf8TestWorkers)),
      [&](size_t) {
        InputPiece piece;
        for (;;) {
          {
            std::lock_guard<std::mutex> hold(taking);
            if (lastTaken || invalid.load()) return;
            const bool taken = takePiece(reader, piece);
            lastTaken = !taken || piece.last;
            if (!taken) {
              invalid.store(true);
              return;
            }
          }
          if (!pieceIsValid(piece)) invalid.store(true);
        }
      },
      [] {});
  return !invalid.load();
}

// The UTF-8 test of start and the rest of the stream, in pieces cut between
// sequences; on workers when the stream holds more than one piece. False
// also when memory for the pieces ran out.
bool streamIsValidUtf8(std::istream& input, std::string_view start) {
  PieceReader reader(input, workPerTask(kUtf8PieceBytes), PieceEnd::kUtf8Sequence);
  reader.carry(start);
  InputPiece piece;
  do {
    if (!takePiece(reader, piece) || !pieceIsValid(piece)) return false;
    if (piece.last) return true;
  } while (workerThreads() < 2);
  return restIsValidOnWorkers(reader);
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

EncodingGuess detectEncoding(std::istream& input, int64_t /*fileSize*/) {
  rewind(input);
  char mark[4];
  bool failed = false;
  const size_t marked = readStreamBytes(input, mark, sizeof mark, failed);
  EncodingGuess guess = byteOrderMarkOf(std::string_view(mark, marked));
  if (failed) return guess;  // the stream keeps its badbit
  if (guess.bomLength == 0) {
    if (streamIsValidUtf8(input, std::string_view(mark, marked))) guess.encoding = kEncodingUtf8;
    if (input.bad()) return guess;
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
  const int shortRows =
      static_cast<int>(std::count_if(fields.begin(), fields.end(), [&](int f) { return f < widest; }));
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
    confidence = static_cast<float>(confidence + (1.0 - confidence) * 0.5);
  }
  rewind(input);
  return {best.definition, confidence};
}
