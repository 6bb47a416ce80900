#include "ui/app/preference_entries.h"

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <utility>

namespace {

constexpr std::string_view kTimestampMember = "\"timestamp\":\"";

// The keys (hash in the high half, entry number in the low one) sorted by
// hash, of equal hashes in entry order: four stable passes of one byte.
void sortByHash(std::vector<uint64_t>& keys) {
  std::vector<uint64_t> sorted(keys.size());
  for (int shift = 32; shift < 64; shift += 8) {
    size_t starts[257] = {};
    for (const uint64_t key : keys) ++starts[((key >> shift) & 0xFF) + 1];
    for (size_t digit = 1; digit < 257; ++digit) starts[digit] += starts[digit - 1];
    for (const uint64_t key : keys) sorted[starts[(key >> shift) & 0xFF]++] = key;
    keys.swap(sorted);
  }
}

uint32_t numberOf(uint64_t key) { return static_cast<uint32_t>(key); }

// The entries of one hash: sorted by group, name and place, so that every
// name's entries stand together, its first one in front.
size_t mergeRun(std::string_view text, std::vector<PreferenceEntry>& entries, std::vector<uint64_t>::iterator first,
                std::vector<uint64_t>::iterator last) {
  const auto key = [&](uint64_t k) {
    const PreferenceEntry& entry = entries[numberOf(k)];
    return std::make_tuple(entry.group, entryName(text, entry), numberOf(k));
  };
  const auto sameName = [&](uint64_t k) {
    return std::get<0>(key(k)) == std::get<0>(key(*first)) && std::get<1>(key(k)) == std::get<1>(key(*first));
  };
  // A long run is one name repeated, already in entry order: no sort needed.
  if (!std::all_of(first, last, sameName)) {
    std::sort(first, last, [&](uint64_t a, uint64_t b) { return key(a) < key(b); });
  }
  size_t merged = 0;
  for (auto head = first; head != last;) {
    PreferenceEntry& kept = entries[numberOf(*head)];
    auto repeat = head + 1;
    for (; repeat != last; ++repeat) {
      PreferenceEntry& later = entries[numberOf(*repeat)];
      if (later.group != kept.group || entryName(text, later) != entryName(text, kept)) break;
      later.live = false;
      ++merged;
      if (later.hasValue) kept.source = numberOf(*repeat);
    }
    head = repeat;
  }
  return merged;
}

// The value of an entry as the reader joins it: the text after the first
// ":" and the text after the "+" of every continuation line.
std::string valueOf(std::string_view text, const PreferenceEntry& entry) {
  std::string value;
  for (size_t begin = entry.begin; begin < entry.end;) {
    const size_t newline = std::min(text.find('\n', begin), static_cast<size_t>(entry.end));
    std::string_view content = text.substr(begin, newline - begin);
    if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
    if (begin == entry.begin) {
      const size_t colon = content.find(':');
      if (colon != std::string_view::npos) value.append(content.substr(colon + 1));
    } else if (!content.empty()) {
      value.append(content.substr(1));
    }
    begin = newline + 1;
  }
  return value;
}

// The decimal digits after the last "timestamp" member; 0 when there are none.
uint64_t timestampOf(const std::string& value) {
  const size_t member = value.rfind(kTimestampMember);
  if (member == std::string::npos) return 0;
  uint64_t stamp = 0;
  for (size_t i = member + kTimestampMember.size(); i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
    if (stamp > (UINT64_MAX - 9) / 10) return UINT64_MAX;
    stamp = stamp * 10 + static_cast<uint64_t>(value[i] - '0');
  }
  return stamp;
}

}  // namespace

std::string_view entryName(std::string_view text, const PreferenceEntry& entry) {
  return text.substr(entry.begin, entry.nameLength);
}

uint32_t entryHash(std::string_view name, uint8_t group) {
  const size_t hash = std::hash<std::string_view>{}(name) ^ (group * size_t{0x9E3779B97F4A7C15u});
  return static_cast<uint32_t>(hash ^ (hash >> 32));
}

size_t mergeRepeatedEntries(std::string_view text, std::vector<PreferenceEntry>& entries) {
  std::vector<uint64_t> keys(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) keys[i] = (uint64_t{entries[i].hash} << 32) | i;
  sortByHash(keys);
  size_t merged = 0;
  for (auto run = keys.begin(); run != keys.end();) {
    auto end = run + 1;
    while (end != keys.end() && (*end >> 32) == (*run >> 32)) ++end;
    if (end - run > 1) merged += mergeRun(text, entries, run, end);
    run = end;
  }
  return merged;
}

size_t dropEntriesOverLimit(std::string_view text, std::vector<PreferenceEntry>& entries, EntryRanking ranking,
                            size_t maxEntries) {
  std::vector<std::pair<uint64_t, uint32_t>> ranked;
  for (uint32_t i = 0; i < entries.size(); ++i) {
    if (!entries[i].live) continue;
    const bool byTime = ranking == EntryRanking::kNewestTimestamp;
    // In file order every time is 0, so the earlier entry ranks higher.
    ranked.emplace_back(byTime ? timestampOf(valueOf(text, entries[entries[i].source])) : 0, i);
  }
  if (ranked.size() <= maxEntries) return 0;
  // Newest first; of equal times the earlier entry.
  const auto higher = [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  };
  std::nth_element(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(maxEntries), ranked.end(), higher);
  for (size_t i = maxEntries; i < ranked.size(); ++i) entries[ranked[i].second].live = false;
  return ranked.size() - maxEntries;
}
