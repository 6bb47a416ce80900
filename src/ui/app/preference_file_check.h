// The preference files are checked before any store reads one: the
// toolkit's reader crashes on malformed files (during static
// initialisation, so at every start) and slows down with the square of the
// entries. A file that the check must change for safety is set aside and
// replaced by what could be kept; the user hears of it once.
#pragma once

#include <string>
#include <vector>

#include "ui/app/preference_file_repair.h"

// Largest preference file that is read at all; a larger one is set aside.
constexpr size_t kMaxPreferenceFileBytes = 256u << 20;

// What the check did to one file.
struct PreferenceFileCheck {
  enum Outcome {
    kSound,     // left as it was (also when there is no file, and when it cannot be rewritten)
    kTrimmed,   // rewritten in place: repeated entries merged, records over the limit dropped (the oldest)
    kSetAside,  // moved to asidePath; what could be kept was written in its place
    kUnsafe,    // could neither be repaired nor moved aside
  };
  Outcome outcome = kSound;
  std::string asidePath;
  std::string notice;  // for the user; "" unless set aside or unsafe
};

// Checks the file at path (the store of application) and repairs it when the
// reader could not take it safely or fast. Lines the reader cannot take,
// entries over the limit of a kFileOrder store, a file that is not a regular
// file and one larger than kMaxPreferenceFileBytes make it set aside as
// path + ".broken-" + the UTC time (YYYYMMDD-HHMMSS, a number appended if
// taken). Never throws; what happened also goes to standard error.
PreferenceFileCheck checkPreferenceFile(const std::string& path, const std::string& application, EntryRanking ranking);

// Checks the three files of the program's stores (the macro file's names
// repaired first); the notices are kept for tellPreferenceFileNotices.
void checkPreferenceFiles();
// Brings the per-file records down to the newest kMaxPreferenceEntries after
// the store has written its file at exit.
void trimFileRecordsFile();

// The notices of the checks not yet told; tellPreferenceFileNotices shows
// them in one message ("Preference Files") and forgets them.
std::vector<std::string>& pendingPreferenceFileNotices();
void tellPreferenceFileNotices();
