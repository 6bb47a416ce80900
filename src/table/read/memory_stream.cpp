/*
 * Serves reads and seeks straight from a caller's bytes. The whole view is the get area, so the
 * three pointers set by setg are the only state, and reaching the last of them is the end of the
 * stream.
 */
#include "table/read/memory_stream.h"

#include <algorithm>
#include <cstring>

MemoryBuffer::MemoryBuffer(std::string_view bytes) {
  char* begin = const_cast<char*>(bytes.data());  // the get area is only read
  setg(begin, begin, begin + bytes.size());
}

std::streamsize MemoryBuffer::xsgetn(char* out, std::streamsize count) {
  const std::streamsize taken = std::min<std::streamsize>(count, egptr() - gptr());
  if (taken <= 0) return 0;
  std::memcpy(out, gptr(), static_cast<size_t>(taken));
  // setg rather than gbump, whose int argument could not carry a count of 2 GiB or more.
  setg(eback(), gptr() + taken, egptr());
  return taken;
}

MemoryBuffer::pos_type MemoryBuffer::seekoff(off_type offset, std::ios_base::seekdir direction,
                                             std::ios_base::openmode mode) {
  if (!(mode & std::ios_base::in)) return pos_type(off_type(-1));
  const off_type size = egptr() - eback();
  off_type base = 0;
  if (direction == std::ios_base::cur) base = gptr() - eback();
  if (direction == std::ios_base::end) base = size;
  const off_type target = base + offset;
  // The end itself is a valid target. With 10 bytes, -3 from the end gives 7, while 1 past the end
  // fails and leaves the position as it was.
  if (target < 0 || target > size) return pos_type(off_type(-1));
  setg(eback(), eback() + target, egptr());
  return pos_type(target);
}

MemoryBuffer::pos_type MemoryBuffer::seekpos(pos_type position, std::ios_base::openmode mode) {
  return seekoff(off_type(position), std::ios_base::beg, mode);
}
