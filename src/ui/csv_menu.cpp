/*
 * Builds a window's menu bar from the static item table, keeps its changing parts up to date and
 * carries out what the user picks. The bar must be built first, because later updates find their
 * items by path and skip those they do not find. Items share one callback, which identifies the
 * pick by its label: first as a command of the table, then as a font name.
 */
#include "ui/csv_menu.h"

#include <cstring>

#include <FL/Fl.H>

#include "text/text_helpers.h"
#include "ui/csv_application.h"
#include "ui/csv_window.h"
#include "ui/menu_items.h"
#include "ui/preferences.h"
#include "ui/themes.h"

namespace {

constexpr const char* kRecentPrefix = "&File/&Open Recent/&";
constexpr const char* kRecentMenu = "&File/&Open Recent";
constexpr const char* kFontMenu = "&View/&Font";

}  // namespace

CsvMenu::CsvMenu() : Fl_Menu_Bar(0, 0, 600, 30) {
  // Each slot holds its own position; the recent-file items get pointers to these slots as user
  // data, so the array must live as long as the items.
  for (int i = 0; i < 20; ++i) recentIndex[i] = i;
}

void CsvMenu::build() {
  const std::string storedTheme = CsvApplication::getPreference(appPreferences, "myTheme", "Bright");
  const std::string storedFont = CsvApplication::getPreference(appPreferences, "gridTextFont", "Menlo");
  box(FL_NO_BOX);
  down_box(FL_NO_BOX);
  textcolor(themeColor(app.themeName(), "toolbar_text"));
  color(themeColor(app.themeName(), "toolbar_bg"));
  for (const MenuItemSpec& item : menuItems()) {
    const bool isSubmenu = (item.flags & FL_SUBMENU) != 0;
    int flags = item.flags;
    // The label carries its shortcut mark, so a stored "Dark" is compared as "&Dark".
    if ((flags & FL_MENU_RADIO) && menuItemText(item.path) == "&" + storedTheme) flags |= FL_MENU_VALUE;
    // Submenu titles and inactive items get no callback.
    const bool hasCommand = !isSubmenu && !(item.flags & FL_MENU_INACTIVE);
    add(item.path, item.shortcut, hasCommand ? menuCB : nullptr, nullptr, flags);
    if (std::strcmp(item.path, kFontMenu) == 0) addFontItems(storedFont);
  }
}

void CsvMenu::addFontItems(const std::string& storedFont) {
  for (const auto& [name, number] : app.fontMap()) {
    // A stored font that is not in the map leaves all the font items unmarked.
    const int flags = FL_MENU_RADIO | (name == storedFont ? FL_MENU_VALUE : 0);
    add((std::string(kFontMenu) + "/" + name).c_str(), 0, menuCB, nullptr, flags);
  }
}

void CsvMenu::setRecentFiles(std::vector<std::string> paths) {
  const int submenu = find_index(kRecentMenu);
  if (submenu < 0) return;
  // Only the entries go; the submenu title stays, so the paths added below still lead to it.
  clear_submenu(submenu);
  if (paths.empty()) {
    add("&File/&Open Recent/&(empty)", 0, nullptr, nullptr, FL_MENU_INACTIVE);
    return;
  }
  for (size_t i = 0; i < paths.size() && i < 20; ++i) {
    // The first nine entries get Ctrl+1 to Ctrl+9: i = 0 gives '1' and i = 8 gives '9'. Later ones
    // have no shortcut.
    const int shortcut = i < 9 ? FL_CTRL + static_cast<int>('1' + i) : 0;
    add((kRecentPrefix + fileNameOf(paths[i])).c_str(), shortcut, menuCB, &recentIndex[i], 0);
  }
}

void CsvApplication::updateMenuFor(int index) {
  if (index < 0 || index >= kMaxWindows || !windows[index].menu()) return;
  CsvMenu* bar = windows[index].menu();
  // This bar becomes currentMenu even if index is not the current window.
  currentMenu = bar;
  int undoSwitch = bar->find_index("&Edit/&Disable Undo ...");
  // The switch is renamed below, so either label may be the one present now.
  if (undoSwitch < 0) undoSwitch = bar->find_index("&Edit/&Enable Undo");
  const int undoItem = bar->find_index("&Edit/&Undo");
  if (undoItem >= 0 && undoSwitch >= 0) {
    const bool off = windows[index].isUndoDisabled();
    bar->replace(undoSwitch, off ? "&Enable Undo" : "&Disable Undo ...");
    if (off) {
      // Only the inactive bit changes; the item's other flags are kept.
      bar->mode(undoItem, bar->mode(undoItem) | FL_MENU_INACTIVE);
    } else {
      bar->mode(undoItem, bar->mode(undoItem) & ~FL_MENU_INACTIVE);
    }
  }
  bar->setRecentFiles(recentFiles);
  bar->hide();
  Fl::redraw();
  bar->show();
  Fl::redraw();
}

void menuCB(Fl_Widget* widget, void*) {
  Fl_Menu_* bar = static_cast<Fl_Menu_*>(widget);
  const Fl_Menu_Item* picked = bar->mvalue();
  if (!picked || !picked->label()) return;
  const std::string text = picked->label();
  if (const MenuItemSpec* item = findMenuItem(text)) {
    if (item->command) item->command();
    return;
  }
  char path[256] = "";
  if (bar->item_pathname(path, sizeof path, picked) != 0) path[0] = '\0';
  if (std::strlen(path) > 19 && std::strncmp(path, kRecentPrefix, std::strlen(kRecentPrefix)) == 0) {
    return;  // opening recent files is not built yet
  }
  // Font items are added under their plain names, so the label can be compared with the map's key
  // directly.
  for (const auto& [name, number] : app.fontMap()) {
    if (text == name) app.setGridFont(name);
  }
}
