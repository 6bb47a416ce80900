#include "ui/app/preference_file_repair.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ui/app/preference_entries.h"
#include "ui/app/preferences.h"

namespace {

constexpr size_t kHeaderLines = 3;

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
  // Two scans of the bytes: find_first_of would search its set once per byte.
  const std::string_view content = contentOf(text, line);
  return std::memchr(content.data(), '\0', content.size()) == nullptr &&
         std::memchr(content.data(), '\r', content.size()) == nullptr;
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

struct Group {
  std::string_view path;
  std::vector<uint32_t> entries;  // in the order of their first lines
};

// Reads the body line by line as the reader does, keeping what it can take.
class BodyCheck {
 public:
  explicit BodyCheck(std::string_view text) : text_(text) {
    groups_.push_back(Group{".", {}});
    groupByPath_.emplace(".", 0);
    // Room for an entry a line from the start: growing would copy millions.
    const auto lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    entries_.reserve(std::min(lines, kMaxPreferenceEntryLines));
    groups_[0].entries.reserve(std::min(lines, kMaxPreferenceEntryLines));
  }

  void take(const Line& line) {
    if (!isWholeLine(text_, line)) return reject();
    const std::string_view content = contentOf(text_, line);
    if (content.empty()) return;  // the reader passes over blank lines
    if (content[0] == '[') return takeGroupLine(content);
    if (skippingGroup_) return reject();
    if (content[0] == '+') return takeContinuation(line);
    if (content[0] == ';' || content[0] == '#') return takeEntry(content.size(), line, false);
    // The reader keeps the first bytes of a long name, so such names meet there.
    takeEntry(std::min(content.find(':'), kMaxPreferenceNameBytes), line, true);
  }

  // Too many entry lines to keep: the text is refused and read no further.
  bool tooManyEntries() const { return entries_.size() > kMaxPreferenceEntryLines; }
  std::vector<PreferenceEntry>& entries() { return entries_; }
  const std::vector<Group>& groups() const { return groups_; }
  size_t rejectedLines() const { return rejected_; }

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
      groups_.push_back(Group{path, {}});
    }
    current_ = static_cast<uint8_t>(found->second);
    skippingGroup_ = false;
  }

  // A "+" line adds to the value of the entry just read; after a comment the
  // reader would add to a value that does not exist.
  void takeContinuation(const Line& line) {
    if (!continuable_) return reject();
    entries_.back().end = static_cast<uint32_t>(line.next);
  }

  void takeEntry(size_t nameLength, const Line& line, bool hasValue) {
    const auto number = static_cast<uint32_t>(entries_.size());
    const std::string_view name = text_.substr(line.begin, nameLength);
    entries_.push_back(PreferenceEntry{static_cast<uint32_t>(line.begin), static_cast<uint32_t>(line.next),
                                       entryHash(name, current_), number, static_cast<uint16_t>(nameLength), current_,
                                       hasValue, true});
    groups_[current_].entries.push_back(number);
    continuable_ = hasValue;
  }

  std::string_view text_;
  std::vector<PreferenceEntry> entries_;
  std::vector<Group> groups_;
  std::unordered_map<std::string_view, size_t> groupByPath_;
  uint8_t current_ = 0;
  bool continuable_ = false;
  bool skippingGroup_ = false;
  size_t rejected_ = 0;
};

void appendLines(std::string& out, std::string_view text, size_t begin, size_t end) {
  out.append(text.substr(begin, end - begin));
  if (out.empty() || out.back() != '\n') out += '\n';
}

std::string toolkitHeader(const std::string& application) {
  return std::string("; FLTK preferences file format 1.0\n; vendor: ") + kPreferenceVendor +
         "\n; application: " + application + "\n";
}

PreferenceTextRepair refusedText(const std::string& application) {
  PreferenceTextRepair repair;
  repair.refused = true;
  repair.text = toolkitHeader(application) + "[.]\n";
  return repair;
}

// The lines that the reader skips before it reads entries.
struct Header {
  size_t end = 0;
  size_t lines = 0;
  bool sound = true;  // every line whole: the reader skips pieces of 1023 bytes, not lines
};

Header headerOf(std::string_view text) {
  Header header;
  for (; header.lines < kHeaderLines && header.end < text.size(); ++header.lines) {
    const Line line = lineAt(text, header.end);
    if (line.end - line.begin > kMaxPreferenceLineBytes) header.sound = false;
    header.end = line.next;
  }
  return header;
}

std::string keptText(std::string_view text, const Header& header, BodyCheck& body, const std::string& application) {
  std::string kept = header.sound ? std::string(text.substr(0, header.end)) : toolkitHeader(application);
  if (!kept.empty() && kept.back() != '\n') kept += '\n';
  for (size_t line = header.lines; header.sound && line < kHeaderLines; ++line) kept += ";\n";
  for (const Group& group : body.groups()) {
    kept.append("[").append(group.path).append("]\n");
    for (const uint32_t index : group.entries) {
      const PreferenceEntry& entry = body.entries()[index];
      if (!entry.live) continue;
      const PreferenceEntry& lines = body.entries()[entry.source];
      appendLines(kept, text, lines.begin, lines.end);
    }
  }
  return kept;
}

}  // namespace

PreferenceTextRepair repairPreferenceText(std::string_view text, const std::string& application, EntryRanking ranking,
                                          size_t maxEntries) {
  // Offsets are kept in 32 bits.
  if (text.size() >= UINT32_MAX) return refusedText(application);
  const Header header = headerOf(text);
  BodyCheck body(text);
  for (size_t begin = header.end; begin < text.size() && !body.tooManyEntries();) {
    const Line line = lineAt(text, begin);
    body.take(line);
    begin = line.next;
  }
  if (body.tooManyEntries()) return refusedText(application);
  PreferenceTextRepair repair;
  repair.rejectedLines = body.rejectedLines() + (header.sound ? 0 : header.lines);
  repair.mergedEntries = mergeRepeatedEntries(text, body.entries());
  repair.droppedEntries = dropEntriesOverLimit(text, body.entries(), ranking, maxEntries);
  if (repair.changed()) repair.text = keptText(text, header, body, application);
  return repair;
}
