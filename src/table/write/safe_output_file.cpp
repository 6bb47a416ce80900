#include "table/write/safe_output_file.h"

namespace {
// Large enough that a write costs little per byte, small enough to stay cached.
constexpr size_t kBufferBytes = 1 << 20;
}  // namespace

SafeOutputFile::~SafeOutputFile() { discard(); }

bool SafeOutputFile::open(const std::string& path) {
  discard();
  failed_ = false;
  if (path.empty()) return false;
  target_ = resolveLinks(path);
  const FileKind kind = fileKind(target_);
  if (kind == FileKind::kOther) {
    // A device or a pipe cannot be replaced, and a folder must not be.
    file_ = openForWriting(target_);
  } else if (kind == FileKind::kRegular && !mayWriteFile(target_)) {
    // The rename would replace it all the same: it needs only the folder.
    return false;
  } else {
    file_ = createFileBeside(target_, temporary_);
  }
  if (file_ == kNoFile) return false;
  buffer_.reserve(kBufferBytes);
  return true;
}

void SafeOutputFile::append(std::string_view bytes) {
  if (failed_ || file_ == kNoFile) return;
  if (buffer_.size() + bytes.size() > kBufferBytes) flushBuffer();
  if (bytes.size() >= kBufferBytes) {
    failed_ = !writeToFile(file_, bytes.data(), bytes.size());
    return;
  }
  buffer_.append(bytes.data(), bytes.size());
}

void SafeOutputFile::flushBuffer() {
  if (!failed_ && !buffer_.empty()) failed_ = !writeToFile(file_, buffer_.data(), buffer_.size());
  buffer_.clear();
}

bool SafeOutputFile::commit() {
  if (file_ == kNoFile) return false;
  flushBuffer();
  const bool replacing = !temporary_.empty();
  if (replacing && !failed_ && !adoptFileMode(file_, target_)) failed_ = true;
  const bool closed = closeFile(file_, replacing);
  file_ = kNoFile;
  if (failed_ || !closed || (replacing && !replaceFile(temporary_, target_))) {
    failed_ = true;
    discard();
    return false;
  }
  temporary_.clear();
  return true;
}

void SafeOutputFile::discard() {
  if (file_ != kNoFile) closeFile(file_, false);
  file_ = kNoFile;
  if (!temporary_.empty()) removeFile(temporary_);
  temporary_.clear();
  buffer_.clear();
}
