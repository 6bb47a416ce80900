// The check of a preference file's text before the toolkit reads it.
// FLTK 1.3.8's reader skips three header lines, then reads the file in
// pieces of 1023 bytes; it crashes on entries after a group that it cannot
// place ("[x]", "["), on a "+" continuation after a comment, and on group
// paths longer than its 128-byte name buffer; it also compares every new
// entry with all entries before it, so that its time grows with the square
// of the entries. The check keeps only lines of the form its writer
// produces and brings the entries down to a number the reader takes fast.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Most entries (and comment lines) a checked file keeps.
constexpr size_t kMaxPreferenceEntries = 10000;
// Most entry lines a checked text may hold; one with more is refused whole
// (what the program writes stays far below, a file of records up to the
// size limit of the check included).
constexpr size_t kMaxPreferenceEntryLines = 2000000;
// Most groups a checked file keeps, the root group "." included.
constexpr size_t kMaxPreferenceGroups = 64;
// Longest line the reader takes whole, its line end not counted.
constexpr size_t kMaxPreferenceLineBytes = 1022;
// Longest group path ("./a/b") the reader's name buffer holds with room to spare.
constexpr size_t kMaxPreferenceGroupPathBytes = 100;
// Longest entry name that the reader gives back whole; longer ones are cut.
constexpr size_t kMaxPreferenceNameBytes = 127;

// Which entries stay when there are more than the limit.
enum class EntryRanking {
  kFileOrder,        // the first ones in the file
  kNewestTimestamp,  // the ones whose JSON value holds the highest "timestamp"
};

struct PreferenceTextRepair {
  std::string text;           // what the reader may take; meaningful when changed
  size_t rejectedLines = 0;   // lines of a form the reader cannot take safely, dropped
  size_t droppedEntries = 0;  // sound entries over the limit, dropped by their ranking
  size_t mergedEntries = 0;   // repeated entries, merged as the reader merges them
  bool refused = false;       // more than kMaxPreferenceEntryLines: nothing kept
  bool changed() const { return refused || rejectedLines + droppedEntries + mergedEntries > 0; }
};

// Checks text in one pass (time linear in its length). Each entry keeps the
// place of its first line and the value of its last one, as the reader would
// give it; comments count as entries; blank lines are dropped. A group line
// that is dropped takes the lines up to the next group line with it. A bad
// header line is replaced by the toolkit's header for application. When
// nothing needs to change, changed() is false and text is left empty. A text
// of 4 GB or more, or of more than kMaxPreferenceEntryLines entry lines, is
// refused whole.
PreferenceTextRepair repairPreferenceText(std::string_view text, const std::string& application, EntryRanking ranking,
                                          size_t maxEntries = kMaxPreferenceEntries);
