#include "ui/file/file_records.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>

#include <FL/Fl_Light_Button.H>
#include <nlohmann/json.hpp>

#include "table/csv_table.h"
#include "text/encoding.h"
#include "text/platform.h"
#include "ui/app/preferences.h"
#include "ui/document/csv_grid.h"
#include "ui/document/csv_window.h"
#include "ui/view/header_row_switch.h"

namespace {

constexpr uint64_t kFnvOffsetBasis = 14695981039346656037ULL;
constexpr uint64_t kFnvPrime = 1099511628211ULL;

int widthOf(const nlohmann::json& element) {
  if (element.is_number_float()) {
    // Truncated toward zero; a value beyond int would be undefined to convert.
    const double value = std::trunc(element.get<double>());
    // The negated comparison also catches NaN, which fails every comparison and so gives the
    // smallest int. In-range values just lose their fraction: 80.9 gives 80, -3.7 gives -3.
    if (!(value > std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (!(value < std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(value);
  }
  // Integers and booleans convert; any other kind throws the library's type error.
  return element.get<int>();
}

}  // namespace

std::string filePreferenceKey(const std::string& path) {
  uint64_t hash = kFnvOffsetBasis;
  // The bytes are taken as unsigned, so those above 127 are not sign-extended into the upper bits.
  // The product wraps modulo 2^64. Changing any step here would orphan the records already stored.
  for (unsigned char byte : path) {
    hash ^= byte;
    hash *= kFnvPrime;
  }
  return std::to_string(hash);
}

std::string fileRecordText(const std::string& path, uint32_t timestamp, bool headerSet,
                           const std::vector<int>& widths) {
  std::string storedPath = path;
  // Works on a copy; dump() throws on a string that is not valid UTF-8.
  repairUtf8(storedPath);
  // The object's keys come out in byte order: col-widths, header-set, path, timestamp.
  nlohmann::json record;
  record["col-widths"] = widths;
  record["header-set"] = headerSet;
  record["path"] = storedPath;
  record["timestamp"] = std::to_string(timestamp);
  return record.dump();
}

StoredFileSettings parseFileRecord(const std::string& text, int columnCount) {
  StoredFileSettings settings;
  try {
    const nlohmann::json record = nlohmann::json::parse(text);
    const nlohmann::json none;
    // Iterating a single value visits it once, null not at all.
    const nlohmann::json& widths = record.contains("col-widths") ? record.at("col-widths") : none;
    int column = 0;
    // Stops at the table's width: with columnCount 2, [80, 120.7, 60] gives 80 and 120.
    for (const nlohmann::json& element : widths) {
      if (column >= columnCount) break;
      settings.widths.push_back(widthOf(element));
      ++column;
    }
    const nlohmann::json& header = record.contains("header-set") ? record.at("header-set") : none;
    // A missing "header-set" leaves null here, and converting that to bool throws. Such a record
    // therefore ends with an error, though the widths read before it are kept.
    settings.headerSet = header.get<bool>();
  } catch (const nlohmann::json::exception& error) {
    settings.error = error.what();
  }
  return settings;
}

void CsvWindow::saveFilePreferences() {
  std::vector<int> widths;
  if (table && grid) {
    for (int col = 0; col < table->columnCount(); ++col) widths.push_back(grid->col_width(col));
  }
  const bool headerSet = table && table->hasHeaderRow();
  // Keeps only the low 32 bits of the clock value.
  const auto stamp = static_cast<uint32_t>(static_cast<uint64_t>(clockStamp()));
  filePreferences.set(filePreferenceKey(path).c_str(), fileRecordText(path, stamp, headerSet, widths).c_str());
}

void CsvWindow::loadFilePreferences(std::vector<int> widths) {
  if (!table || !grid) return;
  const std::string text = readWholePreference(filePreferences, filePreferenceKey(path));
  StoredFileSettings settings;
  if (!text.empty()) settings = parseFileRecord(text, table->columnCount());
  if (widths.size() < settings.widths.size()) widths.resize(settings.widths.size());
  std::copy(settings.widths.begin(), settings.widths.end(), widths.begin());
  for (size_t col = 0; col < widths.size(); ++col) grid->col_width(static_cast<int>(col), widths[col]);
  if (text.empty()) return;
  if (!settings.error.empty()) {
    std::cerr << "Error reading file preferences.\n" << settings.error << "\n";
    return;
  }
  if (settings.headerSet != table->hasHeaderRow()) switchHeaderRow(*this);
}
