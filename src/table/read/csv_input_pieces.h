// The text of a read cut into pieces of whole lines, so that each piece can
// be split into records apart from the others (on worker threads).
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <string_view>

// Bytes of a piece; a buffer is reused from piece to piece.
struct InputPiece {
  std::unique_ptr<char[]> buffer;  // size bytes, then kLineSlack zero bytes
  size_t capacity = 0;             // bytes the buffer holds before its slack
  size_t size = 0;
  bool last = false;  // the text ends with this piece (or reading it failed)
  // The piece is part of one long line that the next piece goes on with;
  // the piece goes on with the line of the piece before.
  bool endsInLine = false;
  bool beginsInLine = false;

  const char* data() const { return buffer.get(); }
};

// Where pieces end.
enum class PieceEnd {
  kLine,          // after a line end of the encoding
  kUtf8Sequence,  // between UTF-8 sequences
};

class PieceReader {
 public:
  // Pieces of about pieceBytes of the stream, from its current position.
  PieceReader(std::istream& input, size_t pieceBytes, PieceEnd end, int32_t encoding = 0);

  // Reads the next piece into piece. Each piece of lines begins at the start
  // of a line and ends after the last line end of at least pieceBytes bytes
  // (a longer line makes a longer piece; a CR at the very end waits for the
  // next piece, which may begin with its LF); a text in an encoding without
  // lines, and a piece of UTF-8 sequences, may end anywhere but inside a
  // sequence. The last piece holds the rest and may be empty. Not to be
  // called after the last piece. Throws std::bad_alloc when memory runs out.
  void next(InputPiece& piece);
  // next for the takes of runTakenTasksInOrder, whose task 0 is the piece
  // read already: reads the piece of a later task. False when memory ran
  // out, and the piece then counts as the last.
  bool nextOfTask(size_t task, InputPiece& piece);
  // Bytes taken from the stream already, which the next piece begins with.
  void carry(std::string_view bytes) { tail_.assign(bytes); }
  // Lets a line much longer than pieceBytes go out in pieces of its own
  // (endsInLine), each ending between characters, with neither the quote
  // nor the escape character last: a huge cell then never sits in memory
  // as a whole piece beside the row it becomes.
  void cutLongLines(char quote, char escape);

  // Reading the stream failed: the last piece ends where the failure was,
  // and the stream has badbit set.
  bool failed() const { return failed_; }
  // Every byte of the stream was read (or reading it failed).
  bool exhausted() const { return exhausted_; }

 private:
  // Reads up to count more bytes after piece.size, growing the buffer.
  void readMore(InputPiece& piece, size_t count);
  // Where piece may be cut, looking back from its end to from; 0 for none.
  size_t lastLineEnd(const InputPiece& piece, size_t from) const;
  // Where a piece without a line end may be cut inside its line, looking
  // back from its end to from; 0 for none.
  size_t cutInsideLine(const InputPiece& piece, size_t from) const;
  bool isSafeLast(uint32_t character) const;

  std::istream& input_;
  size_t pieceBytes_;
  PieceEnd end_;
  int32_t encoding_;
  std::string tail_;  // bytes after the previous piece's cut
  bool cutsLongLines_ = false;
  bool tailInLine_ = false;  // the last cut was inside a line
  char quote_ = '"';
  char escape_ = '"';
  bool failed_ = false;
  bool exhausted_ = false;
};
