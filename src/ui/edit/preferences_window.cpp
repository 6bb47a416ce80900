#include "ui/edit/preferences_window.h"

#include <FL/Fl_Check_Button.H>

#include <memory>

#include "ui/app/csv_application.h"
#include "ui/app/preferences.h"
#include "ui/app/themes.h"
#include "ui/widgets/modal_loop.h"
#include "ui/widgets/widgets.h"

void showPreferencesWindow(Fl_Widget*, void*) {
  const std::string theme = app.themeName();
  auto window = std::make_unique<My_Fl_Small_Window>(500, 150, "Quillset Preferences");
  window->color(themeColor(theme, "win_bg"));
  auto* consent = new Fl_Check_Button(30, 30, 260, 25, " Regularly check for updates");
  consent->labelcolor(themeColor(theme, "win_text"));
  consent->clear_visible_focus();
  consent->value(app.updatesAllowed ? 1 : 0);
  consent->callback(updateCheckAllowedCB, nullptr);
  window->end();
  // The window's own callback is the toolkit's, which hides it: the close
  // box and Enter both end the window without a further change.
  runModalWindow(*window);
}

void updateCheckAllowedCB(Fl_Widget* checkButton, void*) {
  const bool allowed = static_cast<Fl_Check_Button*>(checkButton)->value() != 0;
  app.setUpdateCheckAllowed(allowed);
  appPreferences.set("updateCheckAllowed", allowed ? "yes" : "no");
  appPreferences.flush();
}
