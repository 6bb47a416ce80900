// CsvLineParser::readCsv: the read in pieces of whole lines, each record
// parsed straight into its row string, on worker threads when the text is
// large. Rows, histogram and progress are those of readCsvLineByLine.
#include <atomic>
#include <new>
#include <vector>

#include "table/read/csv_input_pieces.h"
#include "table/read/csv_line_source.h"
#include "table/read/csv_piece_join.h"
#include "table/read/csv_reader.h"
#include "table/threads/worker_threads.h"

namespace {
// Bytes a worker splits at a time; a text of one piece is read on the calling thread.
constexpr size_t kPieceBytes = size_t(512) << 10;

// Pieces split ahead of the join: enough to keep every worker busy, few
// enough that the pieces in memory stay a small share of the table.
size_t piecesAhead() { return 4 * static_cast<size_t>(workerThreads()); }

void joinPiecesHere(PieceReader& reader, InputPiece& piece, PieceJoin& join) {
  for (;;) {
    join.join(piece, nullptr);
    if (piece.last) return join.endInput();
    if (join.stopped()) return;
    reader.next(piece);
  }
}

// The pieces after first are read by the workers in turn and split there;
// the calling thread joins them in order.
void joinPiecesFromWorkers(PieceReader& reader, InputPiece& first, PieceJoin& join, const CsvReadSettings& settings) {
  struct Slot {
    InputPiece piece;
    PieceRecords records;
    bool outOfMemory = false;
  };
  const size_t ahead = piecesAhead();
  // Task i uses slot i % slots: no task is taken before the one that used
  // its slot last is joined.
  std::vector<Slot> slots(ahead + 1);
  std::swap(slots[0].piece, first);
  std::vector<RowBlockWriter> writers(static_cast<size_t>(workerThreads()));
  std::atomic<bool> stop{false};
  bool lastTaken = false;
  runTakenTasksInOrder(
      [&](size_t task) {
        if (lastTaken || stop.load()) return false;
        Slot& slot = slots[task % slots.size()];
        slot.outOfMemory = !reader.nextOfTask(task, slot.piece);
        lastTaken = slot.piece.last;
        return true;
      },
      [&](size_t task, size_t worker) {
        Slot& slot = slots[task % slots.size()];
        if (slot.outOfMemory || stop.load()) return;
        try {
          splitPiece(slot.piece, settings, writers[worker], slot.records);
        } catch (const std::bad_alloc&) {
          slot.outOfMemory = true;
        }
      },
      [&](size_t task) {
        Slot& slot = slots[task % slots.size()];
        if (slot.outOfMemory) join.stop(CsvReadError::kOutOfMemory);
        try {
          join.join(slot.piece, &slot.records);
          if (slot.piece.last) join.endInput();
        } catch (const std::bad_alloc&) {
          join.stop(CsvReadError::kOutOfMemory);
        }
        if (join.stopped()) stop.store(true);
      },
      [] {}, ahead);
}

bool worthWorkers(const CsvRowStore& rows, const CsvReadSettings& settings, const InputPiece& first) {
  // A read with a record limit takes few records; a read into a store that
  // holds rows already (none of the program's) stays on this thread.
  return workerThreads() > 1 && !first.last && settings.maxRecords == 0 && rows.rowCount() == 0 &&
         rows.columnCount() == 0 && hasLineDecoder(settings.definition.encoding);
}
}  // namespace

FieldCountHistogram CsvLineParser::readCsv(std::istream& input, CsvRowStore& rows, const CsvDefinition& definition,
                                           int32_t maxRecords, bool padRows) {
  error = CsvReadError::kNone;
  skipLeadingBytes(input, definition.skipBytes);
  if (!input.good()) {
    input.setstate(std::ios::failbit);
    return {};
  }
  const CsvReadSettings settings{definition, fieldLimit, maxRecords, padRows};
  PieceJoin join(rows, settings, continuing == 1 ? &pending : nullptr);
  continuing = 0;
  pending.clear();
  PieceReader reader(input, workPerTask(kPieceBytes), PieceEnd::kLine, definition.encoding);
  reader.cutLongLines(definition.quote, definition.escape);
  try {
    InputPiece piece;
    reader.next(piece);
    if (worthWorkers(rows, settings, piece)) {
      joinPiecesFromWorkers(reader, piece, join, settings);
    } else {
      joinPiecesHere(reader, piece, join);
    }
  } catch (const std::bad_alloc&) {
    join.stop(CsvReadError::kOutOfMemory);
  }
  join.finish();
  error = join.error();
  if (error == CsvReadError::kNone && reader.failed()) error = CsvReadError::kReadFailed;
  if (reader.exhausted()) input.setstate(std::ios::eofbit);
  return join.histogram();
}
