// Physical lines of a stream, read in large blocks: the fast counterpart of
// getLineEncoded, with the same lines and the same end-of-input read.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <string_view>

// Every line a source hands out is followed by at least this many readable
// bytes of unspecified value, so that parsing may read it in 16-byte blocks.
constexpr size_t kLineSlack = 16;

// Gives text as a line followed by kLineSlack readable bytes; text keeps them.
std::string_view withSlack(std::string& text);

// The stream's bytes in blocks, read with one sgetn call per block. Every
// read of a text by the model (guessing, encoding detection, the reader)
// comes through refill, the one place where a failing read becomes a value:
// libstdc++'s file buffer throws std::ios_base::failure on an I/O error such
// as EIO even when the stream's exception mask is empty.
class BlockInput {
 public:
  explicit BlockInput(std::istream& input);
  // Bytes already in memory (a piece of a larger input), followed by
  // kLineSlack readable bytes; nothing more is read. The bytes must outlive
  // the input.
  BlockInput(const char* bytes, size_t size);
  BlockInput(BlockInput&&) noexcept = default;
  // Keeps the bytes not yet consumed, reads more after them; false when no
  // new byte came (the input is exhausted, or reading it failed).
  bool refill();
  bool exhausted() const { return exhausted_; }
  // True once a read failed; the stream then has badbit set, and no byte
  // after the failure is delivered.
  bool failed() const { return failed_; }

  const char* data() const { return bytes_; }
  size_t position = 0;  // first byte not consumed
  size_t end = 0;       // one past the last byte read

 private:
  std::istream* input_;
  std::unique_ptr<char[]> buffer_;
  const char* bytes_;
  size_t capacity_;
  bool exhausted_ = false;
  bool failed_ = false;
};

// Reads up to count bytes of the stream into into, fewer only at its end.
// A failing read (the file buffer throws on an I/O error) sets failed and
// the stream's badbit, and gives the bytes read before it.
size_t readStreamBytes(std::istream& input, char* into, size_t count, bool& failed);

class LineSource {
 public:
  virtual ~LineSource() = default;
  // The next physical line (raw bytes, or UTF-8 for UTF-16), valid until the
  // next call. False for the end-of-input read: the input ended before any
  // byte of a line, and line is empty.
  virtual bool nextLine(std::string_view& line) = 0;
  // True when a line end ended the last line; false when the input did.
  virtual bool lineEnded() const = 0;
  virtual bool exhausted() const = 0;
  // True when reading the input failed (BlockInput::failed).
  virtual bool failed() const = 0;
  // True when the last line is known to be valid UTF-8 (it needs no repair).
  virtual bool lineIsValidUtf8() const { return false; }
  // Bytes of a piece in memory taken so far, line ends included (a CR LF
  // counts once its LF was taken, which the next line does).
  virtual size_t offset() const = 0;
};

// The line source for an encoding code, reading from input.
std::unique_ptr<LineSource> makeLineSource(BlockInput input, int32_t encoding);
// True for the encodings whose text is read in lines (the others are only
// consumed): a piece of their text may be read apart from the rest.
bool hasLineDecoder(int32_t encoding);
