// The search methods of CsvTable: find, match, replace, Replace All, Flag
// and Unflag Matching Rows, and the header lookup.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <new>

#include "macro/cell_matcher.h"
#include "macro/plain_replace.h"
#include "macro/script_regex.h"
#include "macro/script_stop.h"
#include "macro/search_walk.h"
#include "table/csv_table.h"
#include "table/model_hooks.h"
#include "text/case_folding.h"

namespace {
const char kOutOfMemory[] = "Error: out of memory.";
const char kSearchStopped[] = "Search stopped.";
constexpr int64_t kCellsPerProgressReport = 5000;
constexpr int kRowsPerClockCheck = 1024;
constexpr auto kEventPassInterval = std::chrono::milliseconds(100);

// Walks the stretches of a lap and stops at the first matching cell. Cells
// at negative positions are no cells; those past the table's end hold the
// empty text.
class LapScan {
 public:
  LapScan(const CsvRowStore& cells, CellMatcher& matcher)
      : cells_(cells), matcher_(matcher), lastEventPass_(std::chrono::steady_clock::now()) {}

  bool search(const LapStretch& stretch, CellPosition& hit) {
    const int firstRow = std::max(stretch.firstRow, 0);
    const int left = std::max(stretch.left, 0);
    if (firstRow > stretch.lastRow || left > stretch.right) return false;
    const int rows = cells_.rowCount();
    const int lastInTable = std::min(stretch.lastRow, rows - 1);
    for (int row = firstRow; row <= lastInTable; ++row) {
      if (scriptStopRequested()) return false;
      if (searchRow(row, left, stretch.right, hit)) return true;
      if (matcher_.failed()) return false;
    }
    if (stretch.lastRow >= rows && matcher_.matchesEmpty()) {
      hit = {std::max(firstRow, rows), left};
      return true;
    }
    return false;
  }

 private:
  bool searchRow(int row, int left, int right, CellPosition& hit) {
    letEventsRunNowAndThen();
    const int cols = cells_.columnCount();
    const int lastInTable = std::min(right, cols - 1);
    if (left <= lastInTable) {
      const int col = matcher_.firstMatchInRow(cells_, row, left, lastInTable);
      if (col >= 0) {
        hit = {row, col};
        return true;
      }
    }
    if (right >= cols && matcher_.matchesEmpty() && !matcher_.failed()) {
      hit = {row, std::max(left, cols)};
      return true;
    }
    return false;
  }

  // A lap over a large table takes seconds: keep the interface drawing.
  void letEventsRunNowAndThen() {
    if (++rowsSinceClockCheck_ < kRowsPerClockCheck) return;
    rowsSinceClockCheck_ = 0;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastEventPass_ < kEventPassInterval) return;
    processPendingEvents();
    lastEventPass_ = std::chrono::steady_clock::now();
  }

  const CsvRowStore& cells_;
  CellMatcher& matcher_;
  int rowsSinceClockCheck_ = 0;
  std::chrono::steady_clock::time_point lastEventPass_;
};

// A search that a stop request ended says so, whatever failed on the way
// (the engine reports a stopped expression as an execution timeout).
void markIfStopped(std::string& error) {
  if (scriptStopRequested()) error = kSearchStopped;
}

// The part of area inside the table; only there can cells and flags change.
SearchArea clippedToTable(const SearchArea& area, const CsvTable& table) {
  return SearchArea{std::max(area.top, 0), std::max(area.left, 0), std::min(area.bottom, table.rowCount() - 1),
                    std::min(area.right, table.columnCount() - 1)};
}

// Counts the cells visited and reports "Processed N%" at every multiple of
// kCellsPerProgressReport that the count passes, as if cell by cell.
class ProgressReport {
 public:
  ProgressReport(int64_t total, ProgressCallback callback, void* data)
      : total_(total), callback_(callback), data_(data) {}

