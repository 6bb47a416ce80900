/*
 * Replaces each non-overlapping occurrence of a plain string, from left to right, and returns how
 * many were replaced. The exact path searches the text directly; the other searches a folded copy
 * and maps each hit back to source offsets, so text between hits keeps its own case. With no hit,
 * out is left as it was.
 */
#include "macro/plain_replace.h"

#include <algorithm>
#include <vector>

#include "text/case_folding.h"

namespace {
int replaceExactly(const std::string& search, const std::string& replacement, std::string_view text, std::string& out) {
  size_t found = text.find(search);
  if (found == std::string_view::npos) return 0;
  int count = 0;
  size_t done = 0;
  // The text must not be a view of out, which is emptied here while the text is still to be read.
  out.clear();
  for (; found != std::string_view::npos; found = text.find(search, done)) {
    out.append(text.substr(done, found - done));
    out += replacement;
    ++count;
    // Continues behind the match, so "aa" is found once in "aaa" and the last "a" is kept.
    done = found + search.size();
  }
  out.append(text.substr(done));
  return count;
}

// The boundary at this folded offset, or null when the offset falls inside
// the folding of one piece.
const FoldBoundary* boundaryAt(const std::vector<FoldBoundary>& boundaries, size_t folded) {
  // The binary search relies on boundaries being in ascending order of folded offset.
  const auto at = std::lower_bound(boundaries.begin(), boundaries.end(), folded,
                                   [](const FoldBoundary& b, size_t offset) { return b.folded < offset; });
  return at != boundaries.end() && at->folded == folded ? &*at : nullptr;
}

int replaceIgnoringCase(const std::string& search, const std::string& replacement, std::string_view text,
                        std::string& out) {
  const std::string needle = foldCaseUtf8(search);
  std::string folded;
  std::vector<FoldBoundary> boundaries;
  foldCaseUtf8Mapped(text, folded, boundaries);
  std::string result;
  int count = 0;
  size_t done = 0;        // source offset copied so far
  size_t searchFrom = 0;  // folded offset
  for (size_t found = folded.find(needle); found != std::string::npos; found = folded.find(needle, searchFrom)) {
    const FoldBoundary* start = boundaryAt(boundaries, found);
    const FoldBoundary* end = boundaryAt(boundaries, found + needle.size());
    if (!start || !end) {
      // The hit begins or ends inside one piece's folding and has no source range. Moving on by
      // one byte still finds a valid hit that overlaps it.
      searchFrom = found + 1;
      continue;
    }
    // Replacing "B" by "x" in "aBc" finds folded offset 1, which maps to source 1 to 2: "a" and
    // "x" are appended, and "c" follows after the loop.
    result.append(text.substr(done, start->source - done));
    result += replacement;
    ++count;
    done = end->source;
    searchFrom = end->folded;
  }
  if (count == 0) return 0;
  result.append(text.substr(done));
  out = std::move(result);
  return count;
}
}  // namespace

int replacePlainText(const std::string& search, const std::string& replacement, std::string_view text,
                     bool caseSensitive, std::string& out) {
  // An empty search would match without moving forward, and the exact loop would never end.
  if (search.empty()) return 0;
  return caseSensitive ? replaceExactly(search, replacement, text, out)
                       : replaceIgnoringCase(search, replacement, text, out);
}
