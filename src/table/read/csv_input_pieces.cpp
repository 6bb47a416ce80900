#include "table/read/csv_input_pieces.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "table/csv_definition.h"
#include "table/read/csv_line_source.h"
#include "table/read/utf8_validity.h"
#include "text/encoding.h"

PieceReader::PieceReader(std::istream& input, size_t pieceBytes, PieceEnd end, int32_t encoding)
    : input_(input), pieceBytes_(std::max<size_t>(pieceBytes, 1)), end_(end), encoding_(encoding) {}

namespace {
void reserve(InputPiece& piece, size_t needed) {
  if (needed <= piece.capacity && piece.buffer) return;
  const size_t capacity = std::max(needed, piece.capacity + piece.capacity / 2);
  std::unique_ptr<char[]> grown(new char[capacity + kLineSlack]);
  if (piece.size) std::memcpy(grown.get(), piece.buffer.get(), piece.size);
  piece.buffer = std::move(grown);
  piece.capacity = capacity;
}
}  // namespace

void PieceReader::readMore(InputPiece& piece, size_t count) {
  reserve(piece, piece.size + count);
  const size_t got = exhausted_ ? 0 : readStreamBytes(input_, piece.buffer.get() + piece.size, count, failed_);
  piece.size += got;
  if (got < count) exhausted_ = true;
}

size_t PieceReader::lastLineEnd(const InputPiece& piece, size_t from) const {
  const char* bytes = piece.data();
  if (end_ == PieceEnd::kUtf8Sequence) return utf8SequenceBoundary(std::string_view(bytes, piece.size));
  if (encoding_ == kEncodingUtf16Le || encoding_ == kEncodingUtf16Be) {
    // Pieces begin on a unit; a line ends after the unit 000A.
    const size_t low = encoding_ == kEncodingUtf16Le ? 0 : 1;
    for (size_t unit = piece.size / 2; unit > from / 2; --unit) {
      const size_t at = (unit - 1) * 2;
      if (bytes[at + low] == '\n' && bytes[at + 1 - low] == '\0') return at + 2;
    }
    return 0;
  }
  if (!hasLineDecoder(encoding_)) return piece.size;  // such text is only consumed
  for (size_t at = piece.size; at > from; --at) {
    const char c = bytes[at - 1];
    // A CR at the very end may be the first half of a CR LF.
    if (c == '\n' || (c == '\r' && at < piece.size)) return at;
  }
  return 0;
}

void PieceReader::cutLongLines(char quote, char escape) {
  cutsLongLines_ = end_ == PieceEnd::kLine && hasLineDecoder(encoding_);
  quote_ = quote;
  escape_ = escape;
}

bool PieceReader::isSafeLast(uint32_t character) const {
  // A quote or an escape character looks at the character after it, a CR
  // ends a line, and a NUL byte is dropped (the byte before it would be last).
  return character != static_cast<unsigned char>(quote_) && character != static_cast<unsigned char>(escape_) &&
         character != '\r' && character != '\n' && character != 0;
}

size_t PieceReader::cutInsideLine(const InputPiece& piece, size_t from) const {
  const auto* bytes = reinterpret_cast<const unsigned char*>(piece.data());
  if (encoding_ == kEncodingUtf16Le || encoding_ == kEncodingUtf16Be) {
    const size_t low = encoding_ == kEncodingUtf16Le ? 0 : 1;
    for (size_t at = (piece.size / 2 - 1) * 2; at >= 2 && at > from; at -= 2) {
      const uint32_t before = static_cast<uint32_t>(bytes[at - 2 + low] | (bytes[at - 1 - low] << 8));
      if (!isHighSurrogate(before) && isSafeLast(before)) return at;
    }
    return 0;
  }
  // Between two ASCII bytes no UTF-8 sequence, valid or not, is cut.
  for (size_t at = piece.size - 1; at >= 1 && at > from; --at) {
    if (bytes[at] < 0x80 && bytes[at - 1] < 0x80 && isSafeLast(bytes[at - 1])) return at;
  }
  return 0;
}

bool PieceReader::nextOfTask(size_t task, InputPiece& piece) {
  try {
    if (task > 0) next(piece);
    return true;
  } catch (const std::bad_alloc&) {
    piece.last = true;
    return false;
  }
}

namespace {
// A line this many times the piece size goes out in pieces of its own.
constexpr size_t kLongLinePieces = 2;
}  // namespace

void PieceReader::next(InputPiece& piece) {
  piece.size = 0;
  piece.beginsInLine = tailInLine_;
  piece.endsInLine = false;
  reserve(piece, tail_.size() + pieceBytes_);
  std::memcpy(piece.buffer.get(), tail_.data(), tail_.size());
  piece.size = tail_.size();
  tail_.clear();
  size_t cut = 0;
  while (cut == 0 && !exhausted_) {
    // Only the bytes just read can hold a new line end, and the byte before
    // them: a CR that ended the piece so far.
    const size_t searched = piece.size > 0 ? piece.size - 1 : 0;
    readMore(piece, pieceBytes_);
    if (exhausted_) break;
    cut = lastLineEnd(piece, searched);
    // No line end in the piece so far: the whole piece is inside one line.
    if (cut == 0 && cutsLongLines_ && piece.size >= kLongLinePieces * pieceBytes_) {
      cut = cutInsideLine(piece, searched);
      piece.endsInLine = cut != 0;
    }
  }
  piece.last = exhausted_;
  tailInLine_ = piece.endsInLine;
  if (!piece.last) {
    tail_.assign(piece.data() + cut, piece.size - cut);
    piece.size = cut;
  }
  std::memset(piece.buffer.get() + piece.size, 0, kLineSlack);
}
