#include "ui/app/preference_file_repair.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ui/app/preferences.h"

namespace {

constexpr size_t kHeaderLines = 3;
constexpr std::string_view kTimestampMember = "\"timestamp\":\"";

// One line of the text: [begin, end) without its "\n"; next is where the
// following line starts.
struct Line {
  size_t begin = 0;
  size_t end = 0;
  size_t next = 0;
};

Line lineAt(std::string_view text, size_t begin) {
  const size_t newline = text.find('\n', begin);
  if (newline == std::string_view::npos) return {begin, text.size(), text.size()};
  return {begin, newline, newline + 1};
}

// The line's bytes without a final "\r", which the reader passes over.
std::string_view contentOf(std::string_view text, const Line& line) {
  std::string_view content = text.substr(line.begin, line.end - line.begin);
  if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
  return content;
}

// Lines the reader would cut into pieces, or cut short, are not taken.
bool isWholeLine(std::string_view text, const Line& line) {
  if (line.end - line.begin > kMaxPreferenceLineBytes) return false;
  return contentOf(text, line).find_first_of(std::string_view("\0\r", 2)) == std::string_view::npos;
}

// "." or "./" and names joined by "/": what the writer writes for a group.
bool isSoundGroupPath(std::string_view path) {
  if (path == ".") return true;
  if (path.size() < 3 || path.size() > kMaxPreferenceGroupPathBytes || path.substr(0, 2) != "./") return false;
  char previous = '/';
  for (const char c : path.substr(2)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || c == '[' || c == ']' || (c == '/' && previous == '/')) return false;
    previous = c;
  }
  return previous != '/';
}

struct Entry {
  size_t begin = 0;  // its first line
  size_t end = 0;    // after its last continuation line
  size_t group = 0;
  bool kept = true;
};

struct Group {
  std::string_view path;
  std::vector<size_t> entries;                          // in the order of their first lines
  std::unordered_map<std::string_view, size_t> byName;  // entry index by name
};

// Reads the body line by line as the reader does, keeping what it can take.
class BodyCheck {
 public:
  explicit BodyCheck(std::string_view text) : text_(text) {
    groups_.push_back(Group{".", {}, {}});
    groupByPath_.emplace(".", 0);
  }

  void take(const Line& line) {
    if (!isWholeLine(text_, line)) return reject();
    const std::string_view content = contentOf(text_, line);
    if (content.empty()) return;  // the reader passes over blank lines
    if (content[0] == '[') return takeGroupLine(content);
    if (skippingGroup_) return reject();
    if (content[0] == '+') return takeContinuation(line);
    if (content[0] == ';' || content[0] == '#') return takeEntry(content, line, false);
    // The reader keeps the first bytes of a long name, so such names meet there.
    takeEntry(content.substr(0, std::min(content.find(':'), kMaxPreferenceNameBytes)), line, true);
  }

  std::vector<Entry>& entries() { return entries_; }
  const std::vector<Group>& groups() const { return groups_; }
  size_t rejectedLines() const { return rejected_; }
  size_t mergedEntries() const { return merged_; }

 private:
  void reject() {
    ++rejected_;
    continuable_ = false;
  }

  void takeGroupLine(std::string_view content) {
    continuable_ = false;
    skippingGroup_ = true;
    if (content.back() != ']' || !isSoundGroupPath(content.substr(1, content.size() - 2))) return reject();
    const std::string_view path = content.substr(1, content.size() - 2);
    auto found = groupByPath_.find(path);
    if (found == groupByPath_.end()) {
      if (groups_.size() >= kMaxPreferenceGroups) return reject();
      found = groupByPath_.emplace(path, groups_.size()).first;
      groups_.push_back(Group{path, {}, {}});
    }
    current_ = found->second;
    skippingGroup_ = false;
  }

  // A "+" line adds to the value of the entry just read; after a comment the
  // reader would add to a value that does not exist.
  void takeContinuation(const Line& line) {
    if (!continuable_) return reject();
    entries_[lastEntry_].end = line.next;
  }

