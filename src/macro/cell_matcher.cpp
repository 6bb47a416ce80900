#include "macro/cell_matcher.h"

#include <algorithm>

#include "macro/macro_engine.h"
#include "macro/script_regex.h"
#include "table/store/row_fields.h"
#include "text/case_folding.h"

namespace {
// The longest stretch of ASCII bytes in text (the first of equal ones).
std::string longestAsciiRun(const std::string& text) {
  size_t bestStart = 0;
  size_t bestLength = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = start;
    while (end < text.size() && static_cast<unsigned char>(text[end]) < 0x80) ++end;
    if (end - start > bestLength) {
      bestStart = start;
      bestLength = end - start;
    }
    start = end + 1;
  }
  return text.substr(bestStart, bestLength);
}
}  // namespace

ScriptRegex* searchScript(std::string& error) {
  MacroEngine& engine = macroEngine();
  if (engine.isRunning()) {
    error = "Error: a macro is running.";
    return nullptr;
  }
  ScriptRegex* script = engine.searchRegex();
  if (!script) error = "Error: the script engine could not be started.";
  return script;
}

CellMatcher::CellMatcher(const std::string& pattern, bool caseSensitive, bool regex)
    : regex_(regex), caseSensitive_(caseSensitive) {
  if (!regex) {
    needle_ = caseSensitive ? pattern : foldCaseUtf8(pattern);
    matchesEmpty_ = needle_.empty();
    asciiPart_ = longestAsciiRun(needle_);
    return;
  }
  // Typed into a search field, the empty pattern means no search at all.
  if (pattern.empty()) {
    matchesNothing_ = true;
    return;
  }
  script_ = searchScript(error_);
  pattern_ = pattern;
  flags_ = caseSensitive ? "" : "i";
  if (script_) useExpression();
}

bool CellMatcher::useExpression() {
  if (script_->compile(pattern_, flags_)) return true;
  error_ = script_->error();
  return false;
}

bool CellMatcher::matchesEmpty() {
  if (!regex_ || emptyTested_) return matchesEmpty_;
  emptyTested_ = true;
  if (failed() || matchesNothing_ || !useExpression()) return false;
  matchesEmpty_ = script_->test("");
  if (script_->failed()) error_ = script_->error();
  return matchesEmpty_ && !failed();
}

int CellMatcher::firstMatchInRow(const CsvRowStore& cells, int row, int colFrom, int colTo) {
  if (failed() || matchesNothing_ || colFrom > colTo) return -1;
  return regex_ ? firstRegexMatch(cells, row, colFrom, colTo) : firstPlainMatch(cells, row, colFrom, colTo);
}

bool CellMatcher::containsNeedle(std::string_view text) const {
  return needle_.empty() || text.find(needle_) != std::string_view::npos;
}

int CellMatcher::firstPlainMatch(const CsvRowStore& cells, int row, int colFrom, int colTo) {
  std::string_view text = cells.rowInColumnOrder(row, joined_, ends_);
  if (!caseSensitive_) {
    // The folding holds the needle only where it holds the needle's ASCII
    // part, which the cheap folding for ASCII texts shows as well; for an
    // all-ASCII needle that is the whole test.
    folded_.clear();
    if (!asciiPart_.empty()) {
      foldCaseUtf8ForAsciiInto(text, folded_);
      if (std::string_view(folded_).find(asciiPart_) == std::string_view::npos) return -1;
    }
    if (asciiPart_.size() != needle_.size()) {
      folded_.clear();
      foldCaseUtf8Into(text, folded_);
    }
    text = folded_;
  }
  // One search of the whole row rejects nearly every row; folding keeps the
  // separators, so the folded row's fields are the folded cells.
  if (!containsNeedle(text)) return -1;
  splitRowViews(text, fields_, static_cast<size_t>(colTo) + 1);
  for (int col = colFrom; col <= colTo; ++col) {
    const size_t field = static_cast<size_t>(col);
    if (col >= cells.columnCount() || row < 0 || row >= cells.rowCount()) {
      if (matchesEmpty_) return col;
      continue;
    }
    if (containsNeedle(field < fields_.size() ? fields_[field] : std::string_view())) return col;
  }
  return -1;
}

int CellMatcher::firstRegexMatch(const CsvRowStore& cells, int row, int colFrom, int colTo) {
  if (!useExpression()) return -1;
  cells.readCells(row, fields_, storedFields_);
  for (int col = colFrom; col <= colTo; ++col) {
    const size_t field = static_cast<size_t>(col);
    const bool found = script_->test(field < fields_.size() ? fields_[field] : std::string_view());
    if (script_->failed()) {
      error_ = script_->error();
      return -1;
    }
    if (found) return col;
  }
  return -1;
}
