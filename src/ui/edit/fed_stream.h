// An input stream that one thread reads while another feeds it the bytes
// piece by piece, as they arrive: a read waits for the next piece. Each
// piece is freed once it is read.
#pragma once

#include <condition_variable>
#include <deque>
#include <istream>
#include <mutex>
#include <streambuf>
#include <string>

class FedBuffer : public std::streambuf {
 public:
  FedBuffer() = default;
  FedBuffer(const FedBuffer&) = delete;
  FedBuffer& operator=(const FedBuffer&) = delete;

  // The next bytes; nothing after close.
  void feed(std::string piece);
  // No more pieces come: the reader gets to the end of the input when
  // complete, else its read fails (the stream gets badbit).
  void close(bool complete);

 protected:
  int_type underflow() override;

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<std::string> pieces_;  // under lock_
  bool closed_ = false;             // under lock_
  bool complete_ = false;           // under lock_
  std::string current_;             // the reader's own
};

class FedStream : public std::istream {
 public:
  FedStream() : std::istream(nullptr) { rdbuf(&buffer_); }
  FedBuffer& buffer() { return buffer_; }

 private:
  FedBuffer buffer_;
};
