// gtest first: toolkit headers pull in X11 macros (None, Bool).
#include <gtest/gtest.h>

#include "ui/support/clean_app_state.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Preferences.H>
#include <FL/Fl_Window.H>

#include <optional>
#include <vector>

#include "ui/app/csv_application.h"
#include "ui/app/preferences.h"
#include "ui/document/csv_window.h"
#include "ui/file/file_chooser.h"
#include "ui/macro/macro_store.h"
#include "ui/widgets/widgets.h"

namespace {

// What the application held before the first test ran.
struct StartState {
  std::map<std::string, std::string> mainEntries;
  std::map<std::string, std::string> macroEntries;
  std::map<std::string, std::string> fileEntries;
  std::string theme;
  std::string gridFont;
  std::string workDir;
  bool updatesAllowed = false;
  int currentWindow = 0;
};

std::optional<StartState>& startState() {
  static std::optional<StartState> state;
  return state;
}

void recordStartState() {
  StartState state;
  state.mainEntries = preferenceEntries(appPreferences);
  state.macroEntries = preferenceEntries(macroPreferences);
  state.fileEntries = preferenceEntries(filePreferences);
  state.theme = app.theme;
  state.gridFont = app.gridFont;
  state.workDir = app.workDir;
  state.updatesAllowed = app.updatesAllowed;
  state.currentWindow = app.currentWindow;
  startState() = state;
}

void replaceEntries(Fl_Preferences& store, const std::map<std::string, std::string>& entries) {
  store.clear();
  for (const auto& [key, value] : entries) store.set(key.c_str(), value.c_str());
}

bool isRecentFileKey(const std::string& key) { return key.rfind("recent_file_", 0) == 0; }

void closeEveryDocumentWindow() {
  app.chooserOpen = false;
  for (int i = 0; i < kMaxWindows; ++i) {
    CsvWindow& record = windows[i];
    if (!record.isInUse()) continue;
    // A leftover's edits are not to be saved: closing must not ask.
    record.modified = false;
    app.closeWindow(i);
  }
  for (CsvWindow& record : windows) record.enableUndo();
}

// Dialogs a test left up, the Find and Replace window and the processing
// window: every shown window that is no document in use.
void hideEveryOtherWindow() {
  if (app.processingWindow != nullptr && app.processingWindow->shown()) app.hideProcessing();
  std::vector<Fl_Window*> shown;
  for (Fl_Window* window = Fl::first_window(); window != nullptr; window = Fl::next_window(window)) {
    shown.push_back(window);
  }
  for (Fl_Window* window : shown) window->hide();
  Fl::grab(nullptr);
}

void restoreApplicationValues(const StartState& state) {
  setFileChooser(nullptr);
  app.setTheme(state.theme);
  app.gridFont = state.gridFont;
  app.workDir = state.workDir;
  app.updatesAllowed = state.updatesAllowed;
  app.currentWindow = state.currentWindow;
  app.recentFiles.clear();
  app.inputAccepted = false;
  // What the dialogs remember between uses starts as at program start.
  app.editCellWidth = 0;
  app.editCellHeight = 0;
  app.lastSplitSeparator.clear();
  app.lastMergeGlue.clear();
  if (app.sortWindow != nullptr) app.sortWindow->clear();
  app.findInput->value("");
  app.replaceInput->value("");
  app.ignoreCaseCheck->value(0);
  app.regexCheck->value(0);
  app.findStatusBox->copy_label("");
  app.scopeBox->copy_label("Scope: Full Table");
  app.macroWindowOpen = false;
  app.macroWindowX = -1;
  app.macroWindowY = -1;
  app.currentMacroName.clear();
  app.currentMacroLine = 0;
  setMacroStore(nullptr);
}

void restoreStores(const StartState& state, bool keepRecentFilesAndRecords) {
  std::map<std::string, std::string> main;
  for (const auto& [key, value] : state.mainEntries) {
    if (keepRecentFilesAndRecords || !isRecentFileKey(key)) main[key] = value;
  }
  replaceEntries(appPreferences, main);
  replaceEntries(macroPreferences, state.macroEntries);
  replaceEntries(filePreferences, keepRecentFilesAndRecords ? state.fileEntries : std::map<std::string, std::string>{});
}

// Wraps every test of the program in a clean state, and gives the stores
// back what they held at the start before they write their files at exit.
class CleanStateListener : public testing::EmptyTestEventListener {
  void OnTestProgramStart(const testing::UnitTest&) override {
    if (!startState()) recordStartState();
  }
  void OnTestStart(const testing::TestInfo&) override { resetAppState(); }
  void OnTestEnd(const testing::TestInfo&) override { resetAppState(); }
  void OnTestProgramEnd(const testing::UnitTest&) override {
    if (startState()) restoreStores(*startState(), true);
  }
};

[[maybe_unused]] const bool kListenerInstalled = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new CleanStateListener);
  return true;
}();

}  // namespace

std::map<std::string, std::string> preferenceEntries(Fl_Preferences& store) {
  std::map<std::string, std::string> entries;
  for (int i = 0; i < store.entries(); ++i) {
    const std::string key = store.entry(i);
    entries[key] = readWholePreference(store, key);
  }
  return entries;
}

void resetAppState() {
  if (!startState()) recordStartState();
  closeEveryDocumentWindow();
  hideEveryOtherWindow();
  restoreApplicationValues(*startState());
  restoreStores(*startState(), false);
  Fl::check();
}
