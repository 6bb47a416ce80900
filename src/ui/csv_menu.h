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
  // Rebuilds the "&Open Recent" submenu from paths (newest first).
  void setRecentFiles(std::vector<std::string> paths);

 private:
  void addFontItems(const std::string& storedFont);
  int recentIndex[20];
};

// The callback of every item: runs the command of the picked item's text.
void menuCB(Fl_Widget* widget, void* data);
