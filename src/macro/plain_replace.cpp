#include "macro/plain_replace.h"

#include <algorithm>
#include <vector>

#include "text/case_folding.h"

namespace {
ReplaceResult replaceExactly(const std::string& search, const std::string& replacement, const std::string& text) {
  ReplaceResult result;
  size_t done = 0;
  for (size_t found = text.find(search); found != std::string::npos; found = text.find(search, done)) {
    result.text.append(text, done, found - done);
    result.text += replacement;
    ++result.count;
    done = found + search.size();
  }
  result.text.append(text, done, std::string::npos);
  return result;
}

// The boundary at this folded offset, or null when the offset falls inside
// the folding of one piece.
const FoldBoundary* boundaryAt(const std::vector<FoldBoundary>& boundaries, size_t folded) {
  const auto at = std::lower_bound(boundaries.begin(), boundaries.end(), folded,
                                   [](const FoldBoundary& b, size_t offset) { return b.folded < offset; });
  return at != boundaries.end() && at->folded == folded ? &*at : nullptr;
}

ReplaceResult replaceIgnoringCase(const std::string& search, const std::string& replacement, const std::string& text) {
  const std::string needle = foldCaseUtf8(search);
  std::string folded;
  std::vector<FoldBoundary> boundaries;
  foldCaseUtf8Mapped(text, folded, boundaries);
  ReplaceResult result;
  size_t done = 0;        // source offset copied so far
  size_t searchFrom = 0;  // folded offset
  for (size_t found = folded.find(needle); found != std::string::npos; found = folded.find(needle, searchFrom)) {
    const FoldBoundary* start = boundaryAt(boundaries, found);
    const FoldBoundary* end = boundaryAt(boundaries, found + needle.size());
    if (!start || !end) {
      searchFrom = found + 1;
      continue;
    }
    result.text.append(text, done, start->source - done);
    result.text += replacement;
    ++result.count;
    done = end->source;
    searchFrom = end->folded;
  }
  result.text.append(text, done, std::string::npos);
  return result;
}
}  // namespace

ReplaceResult replacePlainText(const std::string& search, const std::string& replacement, const std::string& text,
                               bool caseSensitive) {
  if (search.empty()) return ReplaceResult{0, text, {}};
  return caseSensitive ? replaceExactly(search, replacement, text) : replaceIgnoringCase(search, replacement, text);
}
