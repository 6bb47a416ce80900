/*
 * Reads a preference file into memory, passes the text to repairPreferenceText and acts on the
 * result: the file stays, is rewritten in place, or is renamed aside with the kept text written
 * under the old name. checkPreferenceFiles does this for three files and collects the messages in
 * one shared list, which tellPreferenceFileNotices later shows and empties. The checks therefore
 * have to run before the telling, while trimFileRecordsFile repeats the check for one file without
 * adding to the list.
 */
#include "ui/app/preference_file_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <exception>

#include "table/write/safe_output_file.h"
#include "ui/app/preferences.h"
#include "ui/document/document_command.h"
#include "ui/macro/macro_store.h"
#include "ui/widgets/html_text.h"

namespace {

// kMissing and kFailed make the caller leave the file alone, kNotRegular and kTooLarge make it set
// the file aside unread, and only kRead fills the text.
enum class FileRead { kMissing, kRead, kFailed, kNotRegular, kTooLarge };

// Non-blocking, so that a pipe in the file's place cannot stop the start.
FileRead readPreferenceFile(const std::string& path, std::string& text) {
  const int file = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (file < 0) return errno == ENOENT ? FileRead::kMissing : FileRead::kFailed;
  struct stat status {};
  FileRead result = FileRead::kRead;
  // Type and size are asked of the open descriptor, not the path, so they belong to the very file
  // that is read below, even if the path is replaced meanwhile.
  if (::fstat(file, &status) != 0) {
    result = FileRead::kFailed;
  } else if (!S_ISREG(status.st_mode)) {
    result = FileRead::kNotRegular;
  } else if (static_cast<uint64_t>(status.st_size) > kMaxPreferenceFileBytes) {
    // The limit is inclusive: a file of 268435456 bytes is still read, one byte more is too large.
    result = FileRead::kTooLarge;
  } else {
    text.resize(static_cast<size_t>(status.st_size));
    size_t done = 0;
    // One read may deliver less than was asked for, so the loop goes on from done; an interrupted
    // call is simply repeated.
    while (done < text.size()) {
      const ssize_t got = ::read(file, text.data() + done, text.size() - done);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += static_cast<size_t>(got);
    }
    // A file that shrank while it was read is taken as far as it went.
    text.resize(done);
  }
  ::close(file);
  return result;
}

bool writePreferenceFile(const std::string& path, const std::string& text) {
  SafeOutputFile out;
  if (!out.open(path)) return false;
  out.append(text);
  return out.commit();
}

bool exists(const std::string& path) {
  struct stat status {};
  // lstat does not follow links, so a dangling link also counts as a taken name.
  return ::lstat(path.c_str(), &status) == 0;
}

std::string asidePathFor(const std::string& path) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  const std::string base = path + ".broken-" + stamp;
  std::string aside = base;
  // Renaming onto an existing file would replace it, so an earlier set-aside copy must not share
  // the name. If base and base-2 are both taken, the result is base-3.
  for (int n = 2; exists(aside); ++n) aside = base + "-" + std::to_string(n);
  return aside;
}

std::string setAsideNotice(const std::string& path, const std::string& aside, bool keptSome) {
  return "The preference file " + path + " could not be read safely. It was set aside as " + aside +
         (keptSome ? "; the settings that could be read were kept." : ".");
}

// Moves the file aside and writes what could be kept (if anything) in its place.
PreferenceFileCheck setAside(const std::string& path, const std::string* kept) {
  PreferenceFileCheck check;
  check.asidePath = asidePathFor(path);
  // The rename comes before the write, so the original content is already under its new name when
  // a new file appears at path. If it fails, nothing is written and asidePath is emptied again.
  if (std::rename(path.c_str(), check.asidePath.c_str()) != 0) {
    check.outcome = PreferenceFileCheck::kUnsafe;
    check.asidePath.clear();
    check.notice = "The preference file " + path + " could not be read safely, and it could not be set aside.";
    return check;
  }
  check.outcome = PreferenceFileCheck::kSetAside;
  // A failed write still counts as set aside; only the notice changes, no longer claiming that
  // settings were kept.
  const bool keptSome = kept != nullptr && writePreferenceFile(path, *kept);
  check.notice = setAsideNotice(path, check.asidePath, keptSome);
  return check;
}

