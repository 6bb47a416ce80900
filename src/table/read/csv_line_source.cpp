#include "table/read/csv_line_source.h"

#include <cstring>
#include <exception>
#include <ios>

#include "table/csv_definition.h"
#include "table/read/utf8_validity.h"
#include "text/encoding.h"

namespace {
constexpr size_t kBlockBytes = size_t(1) << 20;
constexpr size_t kUnknown = static_cast<size_t>(-1);
constexpr uint32_t kReplacement = 0xFFFD;

// Bytes: LF, CR LF and CR end a line, NUL bytes are dropped.
class ByteLineSource : public LineSource {
 public:
  ByteLineSource(BlockInput input, bool checksUtf8) : in_(std::move(input)), checksUtf8_(checksUtf8) {
    // Bytes in memory come as one block, without a refill.
    if (checksUtf8_ && in_.position < in_.end) checkBlock();
  }

  bool nextLine(std::string_view& line) override {
    carry_.clear();
    lineIsValid_ = false;
    for (;;) {
      if (in_.position == in_.end && !refill()) {
        ended_ = false;
        line = withSlack(carry_);
        return !line.empty();
      }
      if (skipLineFeed_) {
        skipLineFeed_ = false;
        if (in_.data()[in_.position] == '\n') {
          ++in_.position;
          continue;
        }
      }
      const size_t stop = std::min(find(nextLineFeed_, '\n'), find(nextReturn_, '\r'));
      const char* begin = in_.data() + in_.position;
      const bool hasNul = find(nextNul_, '\0') < stop;
      if (stop == in_.end && in_.exhausted() && carry_.empty() && !hasNul && !carried_) {
        // The last line, without a line end, is handed out in place (the
        // input is followed by slack bytes): a part of a long line is never
        // copied.
        line = std::string_view(begin, stop - in_.position);
        in_.position = stop;
        ended_ = false;
        return true;
      }
      if (stop == in_.end) {
        appendWithoutNul(begin, stop - in_.position);
        in_.position = stop;
        continue;
      }
      skipLineFeed_ = in_.data()[stop] == '\r';
      if (carry_.empty() && !hasNul && !carried_) {
        line = std::string_view(begin, stop - in_.position);
        lineIsValid_ = stop <= validEnd_;
      } else {
        appendWithoutNul(begin, stop - in_.position);
        line = withSlack(carry_);
      }
      carried_ = false;
      ended_ = true;
      in_.position = stop + 1;
      return true;
    }
  }

  bool lineEnded() const override { return ended_; }
  bool exhausted() const override { return in_.exhausted(); }
  bool failed() const override { return in_.failed(); }
  bool lineIsValidUtf8() const override { return lineIsValid_; }
  size_t offset() const override { return in_.position; }

 private:
  bool refill() {
    nextLineFeed_ = nextReturn_ = nextNul_ = kUnknown;
    carried_ = true;
    if (!in_.refill()) return false;
    if (checksUtf8_) checkBlock();
    return true;
  }

  // One test of the block up to its last line end spares a test per line:
  // the lines of valid UTF-8 cut at line ends are valid themselves.
  void checkBlock() {
    validEnd_ = 0;
    size_t lastBreak = in_.end;
    while (lastBreak > in_.position && in_.data()[lastBreak - 1] != '\n' && in_.data()[lastBreak - 1] != '\r') {
      --lastBreak;
    }
    const std::string_view region(in_.data() + in_.position, lastBreak - in_.position);
    if (lastBreak > in_.position && isValidUtf8(region)) validEnd_ = lastBreak;
  }

  // Each cached position is searched again only once the reading passed it,
  // so every byte is searched for each character at most once.
  size_t find(size_t& cached, char c) {
    if (cached == kUnknown || cached < in_.position) {
      const char* base = in_.data();
      const void* hit = std::memchr(base + in_.position, c, in_.end - in_.position);
      cached = hit ? static_cast<size_t>(static_cast<const char*>(hit) - base) : in_.end;
    }
    return cached;
  }

  void appendWithoutNul(const char* bytes, size_t count) {
    const char* end = bytes + count;
    while (bytes < end) {
      const void* nul = std::memchr(bytes, '\0', static_cast<size_t>(end - bytes));
      const char* stop = nul ? static_cast<const char*>(nul) : end;
      carry_.append(bytes, static_cast<size_t>(stop - bytes));
      bytes = stop + (nul ? 1 : 0);
    }
  }

  BlockInput in_;
  bool checksUtf8_;
  size_t validEnd_ = 0;  // the block is valid UTF-8 up to here
  bool lineIsValid_ = false;
  bool ended_ = false;
  std::string carry_;
  bool carried_ = false;  // the line began before the current block
  bool skipLineFeed_ = false;
  size_t nextLineFeed_ = kUnknown;
  size_t nextReturn_ = kUnknown;
  size_t nextNul_ = kUnknown;
};

// UTF-16 units up to U+000A, decoded to UTF-8; one CR at the end is removed.
class Utf16LineSource : public LineSource {
 public:
  Utf16LineSource(BlockInput input, bool bigEndian) : in_(std::move(input)), bigEndian_(bigEndian) {}

