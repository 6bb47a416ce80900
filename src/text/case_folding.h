// Unicode full case folding of UTF-8 text (status C and F rows, U+0080 upward).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Lead byte -> (source character, folded text) pairs in ascending code-point order.
using Utf8CaseFoldingTable = std::map<unsigned char, std::vector<std::pair<std::string, std::string>>>;
// Code point -> the code points of its folding.
using CaseFoldingTable = std::map<int32_t, std::vector<int32_t>>;

// The program-wide tables, built once and read-only afterwards.
const Utf8CaseFoldingTable& utf8CaseFolding();
const CaseFoldingTable& caseFolding();

// ASCII capitals to small letters, every other folded character through the
// table; anything else (invalid UTF-8 included) is copied byte by byte.
std::string foldCaseUtf8(const std::string& text);
// The same, appending to out (lets callers reuse a buffer).
void foldCaseUtf8Into(const std::string& text, std::string& out);
