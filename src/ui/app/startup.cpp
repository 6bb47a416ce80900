#include "ui/app/startup.h"

#include <FL/Fl.H>
#include <FL/platform.H>

#include "text/platform.h"
#include "ui/app/csv_application.h"
#include "ui/app/model_bridge.h"
#include "ui/app/preference_file_check.h"
#include "ui/app/preferences.h"

void startUp() {
  const std::string defaultWorkDir = homeDirectory();
  app.setWorkDir(CsvApplication::getPreference(appPreferences, "myWorkDir", defaultWorkDir));
  app.setTheme(CsvApplication::getPreference(appPreferences, "myTheme", "Bright"));
  app.setGridFont(CsvApplication::getPreference(appPreferences, "gridTextFont", "Menlo"));
  installModelHooks();
  fl_open_callback(droppedFileCB);
  app.newWindow();
  tellPreferenceFileNotices();
  if (CsvApplication::getPreference(appPreferences, "showedOnboarding", "no") == "no") {
    appPreferences.set("showedOnboarding", "MY_VERSION");
  }
  app.setUpdateCheckAllowed(CsvApplication::getPreference(appPreferences, "updateCheckAllowed", "no") == "yes");
  // Before the event loop: the first window shows, but reacts only once the check is done.
  app.checkForUpdates(false);
  app.setTheme(app.themeName());
}

int runProgram() {
  startUp();
  const int exitCode = Fl::run();
  // The loop also ends when the user closed the last window, not only
  // through Quit: the recent files are kept either way.
  app.storeRecentFiles();
  return exitCode;
}