  void takeEntry(std::string_view name, const Line& line, bool hasValue) {
    Group& group = groups_[current_];
    const auto [found, isNew] = group.byName.emplace(name, entries_.size());
    if (isNew) {
      group.entries.push_back(entries_.size());
      entries_.push_back(Entry{line.begin, line.next, current_, true});
    } else {
      ++merged_;
      // The reader keeps a repeated comment's first line and a value's last one.
      if (hasValue) entries_[found->second] = Entry{line.begin, line.next, current_, true};
    }
    lastEntry_ = found->second;
    continuable_ = hasValue;
  }

  std::string_view text_;
  std::vector<Entry> entries_;
  std::vector<Group> groups_;
  std::unordered_map<std::string_view, size_t> groupByPath_;
  size_t current_ = 0;
  size_t lastEntry_ = 0;
  bool continuable_ = false;
  bool skippingGroup_ = false;
  size_t rejected_ = 0;
  size_t merged_ = 0;
};

// The value of an entry as the reader joins it: the text after the first
// ":" and the text after the "+" of every continuation line.
std::string valueOf(std::string_view text, const Entry& entry) {
  std::string value;
  for (size_t begin = entry.begin; begin < entry.end;) {
    const Line line = lineAt(text, begin);
    const std::string_view content = contentOf(text, line);
    if (begin == entry.begin) {
      const size_t colon = content.find(':');
      if (colon != std::string_view::npos) value.append(content.substr(colon + 1));
    } else if (!content.empty()) {
      value.append(content.substr(1));
    }
    begin = line.next;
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

// Marks all but maxEntries entries as dropped; returns how many were.
size_t dropOverLimit(std::string_view text, std::vector<Entry>& entries, EntryRanking ranking, size_t maxEntries) {
  if (entries.size() <= maxEntries) return 0;
  if (ranking == EntryRanking::kFileOrder) {
    for (size_t i = maxEntries; i < entries.size(); ++i) entries[i].kept = false;
    return entries.size() - maxEntries;
  }
  std::vector<std::pair<uint64_t, size_t>> ranked;
  ranked.reserve(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) ranked.emplace_back(timestampOf(valueOf(text, entries[i])), i);
  // Newest first; of equal times the earlier entry.
  const auto newer = [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  };
  std::nth_element(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(maxEntries), ranked.end(), newer);
  for (size_t i = maxEntries; i < ranked.size(); ++i) entries[ranked[i].second].kept = false;
  return entries.size() - maxEntries;
}

void appendLines(std::string& out, std::string_view text, size_t begin, size_t end) {
  out.append(text.substr(begin, end - begin));
  if (out.empty() || out.back() != '\n') out += '\n';
}

std::string toolkitHeader(const std::string& application) {
  return std::string("; FLTK preferences file format 1.0\n; vendor: ") + kPreferenceVendor +
         "\n; application: " + application + "\n";
}

}  // namespace

PreferenceTextRepair repairPreferenceText(std::string_view text, const std::string& application, EntryRanking ranking,
                                          size_t maxEntries) {
  PreferenceTextRepair repair;
  size_t begin = 0;
  size_t headerLines = 0;
  bool soundHeader = true;
  for (; headerLines < kHeaderLines && begin < text.size(); ++headerLines) {
    const Line line = lineAt(text, begin);
    // The reader skips pieces of 1023 bytes, not lines.
    if (line.end - line.begin > kMaxPreferenceLineBytes) soundHeader = false;
    begin = line.next;
  }
  const size_t headerEnd = begin;
  BodyCheck body(text);
  while (begin < text.size()) {
    const Line line = lineAt(text, begin);
    body.take(line);
    begin = line.next;
  }
  repair.rejectedLines = body.rejectedLines() + (soundHeader ? 0 : headerLines);
  repair.mergedEntries = body.mergedEntries();
  repair.droppedEntries = dropOverLimit(text, body.entries(), ranking, maxEntries);
  if (!repair.changed()) return repair;

  repair.text = soundHeader ? std::string(text.substr(0, headerEnd)) : toolkitHeader(application);
  if (!repair.text.empty() && repair.text.back() != '\n') repair.text += '\n';
  while (soundHeader && headerLines++ < kHeaderLines) repair.text += ";\n";
  for (const Group& group : body.groups()) {
    repair.text.append("[").append(group.path).append("]\n");
    for (const size_t index : group.entries) {
      const Entry& entry = body.entries()[index];
      if (entry.kept) appendLines(repair.text, text, entry.begin, entry.end);
    }
  }
  return repair;
}
