// Split CSV: the current table into numbered part files of n rows each.
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "table/csv_table.h"
#include "text/text_helpers.h"
#include "ui/app/csv_application.h"
#include "ui/document/csv_window.h"
#include "ui/document/document_command.h"
#include "ui/file/file_saving.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/html_text.h"

namespace {

// Failed parts named in the report; more are only counted.
constexpr size_t kNamedFailures = 10;

// A whole number written with the digits 0 to 9 only that fits an int; 0
// for any other text.
int parseRowsPerFile(const std::string& text) {
  // Signs, blanks and points fail the digit test, while leading zeros pass: "007" gives 7. The
  // text "0" gives the same result as a bad one, and the caller's test for less than 1 rejects
  // both.
  if (text.empty()) return 0;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
    // Testing after each digit keeps value at or below INT_MAX before the next multiplication, so
    // the 64-bit sum can't overflow however long the text is.
    if (value > INT_MAX) return 0;
  }
  return static_cast<int>(value);
}

int decimalDigits(int value) {
  int digits = 1;
  for (; value >= 10; value /= 10) ++digits;
  return digits;
}

std::string failureReport(const std::vector<std::string>& failed, int count) {
  const int stored = count - static_cast<int>(failed.size());
  std::string html =
      "Could not save " + std::to_string(failed.size()) + " of the " + std::to_string(count) + " split files:";
  for (size_t i = 0; i < failed.size() && i < kNamedFailures; ++i) html += "<br>" + htmlEscape(fileNameOf(failed[i]));
  if (failed.size() > kNamedFailures) html += "<br>and " + std::to_string(failed.size() - kNamedFailures) + " more.";
  if (stored == 0) return html + "<br>No file has been stored.";
  return html + "<br>The other " + std::to_string(stored) + (stored == 1 ? " file has" : " files have") +
         " been stored.";
}

}  // namespace

std::string splitFileName(const std::string& base, const std::string& extension, int index, int digits) {
  return base + ".split-" + zeroPadded(index, digits) + "." + extension;
}

void CsvApplication::splitCsvFile() {
  if (currentWindow < 0 || currentWindow >= kMaxWindows || !windows[currentWindow].isInUse()) return;
  CsvWindow& record = windows[currentWindow];
  const CsvTable& table = *record.table;
  // The parts are named after the file: without one they would become
  // hidden files in whatever folder the program runs in.
  if (record.filePath().empty()) {
    showNotice("Error", "Please save the table to a file first. The split files are named after it.", "Okay");
    return;
  }
  const int rows = table.rowCount();
  const auto [accepted, text] = inputDialog("Number of lines per file", "Split", 80);
  if (!accepted) return;
  const int perFile = parseRowsPerFile(text);
  if (perFile < 1) {
    showNotice("Error", "Invalid number given!", "Okay");
    return;
  }
  const int count = static_cast<int>((int64_t{rows} + perFile - 1) / perFile);
  if (count <= 1) {
    showNotice("Error",
               "The number of rows per splitted file has to be lower than the number of rows in the original file.",
               "Okay");
    return;
  }
  const int digits = decimalDigits(count - 1);
  const auto [base, extension] = splitExtension(record.filePath());
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(splitFileName(base, extension, i, digits));
  for (const std::string& name : names) {
    if (isFileOpen(name, currentWindow)) {
      showNotice("Error", "File " + htmlEscape(fileNameOf(name)) + " is already open in another window!", "Okay");
      return;
    }
    if (fileCanBeRead(name)) {
      showNotice("Error", "File " + htmlEscape(fileNameOf(name)) + " does already exist!", "Okay");
      return;
    }
  }

  if (!mayWriteUnwritableCharacters(table, false)) return;
  showProcessing("Splitting CSV file ...", false);
  std::vector<std::string> failed;
  for (int i = 0; i < count; ++i) {
    const int first = i * perFile;
    const int last = i + 1 < count ? first + perFile - 1 : -1;
    if (table.saveCsv(names[i], statusMessageCB, &record, false, first, last) != 0) failed.push_back(names[i]);
  }
  hideProcessing();

  if (!failed.empty()) {
    record.setStatusText("Could not save " + std::to_string(failed.size()) + " split files.");
    showNotice("Error", failureReport(failed, count), "Okay");
    return;
  }
  showNotice("Files stored", "The splitted CSV files have been stored. (No of Files: " + std::to_string(count) + ")",
             "Okay");
}
