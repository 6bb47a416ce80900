// Arguments and results of the table's search methods.
#pragma once

#include <cstdint>
#include <string>

// A rectangle of cells, both ends included. Empty when top > bottom or
// left > right (the whole area of a table without rows).
struct SearchArea {
  int top = 0;
  int left = 0;
  int bottom = -1;
  int right = -1;

  bool isEmpty() const { return top > bottom || left > right; }
  int64_t cellCount() const { return isEmpty() ? 0 : (int64_t{bottom} - top + 1) * (int64_t{right} - left + 1); }
};

// The cell that a find stopped at: {-1, -1} when nothing matched, and then
// error says why when the pattern could not be used (an invalid regular
// expression, with the engine's message).
struct FindResult {
  int column = -1;
  int row = -1;
  std::string error;

  bool found() const { return column >= 0 && row >= 0; }
};

// The number of replacements made and the resulting text; on an error the
// count is 0, the text is the given one and error holds the reason.
struct ReplaceResult {
  int count = 0;
  std::string text;
  std::string error;
};

// What a pass over a whole area did. Replacing: changed counts the cells
// that changed and occurrences the replacements; flagging or unflagging:
// changed counts the rows whose flag changed. An error stops the pass at
// the cell where it happened; what was done before stays done.
struct AreaSearchResult {
  int64_t visited = 0;
  int64_t changed = 0;
  int64_t occurrences = 0;
  std::string error;
};
