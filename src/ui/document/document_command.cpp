#include "ui/document/document_command.h"

#include <FL/Fl.H>

#include <utility>

#include "ui/app/csv_application.h"
#include "ui/data/find_window.h"
#include "ui/document/csv_grid.h"
#include "ui/document/csv_window.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/widgets.h"

namespace {
constexpr int kButtonWidth = 100;
constexpr int kDialogHeight = 140;
}  // namespace

CsvWindow* currentDocument() {
  const int index = app.currentWindowIndex();
  if (index < 0 || index >= kMaxWindows || !windows[index].isInUse()) return nullptr;
  return &windows[index];
}

LongOperation::LongOperation(CsvWindow& record, std::string message) {
  app.showProcessingFor(app.windowIndexOf(record.window), std::move(message), false);
}

// Runs on every way out of the scope, so an early return also ends the processing display.
LongOperation::~LongOperation() { app.hideProcessing(); }

void finishInlineEdit(CsvWindow& record) {
  if (record.grid->isEditing()) record.grid->commitEdit(true);
}

void finishCurrentInlineEdit() {
  if (CsvWindow* record = currentDocument()) finishInlineEdit(*record);
}

void forgetSearchHit() {
  forgetSearchHits();
  if (app.findWindow) app.findWindow->hide();
}

bool takeFocusBack(CsvWindow& record, const CsvTable* table) {
  // table is only compared, never dereferenced, so a pointer to a deleted table does no harm here.
  if (!record.isInUse() || record.table != table) return false;
  record.grid->take_focus();
  return true;
}

void markChanged(CsvWindow& record) {
  // Content first: the mark runs an event pass, and a close box waiting in
  // it must find a window whose change it asks about.
  record.setHasContent(true);
  record.setModified(true);
}

void refreshGrid(CsvWindow& record) {
  // The counts are updated before events run, so a redraw in that pass already sees the new shape.
  record.updateGridSize();
  Fl::check();
}

void showNotice(const std::string& title, const std::string& text, const std::string& button) {
  messageDialog(title, text, {button}, kButtonWidth, kDialogHeight);
}

bool askYesNo(const std::string& title, const std::string& text) {
  // The result is the button's position in the list, so "Yes" has to stay first.
  return messageDialog(title, text, {"Yes", "No"}, kButtonWidth, kDialogHeight) == 0;
}