PreferenceFileCheck checkText(const std::string& path, const std::string& text, const std::string& application,
                              EntryRanking ranking) {
  const PreferenceTextRepair repair = repairPreferenceText(text, application, ranking);
  if (!repair.changed()) return {};
  if (repair.refused) return setAside(path, nullptr);
  // Rejected lines always count as a loss. Dropped entries do so only in file order: with 5
  // dropped and no line rejected, a timestamp-ranked store is rewritten in place, while a
  // file-order store keeps its original aside.
  const bool lostContent =
      repair.rejectedLines > 0 || (repair.droppedEntries > 0 && ranking == EntryRanking::kFileOrder);
  if (lostContent) return setAside(path, &repair.text);
  // What is left is safe to read, only slow: a file that cannot be rewritten stays.
  if (!writePreferenceFile(path, repair.text)) {
    std::fprintf(stderr, "Could not rewrite the preference file %s.\n", path.c_str());
    return {};
  }
  // The notice stays empty here, so trimming is never shown to the user.
  PreferenceFileCheck check;
  check.outcome = PreferenceFileCheck::kTrimmed;
  if (repair.droppedEntries > 0) {
    std::fprintf(stderr, "Kept the newest %zu entries of %s; %zu older ones were dropped.\n", kMaxPreferenceEntries,
                 path.c_str(), repair.droppedEntries);
  }
  return check;
}

void checkAndKeepNotice(const std::string& application, EntryRanking ranking) {
  const PreferenceFileCheck check = checkPreferenceFile(userPreferenceFilePath(application), application, ranking);
  if (!check.notice.empty()) pendingPreferenceFileNotices().push_back(check.notice);
}

// The macro repair reads the file as it is: a pipe would stop it.
bool isPlainFileOfSensibleSize(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         static_cast<uint64_t>(status.st_size) <= kMaxPreferenceFileBytes;
}

}  // namespace

PreferenceFileCheck checkPreferenceFile(const std::string& path, const std::string& application, EntryRanking ranking) {
  if (path.empty()) return {};
  PreferenceFileCheck check;
  try {
    std::string text;
    switch (readPreferenceFile(path, text)) {
      case FileRead::kMissing:
      case FileRead::kFailed:  // the toolkit cannot read it either
        return {};
      case FileRead::kNotRegular:
      case FileRead::kTooLarge:
        check = setAside(path, nullptr);
        break;
      case FileRead::kRead:
        check = checkText(path, text, application, ranking);
        break;
    }
  } catch (const std::exception&) {
    // Out of memory for a large file: the toolkit would not read it either.
    check = setAside(path, nullptr);
  }
  // Every path that sets a notice, the exception handler included, comes through here.
  if (!check.notice.empty()) std::fprintf(stderr, "%s\n", check.notice.c_str());
  return check;
}

void checkPreferenceFiles() {
  const std::string macros = userPreferenceFilePath("macros");
  // Its own repair first keeps the macros whose names the reader cannot take.
  if (isPlainFileOfSensibleSize(macros)) repairMacroFile(macros);
  checkAndKeepNotice("quillset", EntryRanking::kFileOrder);
  checkAndKeepNotice("macros", EntryRanking::kFileOrder);
  checkAndKeepNotice("files", EntryRanking::kNewestTimestamp);
}

void trimFileRecordsFile() {
  // Nobody is left to show a notice: standard error has it.
  checkPreferenceFile(userPreferenceFilePath("files"), "files", EntryRanking::kNewestTimestamp);
}

std::vector<std::string>& pendingPreferenceFileNotices() {
  // Built on the first call, so checks that run during static initialisation can already add to
  // it.
  static std::vector<std::string> notices;
  return notices;
}

void tellPreferenceFileNotices() {
  std::vector<std::string>& notices = pendingPreferenceFileNotices();
  if (notices.empty()) return;
  std::string html;
  // The notices contain file paths, which are escaped because the message is HTML.
  for (const std::string& notice : notices) html += (html.empty() ? "" : "<br><br>") + htmlEscape(notice);
  // Emptied before the message is shown, so a further call, even while it is open, does not repeat
  // these notices.
  notices.clear();
  showNotice("Preference Files", html, "Okay");
}
