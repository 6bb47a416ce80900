#include "ui/widgets/literal_menu_items.h"

#include <FL/Fl.H>
#include <FL/Fl_Menu_.H>
#include <FL/fl_draw.H>

#include <string>
#include <unordered_set>

namespace {

// Menus set this while they draw or measure an item; "&" stays text here.
class NoShortcutMarks {
 public:
  NoShortcutMarks() : saved(fl_draw_shortcut) { fl_draw_shortcut = 0; }
  ~NoShortcutMarks() { fl_draw_shortcut = saved; }
  NoShortcutMarks(const NoShortcutMarks&) = delete;
  NoShortcutMarks& operator=(const NoShortcutMarks&) = delete;

 private:
  char saved;
};

void drawLiteralLabel(const Fl_Label* label, int x, int y, int w, int h, Fl_Align align) {
  NoShortcutMarks noMarks;
  fl_font(label->font, label->size);
  fl_color(label->color);
  fl_draw(label->value, x, y, w, h, align, label->image, 0);
}

void measureLiteralLabel(const Fl_Label* label, int& w, int& h) {
  NoShortcutMarks noMarks;
  fl_font(label->font, label->size);
  w = 0;  // 0: no wrapping
  fl_measure(label->value, w, h, 0);
}

// add() modifies an existing item of the same label instead of adding one,
// so the placeholder must match no item in the menu, neither one there
// before nor one of the texts added after it. One placeholder serves the
// whole call: looking anew for every item made wide tables' choices cost
// the cube of their columns.
std::string freshPlaceholder(const Fl_Menu_* menu, const std::vector<std::string>& texts) {
  std::unordered_set<std::string> taken(texts.begin(), texts.end());
  const int size = menu->size();
  for (int i = 0; i < size; ++i) {
    if (const char* label = menu->menu()[i].label()) taken.insert(label);
  }
  std::string placeholder = "item";
  for (int n = 0; taken.count(placeholder) != 0; ++n) placeholder = "item" + std::to_string(n);
  return placeholder;
}

}  // namespace

Fl_Labeltype literalMenuLabelType() {
  // The slot after the one plainLabelType registers.
  static const Fl_Labeltype type = [] {
    const auto slot = static_cast<Fl_Labeltype>(FL_FREE_LABELTYPE + 1);
    Fl::set_labeltype(slot, drawLiteralLabel, measureLiteralLabel);
    return slot;
  }();
  return type;
}

void addLiteralItems(Fl_Menu_* menu, const std::vector<std::string>& texts) {
  const std::string placeholder = freshPlaceholder(menu, texts);
  for (const std::string& text : texts) {
    const int index = menu->add(placeholder.c_str(), 0, nullptr, nullptr, 0);
    // replace() stores a copy of the text without reading any syntax in it.
    menu->replace(index, text.c_str());
    const_cast<Fl_Menu_Item&>(menu->menu()[index]).labeltype(literalMenuLabelType());
  }
}
