// Per-file records: a file's column widths and header-row setting, kept as
// one compact JSON text in the per-file store under a hash of its path. The
// functions here are the toolkit-free part; CsvWindow::saveFilePreferences
// and CsvWindow::loadFilePreferences apply them to a window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The store key of path: its 64-bit FNV-1a hash (bytes as they are, no
// normalisation) in unsigned decimal; "" gives "14695981039346656037".
std::string filePreferenceKey(const std::string& path);

// {"col-widths":[...],"header-set":...,"path":"...","timestamp":"..."} with
// no blanks. A path that is not valid UTF-8 is stored with U+FFFD in place
// of its broken bytes (JSON holds UTF-8 only); the key keeps the real bytes.
std::string fileRecordText(const std::string& path, uint32_t timestamp, bool headerSet, const std::vector<int>& widths);

// What a stored record gives a table of columnCount columns.
struct StoredFileSettings {
  std::vector<int> widths;  // for columns 0.., as many as were read before any error
  bool headerSet = false;   // meaningful only without error
  std::string error;        // the JSON library's text; "" when the record is sound
};

// Reads a record: "col-widths" (an array, an object's values in key order,
// one value, or null) gives a width per column below columnCount, each a
// number (floating point truncated toward zero) or a boolean (1 or 0); later
// elements are not looked at. "header-set" must be a boolean. Never throws.
StoredFileSettings parseFileRecord(const std::string& text, int columnCount);
