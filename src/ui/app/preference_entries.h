// The entries of a preference file's text as its check collects them (one
// for every entry line, in file order), and the two steps that bring them
// down to what the toolkit's reader takes fast.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "ui/app/preference_file_repair.h"

// Offsets fit 32 bits: the texts checked are far smaller.
struct PreferenceEntry {
  uint32_t begin = 0;   // its first line, where its name starts
  uint32_t end = 0;     // after its last continuation line
  uint32_t hash = 0;    // of its group and name
  uint32_t source = 0;  // the entry whose lines stand for it: itself, or its last repeat
  uint16_t nameLength = 0;
  uint8_t group = 0;
  bool hasValue = false;  // false for a comment
  bool live = true;       // false once merged into an earlier entry or dropped
};

std::string_view entryName(std::string_view text, const PreferenceEntry& entry);
uint32_t entryHash(std::string_view name, uint8_t group);

// Every later entry of the same group and name is merged into the first,
// whose lines then come from the last of them with a value (a comment keeps
// its first line), as the reader keeps them. Returns how many were merged.
// Sorts by hash, so that millions of entries take a few passes over memory.
size_t mergeRepeatedEntries(std::string_view text, std::vector<PreferenceEntry>& entries);

// Leaves at most maxEntries entries live, by ranking; returns how many it
// dropped.
size_t dropEntriesOverLimit(std::string_view text, std::vector<PreferenceEntry>& entries, EntryRanking ranking,
                            size_t maxEntries);
