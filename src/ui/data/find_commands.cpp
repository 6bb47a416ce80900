// The buttons of the Find and Replace window: Find Next, Replace,
// Replace+Find, Replace All, Flag and Unflag Matching Rows.
#include <cstdint>
#include <string>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Input.H>

#include "table/csv_table.h"
#include "ui/app/csv_application.h"
#include "ui/data/find_window.h"
#include "ui/document/csv_grid.h"
#include "ui/document/csv_window.h"
#include "ui/document/document_command.h"
#include "ui/edit/table_before_run.h"
#include "ui/widgets/stoppable_run.h"
#include "ui/widgets/widgets.h"

namespace {

constexpr const char* kNoMatch = "No match found.";
constexpr const char* kSearchStopped = "Search stopped.";

struct SearchRequest {
  std::string pattern;
  std::string replacement;
  bool caseSensitive = true;
  bool regex = false;
};

SearchRequest currentRequest() {
  return SearchRequest{app.findInput->value(), app.replaceInput->value(), app.ignoreCaseCheck->value() == 0,
                       app.regexCheck->value() != 0};
}

// The window a button acts on, taken once when it is pressed; none while a
// long operation runs (Enter still reaches this window then). The window is
// not modal, so the grid's editor may be open under it: its text is stored
// first, and the search sees what the grid shows.
CsvWindow* documentForButton() {
  CsvWindow* record = currentInputEnabled() ? currentDocument() : nullptr;
  if (record) finishInlineEdit(*record);
  return record;
}

void setFindStatus(const std::string& text) {
  app.findStatusBox->copy_label(text.c_str());
  app.findStatusBox->redraw();
  app.findWindow->redraw();
  Fl::check();
}

void findProgressCB(const char* text, void*) { setFindStatus(text); }

// The selection, or the whole table when a single cell is selected.
SearchArea searchAreaOf(const CsvWindow& record) {
  const std::vector<int> s = record.grid->getSelection();
  if (s[0] == s[2] && s[1] == s[3]) {
    return SearchArea{0, 0, record.table->rowCount() - 1, record.table->columnCount() - 1};
  }
  return SearchArea{s[0], s[1], s[2], s[3]};
}

// The window's last hit, else the selection's top-left cell, as {row, col}.
std::pair<int, int> searchStartOf(const CsvWindow& record) {
  const auto [col, row] = record.lastMatch();
  if (col >= 0 && row >= 0) return {row, col};
  const std::vector<int> s = record.grid->getSelection();
  return {s[0], s[1]};
}

// An error (a regular expression that does not compile) says what is wrong
// instead of pretending that nothing matched.
std::string failureText(const std::string& error) { return error.empty() ? kNoMatch : error; }

void findNextIn(CsvWindow& record) {
  setFindStatus("Start searching ...");
  const SearchRequest request = currentRequest();
  const SearchArea area = searchAreaOf(record);
  const auto [startRow, startCol] = searchStartOf(record);
  FindResult hit;
  bool stopped = false;
  {
    LongOperation operation(record, "Searching ...");
    StoppableRun stoppable;
    hit = record.table->findNext(request.pattern, startRow, startCol, area, request.caseSensitive, request.regex);
    stopped = stoppable.stopRequested();
  }
  // A stopped search leaves everything as it was, the last hit included.
  if (stopped) {
    setFindStatus(kSearchStopped);
    return;
  }
  record.setLastMatch(hit.column, hit.row);
  std::string status;
  if (!hit.found()) {
    record.grid->redraw();
    status = failureText(hit.error);
  } else {
    record.grid->scrollToCell(hit.row, hit.column);
    record.grid->redraw();
    record.updateSelectionStatus();
  }
  setFindStatus(status);
}

struct MatchAllKind {
  const char* bracket;
  const char* start;
};

const MatchAllKind kMatchAllKinds[] = {
    {"Replacing ...", "Start replacing ..."},
    {"Flagging ...", "Start flagging ..."},
    {"Unflagging ...", "Start unflagging ..."},
};

std::string matchAllSummary(int kind, const AreaSearchResult& result) {
  if (!result.error.empty()) return result.error;
  if (result.changed == 0) return kNoMatch;
  const std::string changed = std::to_string(result.changed);
  if (kind == 0) {
    return "Replaced " + std::to_string(result.occurrences) + " occurrence(s) in " + changed + " cell(s).";
  }
  return (kind == 1 ? "Flagged " + changed + " new row(s)." : "Unflagged " + changed + " row(s).");
}

void matchAllIn(CsvWindow& record, int kind) {
  const SearchRequest request = currentRequest();
  AreaSearchResult result;
  {
    LongOperation operation(record, kMatchAllKinds[kind].bracket);
    TableBeforeRun tableBefore(record);
    StoppableRun stoppable;
    setFindStatus(kMatchAllKinds[kind].start);
    if (kind == 0) {
      record.pushTableUndo("Replace All");
      record.setModified(true);
    }
    const SearchArea area = searchAreaOf(record);
    CsvTable& table = *record.table;
    result = kind == 0 ? table.replaceInArea(area, request.pattern, request.replacement, request.caseSensitive,
                                             request.regex, findProgressCB, nullptr)
                       : table.flagMatchingRows(area, request.pattern, request.caseSensitive, request.regex, kind == 1,
                                                findProgressCB, nullptr);
    if (stoppable.stopRequested()) {
      tableBefore.restore();
      result.changed = 0;
      result.error = kSearchStopped;
    }
  }
  if (result.changed > 0) {
    if (kind == 0) record.setHasContent(true);
    record.grid->redraw();
  }
  setFindStatus(matchAllSummary(kind, result));
}

}  // namespace

void findNextCB(Fl_Widget*, void* data) {
  if (reinterpret_cast<intptr_t>(data) <= 0) {
    // Closing in the middle of a long operation would leave it reporting
    // into a hidden window; the close box works again once it is done.
    if (currentInputEnabled()) app.findWindow->hide();
    return;
  }
  if (CsvWindow* record = documentForButton()) findNextIn(*record);
}

void replaceCB(Fl_Widget*, void*) { replaceOne(); }

int replaceOne() {
  CsvWindow* record = documentForButton();
  if (record == nullptr) return 0;
  const SearchRequest request = currentRequest();
  const auto [row, col] = searchStartOf(*record);
  std::string error;
  int count = 0;
  {
    LongOperation operation(*record, "Replacing ...");
    TableBeforeRun tableBefore(*record);
    StoppableRun stoppable;
    record->pushTableUndo("Replace");
    record->setModified(true);
    count = record->table->replaceInCell(row, col, request.pattern, request.replacement, request.caseSensitive,
                                         request.regex, &error);
    if (stoppable.stopRequested()) {
      tableBefore.restore();
      count = 0;
      error = kSearchStopped;
    }
  }
  if (count > 0) {
    record->setHasContent(true);
    findNextIn(*record);
    setFindStatus("Replaced.");
    record->grid->redraw();
  } else {
    setFindStatus(failureText(error));
  }
  return count;
}

void matchAllCB(Fl_Widget*, void* data) {
  const intptr_t kind = reinterpret_cast<intptr_t>(data);
  if (kind < 0 || kind > 2) return;
  if (CsvWindow* record = documentForButton()) matchAllIn(*record, static_cast<int>(kind));
}
