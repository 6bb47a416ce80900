/*
 * Keeps the bytes in one contiguous block that append fills and grow doubles. resize and release
 * hide the platform: anonymous mappings on Linux, the C heap elsewhere. Unmapping needs the
 * block's exact length, so data_ and capacity_ change together.
 */
#include "ui/edit/growing_buffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

// The first block: the pages are taken only as the bytes fill them.
constexpr size_t kFirstCapacity = size_t(1) << 20;

#if defined(__linux__)
char* resize(char* data, size_t from, size_t to) {
  // The block may move, so a view taken before an append may dangle after it.
  void* block = data == nullptr ? mmap(nullptr, to, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                                : mremap(data, from, to, MREMAP_MAYMOVE);
  return block == MAP_FAILED ? nullptr : static_cast<char*>(block);
}
void release(char* data, size_t capacity) {
  if (data != nullptr) munmap(data, capacity);
}
#else
char* resize(char* data, size_t, size_t to) { return static_cast<char*>(std::realloc(data, to)); }
void release(char* data, size_t) { std::free(data); }
#endif

}  // namespace

GrowingBuffer::~GrowingBuffer() { release(data_, capacity_); }

GrowingBuffer::GrowingBuffer(GrowingBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

GrowingBuffer& GrowingBuffer::operator=(GrowingBuffer&& other) noexcept {
  if (this != &other) {
    release(data_, capacity_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

void GrowingBuffer::append(const char* data, size_t size) {
  if (size == 0) return;
  // The difference cannot wrap, since size_ never exceeds capacity_.
  if (size > capacity_ - size_) grow(size_ + size);
  std::memcpy(data_ + size_, data, size);
  size_ += size;
}

void GrowingBuffer::grow(size_t needed) {
  size_t capacity = std::max(capacity_, kFirstCapacity);
  // A first append of 5 MiB goes through 1, 2 and 4 to 8 MiB.
  while (capacity < needed) {
    if (capacity > static_cast<size_t>(-1) / 2) throw std::bad_alloc();
    capacity *= 2;
  }
  char* const grown = resize(data_, capacity_, capacity);
  if (grown == nullptr) throw std::bad_alloc();
  // Set only after success: a failed resize leaves the old block valid and still owned here.
  data_ = grown;
  capacity_ = capacity;
}
