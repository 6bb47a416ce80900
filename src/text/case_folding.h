// Unicode full case folding of UTF-8 text (status C and F rows, U+0080 upward).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Lead byte -> (source character, folded text) pairs in ascending code-point order.
using Utf8CaseFoldingTable = std::map<unsigned char, std::vector<std::pair<std::string, std::string>>>;
// Code point -> the code points of its folding.
using CaseFoldingTable = std::map<int32_t, std::vector<int32_t>>;

// One row of the folding data: a source code point and the one to three code
// points of its folding (the first foldedCount entries of folded).
struct CaseFoldingRow {
  int32_t source;
  int32_t folded[3];
  int32_t foldedCount;
};
// The rows compiled into the program (generated file), in ascending source order.
extern const CaseFoldingRow kCaseFoldingRows[];
extern const size_t kCaseFoldingRowCount;

// The program-wide tables, each built on first use (thread-safe), read-only
// afterwards and destroyed at exit. Both hold exactly the compiled rows.
const Utf8CaseFoldingTable& utf8CaseFolding();
const CaseFoldingTable& caseFolding();

// Builders behind the two accessors: fresh tables from the compiled rows.
Utf8CaseFoldingTable initUtf8CaseFolding();
CaseFoldingTable initCaseFolding();
// A code-point table from any row list; a repeated source keeps its first row.
CaseFoldingTable buildCaseFolding(const CaseFoldingRow* rows, size_t count);

// ASCII capitals to small letters, every other folded character through the
// table; anything else (invalid UTF-8 included) is copied byte by byte.
std::string foldCaseUtf8(const std::string& text);
// The same, appending to out (lets callers reuse a buffer).
void foldCaseUtf8Into(std::string_view text, std::string& out);

// For finding texts made of ASCII characters only: appends to out a text in
// which an ASCII-only text occurs exactly where it occurs in
// foldCaseUtf8(text), in the same cells (0xFA is kept), at a fraction of the
// cost: the text with its ASCII capitals lowered, unless it holds one of the
// few characters whose folding holds ASCII (the sharp s, K, the ligatures,
// ...), and then its folding.
void foldCaseUtf8ForAsciiInto(std::string_view text, std::string& out);

// Where one piece of a text and its folding begin: a character, a byte that
// is no character, or the end of the text.
struct FoldBoundary {
  size_t source;
  size_t folded;
};
// foldCaseUtf8 of text into out (replacing it), with every boundary between
// the pieces that fold on their own, the start and the end included, in
// ascending order. A stretch of the folded text that begins and ends on
// boundaries is the folding of the source stretch between them.
void foldCaseUtf8Mapped(std::string_view text, std::string& out, std::vector<FoldBoundary>& boundaries);
