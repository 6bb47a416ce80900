// Progress of the CSV writer and the JSON export.
#pragma once

#include <cstdint>

#include "table/csv_table.h"

// The writers ask for the bytes of the row this far ahead of the one they
// encode, so that rows scattered in memory arrive in time.
constexpr int kRowsFetchedAhead = 12;

// Every this many rows the writers report "Saved %d lines to file.".
constexpr int kProgressEveryRows = 20000;

// The first row at or after row that reports progress.
inline int64_t firstReportAtOrAfter(int64_t row) {
  return (row + kProgressEveryRows - 1) / kProgressEveryRows * kProgressEveryRows;
}

// Calls callback with "Saved <row> lines to file." and data; nothing when callback is null.
void reportSavedLines(ProgressCallback callback, void* data, int row);
