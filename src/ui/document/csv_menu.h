// The menu bar of a document window, built from the static menu table.
#pragma once

#include <string>
#include <vector>

#include <FL/Fl_Menu_Bar.H>

class CsvMenu : public Fl_Menu_Bar {
 public:
  // At (0, 0), 600 x 30, unlabelled, in the current group.
  CsvMenu();
  ~CsvMenu() override = default;

  // Adds every item of the table, the font items and the theme items; the
  // stored font and theme carry the radio marks. Called once per bar.
  void build();
  // Rebuilds the "&Open Recent" submenu from paths (newest first): one item
  // per path, labelled with its file name as written (no menu syntax, no
  // symbols; "&" shows as "&"), Ctrl+1 to Ctrl+9, user data a pointer into
  // recentIndex. With no paths the inactive "&(empty)" item stands there.
  // The list shown already changes nothing: every item keeps its place, so
  // an item that a menu being picked holds stays the item picked.
  void setRecentFiles(std::vector<std::string> paths);
  // The recent-file position that data (an item's user data) stands for on
  // this bar; -1 when data is not one of its recent-file items.
  int recentPosition(const void* data) const;

 private:
  void addFontItems(const std::string& storedFont);
  // Recent-file items that can be told apart by their user data.
  static constexpr int kRecentItemSlots = 20;
  int recentIndex[kRecentItemSlots];
  std::vector<std::string> shownRecentFiles;  // what the submenu shows; empty: "&(empty)"
};

// True while CsvApplication::updateMenuFor runs. Showing the bar again hands
// the focus back to the window holding it, and that focus event is no window
// becoming current: the refresh must not run again inside itself.
bool refreshingMenus();

// The callback of every item: runs the command of the picked item's text.
void menuCB(Fl_Widget* widget, void* data);
