// The one static table of menu items: it builds every document window's menu
// bar and serves the dispatch by label.
#pragma once

#include <string>
#include <vector>

// A command of the menu; it acts on the current window.
using MenuCommand = void (*)();

struct MenuItemSpec {
  const char* path;     // "&File/&Save As ..."; "/" separates the levels
  int shortcut;         // toolkit shortcut value, 0 for none
  int flags;            // toolkit menu flags (divider, submenu, radio, inactive)
  MenuCommand command;  // null: the command is not built yet and the item does nothing
};

// Fixed items in menu order. "&View/&Font" is the title after which the font
// items are added; the theme items follow the font-size items.
const std::vector<MenuItemSpec>& menuItems();

// The last path component of an item ("&Save As ..." of "&File/&Save As ...").
std::string menuItemText(const char* path);

// The fixed item (not a submenu title) whose own text equals text byte for
// byte; null when none.
const MenuItemSpec* findMenuItem(const std::string& text);