  void cellsDone(AreaSearchResult& result, int64_t cells) {
    const int64_t before = result.visited;
    result.visited += cells;
    if (!callback_) return;
    for (int64_t mark = (before / kCellsPerProgressReport + 1) * kCellsPerProgressReport; mark <= result.visited;
         mark += kCellsPerProgressReport) {
      const std::string text = "Processed " + std::to_string(mark * 100 / total_) + "%";
      callback_(text.c_str(), data_);
    }
  }

 private:
  int64_t total_;
  ProgressCallback callback_;
  void* data_;
};

// The replacements in text (the cell's bytes); out holds the new text when
// there was one. An error gives 0 and its reason in error.
int replaceIn(std::string_view text, const std::string& search, const std::string& replacement, bool caseSensitive,
              bool regex, std::string& out, std::string& error) {
  error.clear();
  if (!regex) return replacePlainText(search, replacement, text, caseSensitive, out);
  if (search.empty()) return 0;
  ScriptRegex* script = searchScript(error);
  if (!script) return 0;
  if (!script->compile(search, caseSensitive ? "g" : "gi")) {
    error = script->error();
    return 0;
  }
  const int count = script->replace(text, replacement, out);
  if (count >= 0) return count;
  error = script->error();
  markIfStopped(error);
  return 0;
}
}  // namespace

FindResult CsvTable::findNext(const std::string& pattern, int startRow, int startCol, const SearchArea& area,
                              bool caseSensitive, bool regex) {
  FindResult result;
  try {
    searchArea = {area.top, area.left, area.bottom, area.right};
    CellMatcher matcher(pattern, caseSensitive, regex);
    CellPosition hit;
    if (!area.isEmpty() && !matcher.failed()) {
      // Pending events may run callbacks; the interface keeps them off the table.
      ModelBusyScope busy;
      LapScan scan(cells, matcher);
      for (const LapStretch& stretch : lapStretches(area, firstLapCell(area, startRow, startCol))) {
        if (scan.search(stretch, hit) || matcher.failed() || scriptStopRequested()) break;
      }
    }
    if (scriptStopRequested()) {
      result.error = kSearchStopped;
    } else if (matcher.failed()) {
      result.error = matcher.error();
    } else if (hit.row >= 0) {
      result.row = hit.row;
      result.column = hit.col;
    }
  } catch (const std::bad_alloc&) {
    result = FindResult{-1, -1, kOutOfMemory};
  }
  return result;
}

bool CsvTable::cellMatches(const std::string& pattern, int row, int col, bool caseSensitive, bool regex,
                           std::string* error) const {
  try {
    CellMatcher matcher(pattern, caseSensitive, regex);
    const bool matched = matcher.matches(cells, row, col);
    if (error) {
      *error = matcher.error();
      if (matcher.failed()) markIfStopped(*error);
    }
    return matched && !matcher.failed();
  } catch (const std::bad_alloc&) {
    if (error) *error = kOutOfMemory;
    return false;
  }
}

ReplaceResult CsvTable::replaceInText(const std::string& search, const std::string& replacement,
                                      const std::string& text, bool caseSensitive, bool regex) {
  ReplaceResult result;
  try {
    result.count = replaceIn(text, search, replacement, caseSensitive, regex, result.text, result.error);
    if (result.count == 0) result.text = text;
  } catch (const std::bad_alloc&) {
    result = ReplaceResult{0, text, kOutOfMemory};
  }
  return result;
}

int CsvTable::replaceInCell(int row, int col, const std::string& search, const std::string& replacement,
                            bool caseSensitive, bool regex, std::string* error) {
  try {
    std::string replaced;
    std::string reason;
    // The cell is read in place: most cells hold no match and need no copy.
    const int count = replaceIn(cells.cellView(row, col), search, replacement, caseSensitive, regex, replaced, reason);
    if (error) *error = reason;
    if (count > 0) setCell(replaced, row, col);
    return count;
  } catch (const std::bad_alloc&) {
    if (error) *error = kOutOfMemory;
    return 0;
  }
}

