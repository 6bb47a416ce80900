// Which cells match one pattern, prepared once for a whole search: the
// needle folded once, the regular expression compiled once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "table/store/csv_row_store.h"

class ScriptRegex;

class CellMatcher {
 public:
  // Plain mode: the pattern is a substring, compared after case folding of
  // both sides when case is ignored. Regular-expression mode: an ECMAScript
  // expression ("i" when case is ignored) run in the program's engine; the
  // empty pattern matches nothing.
  CellMatcher(const std::string& pattern, bool caseSensitive, bool regex);

  // Empty while the pattern works; else the reason (the engine's message),
  // set when the pattern did not compile or when testing a cell failed.
  const std::string& error() const { return error_; }
  bool failed() const { return !error_.empty(); }

  // Whether the empty text matches, as every cell outside the table does
  // (found out on first use).
  bool matchesEmpty();

  // The first column from colFrom to colTo whose cell in row matches; -1
  // when none does or testing failed. Any row and columns of 0 or more.
  int firstMatchInRow(const CsvRowStore& cells, int row, int colFrom, int colTo);
  bool matches(const CsvRowStore& cells, int row, int col) { return firstMatchInRow(cells, row, col, col) == col; }

 private:
  int firstPlainMatch(const CsvRowStore& cells, int row, int colFrom, int colTo);
  int firstRegexMatch(const CsvRowStore& cells, int row, int colFrom, int colTo);
  bool containsNeedle(std::string_view text) const;
  // Makes this matcher's expression the engine's current one again (another
  // search may have compiled its own meanwhile); false on an error.
  bool useExpression();

  bool regex_;
  bool caseSensitive_;
  bool matchesNothing_ = false;
  bool matchesEmpty_ = false;
  bool emptyTested_ = false;
  std::string pattern_;  // regular-expression mode
  std::string flags_;
  std::string asciiPart_;  // the needle's longest ASCII stretch: a cheap first test
  std::string needle_;     // plain mode; folded when case is ignored
  ScriptRegex* script_ = nullptr;
  std::string error_;
  // Kept from row to row.
  std::string joined_;
  std::string folded_;
  std::vector<size_t> ends_;
  std::vector<std::string_view> fields_;
  std::vector<std::string_view> storedFields_;
};

// The program engine's regular expressions, or null with the reason in
// error: no engine, or a macro runs in it (its output may let events run).
ScriptRegex* searchScript(std::string& error);
