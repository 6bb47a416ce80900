#include "ui/document/menu_items.h"

#include <cstring>

#include <FL/Enumerations.H>
#include <FL/Fl_Menu_Item.H>

#include "ui/app/csv_application.h"
#include "ui/data/consistency_check.h"
#include "ui/data/flag_commands.h"
#include "ui/edit/cell_edit_window.h"
#include "ui/edit/preferences_window.h"
#include "ui/edit/row_column_commands.h"
#include "ui/edit/undo_history.h"
#include "ui/file/csv_info_window.h"
#include "ui/file/csv_type_dialog.h"
#include "ui/file/file_saving.h"
#include "ui/help/about_window.h"
#include "ui/help/update_check.h"
#include "ui/view/column_arrangement.h"
#include "ui/view/flagged_row_jumps.h"
#include "ui/view/font_size.h"
#include "ui/view/header_row_switch.h"

namespace {

void newWindowCommand() { app.newWindow(); }
void closeWindowCommand() { app.closeWindow(-1); }
// The theme name is passed without the "&" of the menu label, so relabelling an item in the table
// leaves the name given to setTheme as it was.
void brightThemeCommand() { app.setTheme("Bright"); }
void darkThemeCommand() { app.setTheme("Dark"); }
void solarizedBrightThemeCommand() { app.setTheme("Solarized Bright"); }
void solarizedDarkThemeCommand() { app.setTheme("Solarized Dark"); }

constexpr int kDivider = FL_MENU_DIVIDER;
// FLTK groups neighbouring radio items, and a divider ends a group: the four theme rows must stay
// adjacent, with no divider between them, for one choice to clear the others.
constexpr int kRadio = FL_MENU_RADIO;

// Row order is menu order. Lambdas without captures convert to MenuCommand; they supply fixed
// arguments or wrap toolkit-style callbacks, which get null for both widget and data and so must
// not rely on either when started from here. Shortcuts add modifier bits to a key, as in FL_CTRL +
// FL_SHIFT + 's'. The null commands belong to the two submenu titles and the inactive "(empty)"
// row.
const std::vector<MenuItemSpec> kMenuItems = {
    {"&File/&New", FL_CTRL + 'n', kDivider, newWindowCommand},
    {"&File/&Open ...", FL_CTRL + 'o', 0, [] { app.openFileDialog(false, false); }},
    {"&File/&Open with format ...", FL_CTRL + FL_SHIFT + 'o', 0, [] { app.openFileDialog(true, false); }},
    {"&File/&Reopen ...", FL_ALT + FL_SHIFT + 'o', 0, [] { app.openFileDialog(true, true); }},
    {"&File/&Open Recent", 0, FL_SUBMENU | kDivider, nullptr},
    {"&File/&Open Recent/&(empty)", 0, FL_MENU_INACTIVE, nullptr},
    {"&File/&Close", FL_CTRL + 'w', kDivider, closeWindowCommand},
    {"&File/&Save", FL_CTRL + 's', 0, [] { saveCB(nullptr, nullptr); }},
    {"&File/&Save As ...", FL_CTRL + FL_SHIFT + 's', kDivider, [] { saveAsCB(nullptr, nullptr); }},
    {"&File/&Split CSV ...", 0, kDivider, [] { splitCsvCB(nullptr, nullptr); }},
    {"&File/&Export JSON ...", 0, kDivider, [] { exportJsonCB(nullptr, nullptr); }},
    {"&File/&Set CSV Properties ...", 0, 0, [] { setCsvPropertiesCB(nullptr, nullptr); }},
    {"&File/&Info", FL_CTRL + 'i', kDivider, [] { infoCB(nullptr, nullptr); }},
    {"&File/&Quit", 0, kDivider, [] { app.quit(); }},
    {"&Edit/&Undo", FL_CTRL + 'z', kDivider, [] { undoCB(nullptr, nullptr); }},
    {"&Edit/&Copy", FL_CTRL + 'c', 0, [] { app.copySelection(); }},
    {"&Edit/&Paste", FL_CTRL + 'v', 0, [] { app.paste(false, false); }},
    {"&Edit/&Paste with format ...", FL_CTRL + FL_SHIFT + 'v', 0, [] { app.paste(true, false); }},
    {"&Edit/&Paste into Selection", FL_ALT + 'v', kDivider, [] { app.paste(true, true); }},
    {"&Edit/&Edit cell ...", FL_F + 2, kDivider, [] { editCellCB(nullptr, nullptr); }},
    {"&Edit/&Move Column(s) Left", FL_CTRL + FL_ALT + 'k', 0, [] { moveColumns(false); }},
    {"&Edit/&Move Column(s) Right", FL_CTRL + FL_ALT + 'l', kDivider, [] { moveColumns(true); }},
    {"&Edit/&Insert Row Above", 0, 0, [] { addRow(true); }},
    {"&Edit/&Insert Row Below", 0, 0, [] { addRow(false); }},
    {"&Edit/&Insert Column Left", 0, 0, [] { addColumn(true); }},
    {"&Edit/&Insert Column Right", 0, kDivider, [] { addColumn(false); }},
    {"&Edit/&Delete Row(s)", 0, 0, deleteRows},
    {"&Edit/&Delete Column(s)", 0, kDivider, deleteColumns},
    {"&Edit/&Split Column ...", 0, 0, [] { app.splitColumnDialog(); }},
    {"&Edit/&Merge Columns ...", 0, kDivider, [] { app.mergeColumns(); }},
    {"&Edit/&Disable Undo ...", 0, kDivider, [] { disableUndoCB(nullptr, nullptr); }},
    {"&Edit/&Preferences...", 0, kDivider, [] { showPreferencesWindow(nullptr, nullptr); }},
    {"&Data/&Find ...", FL_CTRL + 'f', kDivider, [] { app.showFindWindow(); }},
    {"&Data/&Sort ...", FL_ALT + 's', kDivider, [] { app.sortDialog(0); }},
    {"&Data/&Flag Selected Row(s) ...", 0, 0, flagSelectedRows},
    {"&Data/&Unflag Row(s) ...", 0, 0, unflagRows},
    {"&Data/&Invert Flagged Row(s)", 0, kDivider, invertFlags},
    {"&Data/&Delete Flagged Row(s) ...", 0, kDivider, deleteFlaggedRows},
    {"&Data/&Export Flagged Row(s) ...", 0, kDivider, [] { exportFlaggedRowsCB(nullptr, nullptr); }},
    {"&Data/&Check Data Consistency ...", FL_ALT + 'c', 0, checkDataConsistency},
    {"&Macro/&Execute Macro ...", FL_CTRL + 'e', 0, [] { app.showMacroWindow(); }},
    {"&View/&Switch Header Row", FL_CTRL + FL_SHIFT + 'h', kDivider, [] { switchHeaderRowCB(nullptr, nullptr); }},
    {"&View/&Arrange Columns", FL_CTRL + FL_SHIFT + 'c', kDivider, [] { arrangeColumnsCB(nullptr, nullptr); }},
    {"&View/&Jump to Cell ...", FL_CTRL + 'l', 0, [] { app.jumpToCell(); }},
    {"&View/&Jump to Previous Flagged Row ...", FL_CTRL + FL_SHIFT + 'j', 0, [] { jumpToFlaggedRow(false); }},
    {"&View/&Jump to Next Flagged Row ...", FL_CTRL + 'j', kDivider, [] { jumpToFlaggedRow(true); }},
    {"&View/&Font", 0, FL_SUBMENU | kDivider, nullptr},
    {"&View/&Default Font Size", FL_CTRL + '0', 0, [] { changeFontSize(0); }},
    {"&View/&Bigger Font", FL_CTRL + '+', 0, [] { changeFontSize(1); }},
    {"&View/&Smaller Font", FL_CTRL + '-', kDivider, [] { changeFontSize(-1); }},
    {"&View/&Themes/&Bright", 0, kRadio, brightThemeCommand},
    {"&View/&Themes/&Dark", 0, kRadio, darkThemeCommand},
    {"&View/&Themes/&Solarized Bright", 0, kRadio, solarizedBrightThemeCommand},
    {"&View/&Themes/&Solarized Dark", 0, kRadio, solarizedDarkThemeCommand},
    {"&Help/&About ...", 0, kDivider, [] { aboutCB(nullptr, nullptr); }},
    {"&Help/&Check for Updates", 0, kDivider, [] { checkForUpdatesCB(nullptr, nullptr); }},
};

}  // namespace

// The table is filled during static initialization, so initializers of globals in other source
// files must not count on it being ready.
const std::vector<MenuItemSpec>& menuItems() { return kMenuItems; }

// Cuts at the last slash, so "&View/&Themes/&Dark" gives "&Dark" with its "&" kept. The path must
// not be null, and a label holding a slash of its own would be cut inside the label.
std::string menuItemText(const char* path) {
  const char* slash = std::strrchr(path, '/');
  // A path without a slash is already the item's own text and is returned whole.
  return slash ? slash + 1 : path;
}

// Linear search in which the first match wins, so two items with the same last component under
// different menus could not be told apart. The "&" and any trailing " ..." must be part of text.
const MenuItemSpec* findMenuItem(const std::string& text) {
  for (const MenuItemSpec& item : kMenuItems) {
    // Tested as a bit because titles also carry the divider flag. Inactive rows are not skipped:
    // "&(empty)" is found and has a null command, so callers check command before calling it.
    if (item.flags & FL_SUBMENU) continue;
    if (menuItemText(item.path) == text) return &item;
  }
  return nullptr;
}
