#include "table/read/csv_piece_join.h"

#include <algorithm>

#include "table/model_hooks.h"
#include "table/read/csv_line_source.h"
#include "table/read/read_memory.h"

namespace {
std::unique_ptr<LineSource> linesOf(const InputPiece& piece, int32_t encoding) {
  return makeLineSource(BlockInput(piece.data(), piece.size), encoding);
}

// The line just read is a part of a long line that the next piece goes on with.
bool isLinePart(const InputPiece& piece, const LineSource& source) { return piece.endsInLine && !source.lineEnded(); }

// Memory is asked for once per this many bytes of input joined, and the
// first time: enough for this much more, or for twice the piece when less.
constexpr size_t kMemoryCheckBytes = size_t(64) << 20;
}  // namespace

void splitPiece(const InputPiece& piece, const CsvReadSettings& settings, RowBlockWriter& writer, PieceRecords& out) {
  out.rows.clear();
  out.ends.clear();
  out.tooWide = false;
  // The join reads a piece inside a long line itself: its split would be of no use.
  if (piece.beginsInLine) {
    out.steps.reset();
    return;
  }
  out.steps = std::make_unique<RecordSteps>(settings.definition, settings.fieldLimit, settings.padRows);
  RecordSteps& steps = *out.steps;
  const std::unique_ptr<LineSource> source = linesOf(piece, settings.definition.encoding);
  std::string_view line;
  while (source->nextLine(line)) {
    const RecordState state = steps.addLine(line, source->lineIsValidUtf8(), isLinePart(piece, *source));
    if (state == RecordState::kTooWide) {
      out.tooWide = true;
      break;
    }
    if (state == RecordState::kOpen) continue;
    const int fields = steps.record.fieldCount();
    steps.complete(true);
    out.rows.appendStoredRow(steps.record.takeRow(writer));
    out.ends.push_back({source->offset(), fields});
  }
  steps.flushCounts();
}

PieceJoin::PieceJoin(CsvRowStore& rows, const CsvReadSettings& settings, const std::string* openField)
    : rows_(rows), settings_(settings), steps_(settings.definition, settings.fieldLimit, settings.padRows) {
  if (openField) steps_.record.resumeOpenField(*openField);
}

void PieceJoin::stop(CsvReadError error) {
  stopped_ = true;
  if (error_ == CsvReadError::kNone) error_ = error;
}

void PieceJoin::countRecords(int64_t count) {
  const int64_t before = records_;
  records_ += count;
  for (int64_t at = (before / kProgressEveryRecords + 1) * kProgressEveryRecords; at <= records_;
       at += kProgressEveryRecords) {
    reportReadProgress(static_cast<int>(at));
  }
}

void PieceJoin::storeRecord(bool keep) {
  steps_.complete(keep);
  if (keep) rows_.appendStoredRow(steps_.record.takeRow(writer_));
  countRecords(1);
  if (settings_.maxRecords != 0 && records_ >= settings_.maxRecords) stop(CsvReadError::kNone);
}

bool PieceJoin::takeLine(std::string_view line, bool knownValidUtf8, bool isPart) {
  const RecordState state = steps_.addLine(line, knownValidUtf8, isPart);
  if (state == RecordState::kTooWide) {
    stop(CsvReadError::kRecordTooWide);
    return false;
  }
  if (state == RecordState::kComplete) storeRecord(true);
  return !stopped_;
}

bool PieceJoin::memoryHolds(const InputPiece& piece) {
  // About what the piece's rows will take: its bytes and their handles.
  unchecked_ += piece.size + piece.size / 4;
  if (checked_ && unchecked_ < kMemoryCheckBytes) return true;
  checked_ = true;
  unchecked_ = 0;
  return memoryFits(std::min(kMemoryCheckBytes, 2 * piece.size));
}

void PieceJoin::join(const InputPiece& piece, PieceRecords* split) {
  if (stopped_) return;
  if (!memoryHolds(piece)) return stop(CsvReadError::kOutOfMemory);
  if (split && !split->steps) split = nullptr;  // not split
  // Between records, the worker's split is the piece's.
  if (split && !steps_.record.isOpen()) return splice(*split, 0);
  const std::unique_ptr<LineSource> source = linesOf(piece, settings_.definition.encoding);
  size_t next = 0;  // the first record end of the split not yet passed
  std::string_view line;
  while (source->nextLine(line)) {
    if (!takeLine(line, source->lineIsValidUtf8(), isLinePart(piece, *source))) return;
    if (!split || steps_.record.isOpen()) continue;
    // From a line end where both readings are between records on, they agree.
    const size_t at = source->offset();
    while (next < split->ends.size() && split->ends[next].offset < at) ++next;
    if (next == split->ends.size()) {
      split = nullptr;
    } else if (split->ends[next].offset == at) {
      return splice(*split, next + 1);
    }
  }
}

void PieceJoin::splice(PieceRecords& split, size_t from) {
  FieldCountHistogram& counts = split.steps->histogram();
  for (size_t i = 0; i < from; ++i) {
    const auto entry = counts.find(split.ends[i].fields);
    if (--entry->second == 0) counts.erase(entry);
  }
  steps_.flushCounts();
  for (const auto& [fields, records] : counts) steps_.histogram()[fields] += records;
  const int rows = split.rows.rowCount();
  for (size_t i = from; i < split.ends.size(); ++i) steps_.padding.note(split.ends[i].fields);
  if (from > 0) split.rows.deleteRows(0, static_cast<int>(from) - 1);
  rows_.appendRowsOf(std::move(split.rows));
  countRecords(rows - static_cast<int64_t>(from));
  if (split.steps->record.isOpen()) std::swap(steps_.record, split.steps->record);
  if (split.tooWide) stop(CsvReadError::kRecordTooWide);
}

void PieceJoin::endInput() {
  if (stopped_) return;
  bool keep = false;
  if (steps_.endInput(keep) == RecordState::kTooWide) return stop(CsvReadError::kRecordTooWide);
  storeRecord(keep);
}

void PieceJoin::finish() { steps_.padding.finish(rows_); }

FieldCountHistogram PieceJoin::histogram() {
  steps_.flushCounts();
  return steps_.histogram();
}
