// The long-operation bracket: input off and the modal processing window up
// while a large table is worked on.
#include <FL/Fl.H>
#include <FL/Fl_Button.H>

#include <utility>

#include "macro/script_stop.h"
#include "table/csv_table.h"
#include "ui/app/csv_application.h"
#include "ui/app/themes.h"
#include "ui/document/csv_grid.h"
#include "ui/document/csv_window.h"
#include "ui/widgets/modal_loop.h"
#include "ui/widgets/widgets.h"

namespace {

// Tables up to this many rows are quick enough to work on without the window.
constexpr int kProcessingRowLimit = 10000;

// The record whose grid the bracket switched off, so that ending the bracket
// switches that grid on again even if the current window changed meanwhile.
int bracketWindow = -1;

void ignoreCloseCB(Fl_Widget*, void*) {}

void stopScriptCB(Fl_Widget*, void*) { requestScriptStop(); }

CsvGrid* gridOf(int index) {
  if (index < 0 || index >= kMaxWindows) return nullptr;
  return windows[index].grid;
}

}  // namespace

void CsvApplication::buildProcessingStopButton() {
  // Below the message, which stays centred in the window; StoppableRun shows it.
  processingStopButton = new My_Fl_Button(150, 86, 100, 24, "Stop");
  processingStopButton->callback(stopScriptCB, nullptr);
  processingStopButton->clear_visible_focus();
  processingStopButton->hide();
}

void CsvApplication::showProcessing(std::string message, bool force) {
  showProcessingFor(currentWindow, std::move(message), force);
}

void CsvApplication::showProcessingFor(int index, std::string message, bool force) {
  // The index is -1 once the last window has closed.
  const CsvTable* table = index >= 0 && index < kMaxWindows ? windows[index].table : nullptr;
  const int rows = table != nullptr ? table->rowCount() : 0;
  if (rows <= kProcessingRowLimit && !force) return;

  if (CsvGrid* grid = gridOf(index)) grid->setInputEnabled(false);
  bracketWindow = index;
  if (processingWindow == nullptr || processingLabel == nullptr) return;

  const std::string colors = themeName();
  processingWindow->copy_label("Processing");
  processingWindow->color(themeColor(colors, "win_bg"));
  processingLabel->copy_label(message.c_str());
  processingLabel->color(themeColor(colors, "win_bg"));
  processingLabel->labelcolor(themeColor(colors, "win_text"));
  processingWindow->callback(ignoreCloseCB, nullptr);
  if (processingStopButton != nullptr) processingStopButton->setStyle(createButtonStyle(kOrdinaryButton));
  showModalOverOwner(*processingWindow);
  // One event pass alone can come before the window is mapped, and the
  // message would stay undrawn until the operation's first progress report.
  processingWindow->wait_for_expose();
  Fl::check();
}

void CsvApplication::hideProcessing() {
  if (CsvGrid* grid = gridOf(bracketWindow)) grid->setInputEnabled(true);
  bracketWindow = -1;
  if (CsvGrid* grid = gridOf(currentWindow)) grid->setInputEnabled(true);
  if (processingWindow != nullptr) processingWindow->hide();
  Fl::check();
}
