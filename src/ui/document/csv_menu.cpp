#include "ui/document/csv_menu.h"

#include <cstring>

#include <FL/Fl.H>

#include "text/text_helpers.h"
#include "ui/app/csv_application.h"
#include "ui/app/preferences.h"
#include "ui/app/themes.h"
#include "ui/document/csv_window.h"
#include "ui/document/document_command.h"
#include "ui/document/menu_items.h"
#include "ui/edit/undo_history.h"
#include "ui/widgets/widgets.h"

namespace {

constexpr const char* kRecentMenu = "&File/&Open Recent";
constexpr const char* kFontMenu = "&View/&Font";
constexpr const char* kEnableUndoText = "&Enable Undo";

bool menuRefreshRunning = false;

// "&" and the file name, its own "&" doubled so that it shows as written.
std::string recentFileLabel(const std::string& path) {
  std::string label = "&";
  for (char c : fileNameOf(path)) {
    label += c;
    if (c == '&') label += '&';
  }
  return label;
}

}  // namespace

CsvMenu::CsvMenu() : Fl_Menu_Bar(0, 0, 600, 30) {
  // The address of a slot identifies an item of this bar and its value is the position, so the
  // array has to live as long as the items do.
  for (int i = 0; i < kRecentItemSlots; ++i) recentIndex[i] = i;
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
    // Table labels start with "&", so a stored "Bright" is compared as "&Bright"; only radio items
    // can receive the mark.
    if ((flags & FL_MENU_RADIO) && menuItemText(item.path) == "&" + storedTheme) flags |= FL_MENU_VALUE;
    const bool hasCommand = !isSubmenu && !(item.flags & FL_MENU_INACTIVE);
    add(item.path, item.shortcut, hasCommand ? menuCB : nullptr, nullptr, flags);
    // The fonts go in as soon as their parent entry exists, before the next table item is added.
    if (std::strcmp(item.path, kFontMenu) == 0) addFontItems(storedFont);
  }
}

void CsvMenu::addFontItems(const std::string& storedFont) {
  for (const auto& [name, number] : app.fontMap()) {
    const int flags = FL_MENU_RADIO | (name == storedFont ? FL_MENU_VALUE : 0);
    add((std::string(kFontMenu) + "/" + name).c_str(), 0, menuCB, nullptr, flags);
  }
}

void CsvMenu::setRecentFiles(std::vector<std::string> paths) {
  // Rebuilding moves items, and a menu's items can move under a pick held
  // meanwhile (the toolkit shares one growing array among the bars).
  if (paths == shownRecentFiles) return;
  const int submenu = find_index(kRecentMenu);
  if (submenu < 0) return;
  shownRecentFiles = paths;
  clear_submenu(submenu);
  if (paths.empty()) {
    add("&File/&Open Recent/&(empty)", 0, nullptr, nullptr, FL_MENU_INACTIVE);
    return;
  }
  for (size_t i = 0; i < paths.size() && i < static_cast<size_t>(kRecentItemSlots); ++i) {
    const int shortcut = i < 9 ? FL_CTRL + static_cast<int>('1' + i) : 0;
    // add() reads menu syntax in a label and merges items of equal labels:
    // add under a unique placeholder, then set the label itself.
    const std::string placeholder = std::string(kRecentMenu) + "/recent item " + std::to_string(i);
    const int index = add(placeholder.c_str(), shortcut, menuCB, &recentIndex[i], 0);
    replace(index, recentFileLabel(paths[i]).c_str());
    const_cast<Fl_Menu_Item&>(menu()[index]).labeltype(plainLabelType());
  }
}

// Only addresses are compared and data is never dereferenced, so null or a pointer from another
// bar simply gives -1.
int CsvMenu::recentPosition(const void* data) const {
  for (int i = 0; i < kRecentItemSlots; ++i) {
    if (data == &recentIndex[i]) return recentIndex[i];
  }
  return -1;
}

bool refreshingMenus() { return menuRefreshRunning; }

void CsvApplication::updateMenuFor(int index) {
  if (menuRefreshRunning || index < 0 || index >= kMaxWindows || !windows[index].menu()) return;
  menuRefreshRunning = true;
  CsvMenu* bar = windows[index].menu();
  currentMenu = bar;
  int undoSwitch = bar->find_index("&Edit/&Disable Undo ...");
  if (undoSwitch < 0) undoSwitch = bar->find_index("&Edit/&Enable Undo");
  const int undoItem = bar->find_index("&Edit/&Undo");
  if (undoItem >= 0 && undoSwitch >= 0) {
    const bool off = windows[index].isUndoDisabled();
    bar->replace(undoSwitch, off ? "&Enable Undo" : "&Disable Undo ...");
    if (off) {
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
  menuRefreshRunning = false;
}

void menuCB(Fl_Widget* widget, void* data) {
  Fl_Menu_* bar = static_cast<Fl_Menu_*>(widget);
  const CsvMenu* menuBar = dynamic_cast<const CsvMenu*>(bar);
  const int position = menuBar ? menuBar->recentPosition(data) : -1;
  const Fl_Menu_Item* picked = bar->mvalue();
  const std::string text = picked && picked->label() ? picked->label() : "";
  // Every command finds the text of an editor still open in the table (the
  // item was read first: this runs an event pass).
  finishCurrentInlineEdit();
  // A recent file goes by its position, whatever its name: a file called
  // "Quit" opens, and two files of one name in two folders stay apart.
  if (position >= 0) {
    app.openRecentFile(position);
    return;
  }
  if (text.empty()) return;
  if (text == kEnableUndoText) {
    enableUndoCB(widget, nullptr);
    return;
  }
  if (const MenuItemSpec* item = findMenuItem(text)) {
    if (item->command) item->command();
    return;
  }
  for (const auto& [name, number] : app.fontMap()) {
    if (text == name) app.setGridFont(name);
  }
}