  bool nextLine(std::string_view& line) override {
    line_.clear();
    const bool atEnd = readUnits();
    ended_ = !atEnd;
    const bool endRead = atEnd && line_.empty();
    if (!line_.empty() && line_.back() == '\r') line_.pop_back();
    line = withSlack(line_);
    return !endRead;
  }

  bool lineEnded() const override { return ended_; }
  bool exhausted() const override { return in_.exhausted(); }
  bool failed() const override { return in_.failed(); }
  size_t offset() const override { return in_.position; }

 private:
  // True when the input ended; false when U+000A ended the line.
  bool readUnits() {
    uint32_t unit = 0;
    bool haveUnit = false;
    for (;;) {
      if (!haveUnit && !takeUnit(unit)) return true;
      haveUnit = false;
      if (unit == 0x000A) return false;
      if (isLowSurrogate(unit)) {
        appendCodePointUtf8(line_, kReplacement);
      } else if (!isHighSurrogate(unit)) {
        appendCodePointUtf8(line_, unit);
      } else {
        uint32_t next = 0;
        if (!takeUnit(next)) {
          appendCodePointUtf8(line_, kReplacement);
          return true;
        }
        if (isLowSurrogate(next)) {
          appendCodePointUtf8(line_, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
        } else {
          // A broken pair: the unit after it stands on its own.
          appendCodePointUtf8(line_, kReplacement);
          unit = next;
          haveUnit = true;
        }
      }
    }
  }

  bool takeUnit(uint32_t& unit) {
    while (in_.end - in_.position < 2) {
      if (!in_.refill()) {
        in_.position = in_.end;  // a cut unit is dropped
        return false;
      }
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(in_.data() + in_.position);
    unit = bigEndian_ ? makeU16(bytes[1], bytes[0]) : makeU16(bytes[0], bytes[1]);
    in_.position += 2;
    return true;
  }

  BlockInput in_;
  bool bigEndian_;
  bool ended_ = false;
  std::string line_;
};

// No decoder: the whole input is consumed and only the end-of-input read is left.
class DrainLineSource : public LineSource {
 public:
  explicit DrainLineSource(BlockInput input) : in_(std::move(input)) {}

  bool nextLine(std::string_view& line) override {
    do {
      in_.position = in_.end;
    } while (in_.refill());
    line = std::string_view();
    return false;
  }

  bool lineEnded() const override { return false; }
  bool exhausted() const override { return in_.exhausted(); }
  bool failed() const override { return in_.failed(); }
  size_t offset() const override { return in_.position; }

 private:
  BlockInput in_;
};
}  // namespace

std::string_view withSlack(std::string& text) {
  const size_t size = text.size();
  text.append(kLineSlack, '\0');
  return std::string_view(text.data(), size);
}

BlockInput::BlockInput(std::istream& input)
    : input_(&input), buffer_(new char[kBlockBytes + kLineSlack]), bytes_(buffer_.get()), capacity_(kBlockBytes) {}

BlockInput::BlockInput(const char* bytes, size_t size)
    : end(size), input_(nullptr), bytes_(bytes), capacity_(size), exhausted_(true) {}

size_t readStreamBytes(std::istream& input, char* into, size_t count, bool& failed) {
  std::streambuf* source = input.rdbuf();
  size_t got = 0;
  try {
    while (source && got < count) {
      const std::streamsize read = source->sgetn(into + got, static_cast<std::streamsize>(count - got));
      if (read <= 0) break;
      got += static_cast<size_t>(read);
    }
    return got;
  } catch (const std::exception&) {
    failed = true;
  }
  try {
    input.setstate(std::ios::badbit);
  } catch (const std::ios_base::failure&) {
    // A stream that asked for exceptions has its badbit all the same.
  }
  return got;
}

bool BlockInput::refill() {
  if (exhausted_ || !input_ || !input_->rdbuf()) return false;
  const size_t kept = end - position;
  std::memmove(buffer_.get(), buffer_.get() + position, kept);
  position = 0;
  end = kept;
  const size_t got = readStreamBytes(*input_, buffer_.get() + end, capacity_ - end, failed_);
  end += got;
  // The slack after the last byte is read by the block-wise parsing.
  std::memset(buffer_.get() + end, 0, kLineSlack);
  if (got == 0) exhausted_ = true;
  return got > 0;
}

std::unique_ptr<LineSource> makeLineSource(BlockInput input, int32_t encoding) {
  switch (encoding) {
    case kEncodingUtf8:
    case kEncodingPassThrough:
      return std::make_unique<ByteLineSource>(std::move(input), true);
    case kEncodingLatin1:
    case kEncodingWindows1252:
      return std::make_unique<ByteLineSource>(std::move(input), false);
    case kEncodingUtf16Le:
      return std::make_unique<Utf16LineSource>(std::move(input), false);
    case kEncodingUtf16Be:
      return std::make_unique<Utf16LineSource>(std::move(input), true);
    default:
      return std::make_unique<DrainLineSource>(std::move(input));
  }
}

bool hasLineDecoder(int32_t encoding) {
  switch (encoding) {
    case kEncodingUtf8:
    case kEncodingPassThrough:
    case kEncodingLatin1:
    case kEncodingWindows1252:
    case kEncodingUtf16Le:
    case kEncodingUtf16Be:
      return true;
    default:
      return false;
  }
}
