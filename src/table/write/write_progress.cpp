/*
 * Words the progress message in a local buffer that lives only during the callback.
 */
#include "table/write/write_progress.h"

#include <cstdio>

void reportSavedLines(ProgressCallback callback, void* data, int row) {
  if (callback == nullptr) return;
  char text[500];
  std::snprintf(text, sizeof text, "Saved %d lines to file.", row);
  callback(text, data);
}
