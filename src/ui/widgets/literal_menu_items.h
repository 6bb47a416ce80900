// Menu items whose labels show exactly as written. When an item is added the
// toolkit reads "/", "|", "\\", a leading "_" and tab as menu syntax, and
// when it draws one it reads "&" (shortcut underline) and "@" (symbols).
#pragma once

#include <string>
#include <vector>

#include <FL/Enumerations.H>

class Fl_Menu_;

// Appends one item per text to menu (a choice, a menu bar), in order, with no
// shortcut, callback, user data or flags. Each item's label is a private copy
// of its text and is drawn and measured as written; an empty text gives an
// item with an empty label.
void addLiteralItems(Fl_Menu_* menu, const std::vector<std::string>& texts);

// The label type of those items: no underline from "&", no symbol from "@".
Fl_Labeltype literalMenuLabelType();
