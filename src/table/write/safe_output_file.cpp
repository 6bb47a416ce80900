#include "table/write/safe_output_file.h"

namespace {
// Large enough that a write costs little per byte, small enough to stay cached.
constexpr size_t kBufferBytes = 1 << 20;
}  // namespace

OutputProblem outputTargetProblem(const std::string& path) {
  if (path.empty()) return OutputProblem::kNone;
  switch (fileKind(resolveLinks(path))) {
    case FileKind::kOther:
      return OutputProblem::kNotRegularFile;
    case FileKind::kLinkLoop:
      return OutputProblem::kLinkLoop;
    default:
      return OutputProblem::kNone;
  }
}

SafeOutputFile::~SafeOutputFile() { discard(); }

bool SafeOutputFile::fail(OutputProblem problem) {
  failed_ = true;
  report_.problem = problem;
  if (sink_) *sink_ = report_;
  return false;
}

bool SafeOutputFile::open(const std::string& path) {
  discard();
  failed_ = false;
  copyInPlace_ = false;
  report_ = OutputReport();
  if (sink_) *sink_ = report_;
  if (path.empty()) return fail(OutputProblem::kCouldNotWrite);
  target_ = resolveLinks(path);
  const FileKind kind = fileKind(target_);
  // A pipe would block the open until a reader comes; a folder must not be
  // replaced, and a loop of links must not become a file.
  if (kind == FileKind::kOther) return fail(OutputProblem::kNotRegularFile);
  if (kind == FileKind::kLinkLoop) return fail(OutputProblem::kLinkLoop);
  if (kind == FileKind::kDevice) {
    file_ = openForWriting(target_);
  } else if (kind == FileKind::kRegular && !mayWriteFile(target_)) {
    // The rename would replace it all the same: it needs only the folder.
    return fail(OutputProblem::kCouldNotWrite);
  } else {
    removeAbandonedTemporaries(target_);
    file_ = createFileBeside(target_, temporary_);
    if (file_ == kNoFile && kind == FileKind::kRegular) {
      // A folder that takes no new file: the old file can still be written.
      file_ = createFileInProgramFolder(target_, temporary_);
      copyInPlace_ = file_ != kNoFile;
    }
  }
  if (file_ == kNoFile) return fail(OutputProblem::kCouldNotWrite);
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

// From here on the old file changes: the new content first gets a name that
// no later cleanup removes, so that it survives a failure or a kill.
bool SafeOutputFile::copyIntoTarget() {
  std::string kept;
  if (!keepTemporary(temporary_, kept)) return false;
  temporary_ = kept;
  if (!copyIntoFile(file_, target_)) {
    closeFile(file_, false);
    file_ = kNoFile;
    temporary_.clear();
    report_.keptPath = kept;
    report_.problem = OutputProblem::kNewContentKept;
    return false;
  }
  return true;
}

bool SafeOutputFile::commit() {
  if (file_ == kNoFile) return false;
  flushBuffer();
  if (temporary_.empty()) {  // a device, written into directly
    const bool closed = closeFile(file_, false);
    file_ = kNoFile;
    return !failed_ && closed ? true : fail(OutputProblem::kCouldNotWrite);
  }
  if (!failed_ && !copyInPlace_) {
    const AdoptedAttributes adopted = adoptFileAttributes(file_, target_);
    failed_ = adopted == AdoptedAttributes::kFailed;
    copyInPlace_ = adopted == AdoptedAttributes::kNotAll;
  }
  if (!failed_ && !syncFile(file_)) failed_ = true;
  if (failed_) {
    fail(OutputProblem::kCouldNotWrite);
    discard();
    return false;
  }
  // The rename goes before the close, which would end the lock that keeps
  // other saves from taking the new file for an abandoned one. A rename
  // that is refused (another user's file in a sticky folder) copies instead.
  if (!copyInPlace_ && replaceFile(temporary_, target_)) {
    temporary_.clear();
  } else if (!copyIntoTarget()) {
    if (report_.problem == OutputProblem::kNewContentKept) return fail(OutputProblem::kNewContentKept);
    fail(OutputProblem::kCouldNotWrite);
    discard();
    return false;
  }
  // Closes the file and removes the copied one, if any.
  discard();
  return true;
}

void SafeOutputFile::discard() {
  if (file_ != kNoFile) closeFile(file_, false);
  file_ = kNoFile;
  if (!temporary_.empty()) removeFile(temporary_);
  temporary_.clear();
  buffer_.clear();
}
