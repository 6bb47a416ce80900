// An input stream whose reads fail part-way, as a file's reads fail on a
// bad disk: the buffer hands out its text a few bytes per read and, once
// armed, throws std::ios_base::failure, as libstdc++'s file buffer throws on
// a read error even when the stream asked for no exceptions.
#pragma once

#include <algorithm>
#include <ios>
#include <istream>
#include <streambuf>
#include <string>
#include <utility>

class FailingBuffer : public std::streambuf {
 public:
  explicit FailingBuffer(std::string text) : text_(std::move(text)) {}

  // The n-th read from now on (1: the next one) and every read after it fail.
  void failAtRead(int n) { readsLeft_ = n - 1; }

 protected:
  std::streamsize xsgetn(char* out, std::streamsize count) override {
    failIfDue();
    const std::streamsize taken = std::min<std::streamsize>({count, kBytesPerRead, available()});
    text_.copy(out, static_cast<size_t>(taken), position_);
    position_ += static_cast<size_t>(taken);
    return taken;
  }
  int_type underflow() override {
    failIfDue();
    if (available() == 0) return traits_type::eof();
    // One byte at a time, so that every byte counts as its own read.
    current_ = text_[position_++];
    setg(&current_, &current_, &current_ + 1);
    return traits_type::to_int_type(current_);
  }
  pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode) override {
    const auto here = static_cast<off_type>(position_), size = static_cast<off_type>(text_.size());
    const off_type base = direction == std::ios_base::beg ? 0 : direction == std::ios_base::cur ? here : size;
    return seekpos(base + offset, std::ios_base::in);
  }
  pos_type seekpos(pos_type position, std::ios_base::openmode) override {
    setg(nullptr, nullptr, nullptr);
    position_ = std::min(static_cast<size_t>(position), text_.size());
    return static_cast<pos_type>(position_);
  }

 private:
  static constexpr std::streamsize kBytesPerRead = 5;
  std::streamsize available() const { return static_cast<std::streamsize>(text_.size() - position_); }
  void failIfDue() {
    if (readsLeft_ < 0) return;
    if (readsLeft_ == 0) throw std::ios_base::failure("basic_filebuf::xsgetn error reading the file");
    --readsLeft_;
  }

  std::string text_;
  int readsLeft_ = -1;  // reads that still succeed; -1: never fail
  size_t position_ = 0;
  char current_ = 0;
};

class FailingStream : public std::istream {
 public:
  explicit FailingStream(std::string text) : std::istream(nullptr), buffer_(std::move(text)) { rdbuf(&buffer_); }
  FailingBuffer& buffer() { return buffer_; }

 private:
  FailingBuffer buffer_;
};
