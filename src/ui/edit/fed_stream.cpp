/*
 * Passes text from a feeding thread to a reading one through a queue under lock_. feed and close
 * change the state and wake the reader; underflow sleeps until a piece or the close is there, and
 * drains the queued pieces before it reports the end.
 */
#include "ui/edit/fed_stream.h"

#include <stdexcept>
#include <utility>

void FedBuffer::feed(std::string piece) {
  // underflow reads the first byte of a piece unchecked, so an empty one must not be queued.
  if (piece.empty()) return;
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (closed_) return;
    pieces_.push_back(std::move(piece));
  }
  changed_.notify_one();
}

void FedBuffer::close(bool complete) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (closed_) return;
    closed_ = true;
    complete_ = complete;
    // What an incomplete input still held is of no use to its reader.
    if (!complete) pieces_.clear();
  }
  changed_.notify_one();
}

FedBuffer::int_type FedBuffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  std::string next;
  {
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [this] { return closed_ || !pieces_.empty(); });
    if (pieces_.empty()) {
      // The stream turns the exception into its badbit.
      if (!complete_) throw std::runtime_error("the input ended early");
      return traits_type::eof();
    }
    next = std::move(pieces_.front());
    pieces_.pop_front();
  }
  current_ = std::move(next);
  char* const begin = current_.data();
  setg(begin, begin, begin + current_.size());
  return traits_type::to_int_type(*gptr());
}
