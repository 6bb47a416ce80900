// Menu items whose labels show exactly as written. When an item is added the
// toolkit reads "/", "|", "\\", a leading "_" and tab as menu syntax, and
// when it draws one it reads "&" (shortcut underline) and "@" (symbols).
#pragma once

#include <string>
#include <vector>

#include <FL/Enumerations.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Menu_Item.H>

// A choice whose items show their texts literally. It holds its items and
// their labels itself and hands the toolkit the finished array, so filling
// it takes one pass over the texts: adding items one at a time makes the
// toolkit search and copy the menu for each, which for the header names of
// a wide table takes minutes. Fill it through these calls only.
class LiteralChoice : public Fl_Choice {
 public:
  LiteralChoice(int x, int y, int w, int h, const char* label = nullptr);
  LiteralChoice(const LiteralChoice&) = delete;
  LiteralChoice& operator=(const LiteralChoice&) = delete;

  // Appends one item per text, in order, with no shortcut, callback, user
  // data or flags; an empty text gives an item with an empty label. The
  // picked item stays picked.
  void addItems(const std::vector<std::string>& texts);

 private:
  std::vector<char> labelBytes;  // every label, each ended by a NUL
  std::vector<size_t> labelStarts;
  std::vector<Fl_Menu_Item> items;  // one per label and the terminator
};

// The label type of those items: no underline from "&", no symbol from "@".
Fl_Labeltype literalMenuLabelType();
