// Bytes of unknown final size, held once: the block grows by moving its
// pages where the system allows that (Linux), so that a growing text never
// exists twice, as it does while a string reallocates.
#pragma once

#include <cstddef>
#include <string_view>

class GrowingBuffer {
 public:
  GrowingBuffer() = default;
  ~GrowingBuffer();
  GrowingBuffer(GrowingBuffer&& other) noexcept;
  GrowingBuffer& operator=(GrowingBuffer&& other) noexcept;
  GrowingBuffer(const GrowingBuffer&) = delete;
  GrowingBuffer& operator=(const GrowingBuffer&) = delete;

  // Appends size bytes at data. Throws std::bad_alloc when the memory runs
  // out; the bytes held before stay.
  void append(const char* data, size_t size);
  std::string_view view() const { return {data_, size_}; }

 private:
  void grow(size_t needed);

  char* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};