int CsvTable::findColumnByHeader(const std::string& name, int startCol) const {
  const std::string needle = foldCaseUtf8(name);
  std::string folded;
  for (size_t col = static_cast<size_t>(std::max(startCol, 0)); col < headerNames.size(); ++col) {
    folded.clear();
    foldCaseUtf8Into(headerNames[col], folded);
    if (folded.find(needle) != std::string::npos) return static_cast<int>(col);
  }
  return -1;
}

namespace {

// The frame of both passes over an area: the pattern compiled (an unusable
// one is reported even when there is no cell to try it on), the area clipped
// to the table, progress reported after every row, and running out of memory
// turned into an error. rowStep(row, cellsArea, matcher, result) does a row's
// work and returns false to end the pass (with result.error set).
template <class RowStep>
AreaSearchResult passRowByRow(const CsvTable& table, const SearchArea& area, const std::string& pattern,
                              bool caseSensitive, bool regex, ProgressCallback progress, void* data, RowStep rowStep) {
  AreaSearchResult result;
  try {
    CellMatcher matcher(pattern, caseSensitive, regex);
    if (matcher.failed()) {
      result.error = matcher.error();
      markIfStopped(result.error);
      return result;
    }
    const SearchArea cellsArea = clippedToTable(area, table);
    if (cellsArea.isEmpty()) return result;
    ProgressReport report(cellsArea.cellCount(), progress, data);
    const int width = cellsArea.right - cellsArea.left + 1;
    ModelBusyScope busy;
    for (int row = cellsArea.top; row <= cellsArea.bottom; ++row) {
      if (scriptStopRequested() || !rowStep(row, cellsArea, matcher, result)) {
        markIfStopped(result.error);
        return result;
      }
      report.cellsDone(result, width);
    }
  } catch (const std::bad_alloc&) {
    result.error = kOutOfMemory;
  }
  return result;
}

}  // namespace

// Both passes go row by row: one search of a row's text rejects the rows
// without a match (nearly all of them) before any cell is read. Every cell
// is independent of the others, so the order gives the same table, counts
// and flags as a walk column by column.
AreaSearchResult CsvTable::replaceInArea(const SearchArea& area, const std::string& search,
                                         const std::string& replacement, bool caseSensitive, bool regex,
                                         ProgressCallback progress, void* data) {
  // A plain empty search text replaces nothing.
  const bool replaces = regex || !search.empty();
  const auto replaceInRow = [&](int row, const SearchArea& cellsArea, CellMatcher& matcher, AreaSearchResult& result) {
    // A test before each replacement would make the engine switch between
    // the testing and the replacing form of an expression at every cell:
    // in that mode every cell goes to the replacement at once.
    int col = -1;
    if (replaces) col = regex ? cellsArea.left : matcher.firstMatchInRow(cells, row, cellsArea.left, cellsArea.right);
    while (col >= 0) {
      const int count = replaceInCell(row, col, search, replacement, caseSensitive, regex, &result.error);
      if (!result.error.empty()) return false;
      if (count > 0) {
        result.occurrences += count;
        ++result.changed;
      }
      if (col == cellsArea.right) break;
      col = regex ? col + 1 : matcher.firstMatchInRow(cells, row, col + 1, cellsArea.right);
    }
    return true;
  };
  return passRowByRow(*this, area, search, caseSensitive, regex, progress, data, replaceInRow);
}

AreaSearchResult CsvTable::flagMatchingRows(const SearchArea& area, const std::string& pattern, bool caseSensitive,
                                            bool regex, bool flag, ProgressCallback progress, void* data) {
  const auto flagRow = [&](int row, const SearchArea& cellsArea, CellMatcher& matcher, AreaSearchResult& result) {
    // A row already as wanted needs no test: the test changes nothing.
    if (isRowFlagged(row) != flag && matcher.firstMatchInRow(cells, row, cellsArea.left, cellsArea.right) >= 0) {
      setRowFlag(row, flag);
      ++result.changed;
    }
    if (!matcher.failed()) return true;
    result.error = matcher.error();
    return false;
  };
  return passRowByRow(*this, area, pattern, caseSensitive, regex, progress, data, flagRow);
}
