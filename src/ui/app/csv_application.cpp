#include "ui/app/csv_application.h"

#include <filesystem>
#include <system_error>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Tooltip.H>

#include "text/case_folding.h"
#include "text/encoding.h"
#include "text/platform.h"
#include "text/text_helpers.h"
#include "ui/app/preference_file_check.h"
#include "ui/app/preferences.h"
#include "ui/app/themes.h"
#include "ui/document/csv_window.h"
#include "ui/widgets/widgets.h"

// The program-wide objects, all in this file so that they are built in this
// order and destroyed in the reverse one. The lookup tables are built on
// first use; touching them here builds them before everything that follows.
namespace {
[[maybe_unused]] const bool kLookupTablesBuilt = (themes(), utf8CaseFolding(), caseFolding(), windows1252Map(), true);
}  // namespace

// The toolkit's reader crashes on some malformed files and slows down with
// very many entries: every preference file is checked, and repaired or set
// aside, before any store reads one. Built before the stores, this is
// destroyed after them, once they have written their files.
namespace {
struct PreferenceFilesGuard {
  PreferenceFilesGuard() { checkPreferenceFiles(); }
  ~PreferenceFilesGuard() { trimFileRecordsFile(); }
};
[[maybe_unused]] const PreferenceFilesGuard kPreferenceFilesChecked;
}  // namespace
Fl_Preferences appPreferences(Fl_Preferences::USER, kPreferenceVendor, "quillset");
Fl_Preferences macroPreferences(Fl_Preferences::USER, kPreferenceVendor, "macros");
Fl_Preferences filePreferences(Fl_Preferences::USER, kPreferenceVendor, "files");
CsvApplication app;
CsvWindow windows[kMaxWindows];

namespace {

const char* const kGridFontNames[] = {"Consolas", "Courier New", "Helvetica"};
// The toolkit keeps the pointer it is given, so the registered names live as
// long as the program. The X11 back end reads the first character as a style
// code (a blank: plain).
const char* const kRegisteredFontNames[] = {" Consolas", " Courier New", " Helvetica"};

// A path is dropped only when the file system says it is not there; one
// whose state cannot be told (no permission) stays, since it may open later.
bool mayStillExist(const std::string& path) {
  std::error_code error;
  std::filesystem::file_status status = std::filesystem::status(path, error);
  if (!error) return std::filesystem::exists(status);
  return error == std::errc::permission_denied;
}

}  // namespace

CsvApplication::CsvApplication() {
  configureHeapRelease();
  // The stored theme colours what is built now; it becomes current only at start-up.
  const std::string startTheme = getPreference(appPreferences, "myTheme", "Bright");
  setUpTooltips(startTheme);
  registerFonts();
  buildFindWindow(startTheme);
  buildSortWindow();
  buildProcessingWindow();
  fallbackFont = fontFromName(getPreference(appPreferences, "gridTextFont", "FL_HELVETICA"));
  readRecentFiles();
}

CsvApplication::~CsvApplication() {
  delete findInput;
  delete findNextButton;
  delete replaceInput;
  delete replaceButton;
  delete replaceFindButton;
  delete replaceAllButton;
  delete flagMatchesButton;
  delete unflagMatchesButton;
  delete ignoreCaseCheck;
  delete regexCheck;
  delete findStatusBox;
  delete scopeBox;
  delete findWindow;
  delete sortWindow;
  delete processingLabel;
  delete processingWindow;
  delete addMacroIcon;
  delete deleteMacroIcon;
}

void CsvApplication::setUpTooltips(const std::string& startTheme) {
  Fl_Tooltip::textcolor(themeColor(startTheme, "header_row_text"));
  Fl_Tooltip::color(themeColor(startTheme, "win_bg"));
  Fl_Tooltip::delay(0.2f);
  Fl_Tooltip::size(12);
#if FL_API_VERSION >= 10400
  Fl_Tooltip::margin_width(6);
  Fl_Tooltip::margin_height(4);
#endif
}

void CsvApplication::registerFonts() {
  for (int i = 0; i < 3; ++i) {
    Fl::set_font(static_cast<Fl_Font>(kFirstGridFontNumber + i), kRegisteredFontNames[i]);
    fonts[kGridFontNames[i]] = kFirstGridFontNumber + i;
  }
}

void CsvApplication::buildSortWindow() {
  sortWindow = new My_Fl_Small_Window(640, 180);
  sortWindow->end();
}

void CsvApplication::buildProcessingWindow() {
  processingWindow = new My_Fl_Small_Window(400, 120, "Processing ...");
  processingLabel = new Fl_Button(10, 10, 380, 100, "Please stand by while I'm working ...");
  processingLabel->box(FL_NO_BOX);
  processingLabel->clear_visible_focus();
  buildProcessingStopButton();
  processingWindow->end();
  processingWindow->hide();
}

void CsvApplication::readRecentFiles() {
  // Read from the last entry to the first, each to the front: stored order results.
  for (int n = 8; n >= 0; --n) {
    std::string path = getPreference(appPreferences, "recent_file_" + std::to_string(n), "");
    if (!path.empty() && mayStillExist(path)) addRecentFile(path);
  }
}

int CsvApplication::fontFor(int context) const {
  if (context == 0) {
    auto found = fonts.find(gridFont);
    return found != fonts.end() ? found->second : fallbackFont;
  }
  if (context == 1) return columnHeaderFont;
  if (context == 2) return rowHeaderFont;
  return fallbackFont;
}

int CsvApplication::windowIndexOf(const Fl_Window* w) const {
  // Free records hold no window: a null pointer must not match them.
  if (!w) return -1;
  for (int i = 0; i < kMaxWindows; ++i) {
    if (windows[i].window == w) return i;
  }
  return -1;
}

void CsvApplication::setCurrentWindow(int index) {
  if (index == -1) {
    for (int i = 0; i < kMaxWindows; ++i) {
      if (windows[i].isInUse()) {
        currentWindow = i;
        return;
      }
    }
    return;
  }
  if (index >= 0 && index < kMaxWindows) currentWindow = index;
}

std::pair<int, int> CsvApplication::lastMatch() const {
  if (currentWindow < 0 || currentWindow >= kMaxWindows || !windows[currentWindow].isInUse()) return {-1, -1};
  return windows[currentWindow].lastMatch();
}

void CsvApplication::setWorkDir(std::string dir) {
  workDir = dir;
  appPreferences.set("myWorkDir", dir.c_str());
}

void CsvApplication::setGridFont(std::string name) {
  gridFont = name;
  appPreferences.set("gridTextFont", name.c_str());
  Fl::redraw();
}
