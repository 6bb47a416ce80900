// Save, Save As, Export JSON and Export Flagged Row(s): one routine that
// picks the target, writes it and brings the window up to date.
#include "ui/file/file_saving.h"

#include <fstream>

#include "table/csv_table.h"
#include "table/write/safe_output_file.h"
#include "table/write/unwritable_characters.h"
#include "text/platform_files.h"
#include "text/text_helpers.h"
#include "ui/app/csv_application.h"
#include "ui/document/csv_window.h"
#include "ui/document/document_command.h"
#include "ui/file/file_chooser.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/html_text.h"

namespace {

struct OutputFormat {
  const char* filter;
  const char* extension;  // added to a chosen name without one
};
constexpr OutputFormat kCsvOutput = {"CSV Files\t*.{txt,csv,tsv}", ".csv"};
constexpr OutputFormat kJsonOutput = {"JSON Files\t*.{json}", ".json"};

// Two windows on one file would overwrite each other's saves: a file that a
// record other than window holds is refused, and the user told so.
bool heldByAnotherWindow(const std::string& target, int window) {
  if (!app.isFileOpen(target, window)) return false;
  showNotice("", "File is already open in another window!", "Okay");
  return true;
}

// A pipe, a socket, a folder or a loop of links is refused before anything
// is opened (a pipe would block the save until a reader came); false then.
bool targetIsWritable(const std::string& target) {
  const OutputProblem problem = outputTargetProblem(target);
  if (problem == OutputProblem::kNone) return true;
  const char* why = problem == OutputProblem::kLinkLoop ? " is a loop of symbolic links." : " is not a regular file.";
  showNotice("", htmlEscape(target) + why, "Okay");
  return false;
}

std::string withDefaultExtension(const std::string& picked, const char* extension) {
  const size_t separator = picked.find_last_of("/\\");
  const std::string name = separator == std::string::npos ? picked : picked.substr(separator + 1);
  return name.find('.') == std::string::npos ? picked + extension : picked;
}

// The chosen target, or "" when the user cancelled the chooser or closed the
// overwrite question. A file that another window holds is refused and the
// chooser asks again.
std::string askForTarget(int window, const OutputFormat& format) {
  for (;;) {
    // A window closed meanwhile would leave nothing to write; the flag keeps
    // close boxes off while the chooser is up.
    app.chooserOpen = true;
    const std::string picked = chooseSaveFile("Pick a file", format.filter, app.workDir);
    app.chooserOpen = false;
    const std::string target = picked.empty() ? picked : withDefaultExtension(picked, format.extension);
    if (!target.empty() && heldByAnotherWindow(target, window)) continue;
    if (!targetIsWritable(target)) return "";
    if (!fileCanBeRead(target)) return target;
    const int answer = messageDialog("Confirmation", "File already exists. Overwrite it?", {"Yes", "No"}, 100, 140);
    if (answer == 0) return target;
    if (answer < 0) return "";
  }
}

// 0 when written; the writer's own code otherwise, with why in report.
int writeTable(CsvWindow& record, const std::string& target, int format, bool onlyFlagged, OutputReport& report) {
  int result;
  if (format == 0) {
    app.showProcessing("Saving CSV file ...", false);
    result = record.table->saveCsv(target, statusMessageCB, &record, onlyFlagged, -1, -1, &report);
    // Under the path the window holds now, before a Save As moves it.
    record.saveFilePreferences();
  } else {
    app.showProcessing("Exporting JSON ...", false);
    result = record.table->exportJson(target, statusMessageCB, &record, true, &report);
  }
  app.hideProcessing();
  return result;
}

void takeSavedFile(CsvWindow& record, const std::string& target) {
  record.setTitle(fileNameOf(target));
  record.setPath(target);
  record.setModified(false);
  record.markSaved();
  app.setWorkDir(directoryOf(target));
}

}  // namespace

bool mayWriteUnwritableCharacters(const CsvTable& table, bool onlyFlagged) {
  const UnwritableCharacters found = countUnwritableCharacters(table, onlyFlagged);
  if (found.count == 0) return true;
  const std::string question = htmlEscape(unwritableCharactersText(table, found)) + " Save anyway?";
  return messageDialog("Confirmation", question, {"Yes", "No"}, 100, 140) == 0;
}

bool fileCanBeRead(const std::string& path) {
  const FileKind kind = fileKind(path);
  if (kind == FileKind::kMissing) return false;
  // Opening a pipe for reading would wait for a writer: it exists, that is enough.
  if (kind == FileKind::kOther || kind == FileKind::kLinkLoop) return true;
  std::ifstream input(path, std::ios::binary);
  return input.is_open();
}

bool CsvApplication::saveFile(int window, bool saveAs, int format, bool onlyFlagged) {
  if (window < 0 || window >= kMaxWindows || !windows[window].isInUse()) return false;
  CsvWindow& record = windows[window];
  const OutputFormat& output = format == 1 ? kJsonOutput : kCsvOutput;
  if (onlyFlagged && record.table->flaggedCount() == 0) {
    showNotice("", "There are no flagged rows!", "Okay");
    return false;
  }
  const bool chooses = record.filePath().empty() || saveAs;
  const std::string target = chooses ? askForTarget(window, output) : record.filePath();
  if (target.empty() || (!chooses && (heldByAnotherWindow(target, window) || !targetIsWritable(target)))) return false;
  if (format == 0 && !mayWriteUnwritableCharacters(*record.table, onlyFlagged)) return false;
  record.setStatusText("Saving ...");
  // A table without rows or columns is what a failed read leaves; writing
  // it would replace the file with nothing.
  const bool hasCells = record.table->rowCount() > 0 && record.table->columnCount() > 0;
  OutputReport report;
  if (!hasCells || writeTable(record, target, format, onlyFlagged, report) != 0) {
    const bool kept = report.problem == OutputProblem::kNewContentKept;
    showNotice("",
               kept ? "Could not save file! The new content is kept in " + htmlEscape(report.keptPath) + "."
                    : "Could not save file!",
               "Okay");
    record.setStatusText("Could not save file.");
    return false;
  }
  if (format == 0 && !onlyFlagged) takeSavedFile(record, target);
  record.setStatusText("Finished saving.");
  return true;
}

void saveCB(Fl_Widget*, void*) { app.saveFile(app.currentWindowIndex(), false, 0, false); }
void saveAsCB(Fl_Widget*, void*) { app.saveFile(app.currentWindowIndex(), true, 0, false); }
void exportJsonCB(Fl_Widget*, void*) { app.saveFile(app.currentWindowIndex(), true, 1, false); }
void exportFlaggedRowsCB(Fl_Widget*, void*) { app.saveFile(app.currentWindowIndex(), true, 0, true); }
void splitCsvCB(Fl_Widget*, void*) { app.splitCsvFile(); }
