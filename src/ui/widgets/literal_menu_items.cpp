#include "ui/widgets/literal_menu_items.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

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

LiteralChoice::LiteralChoice(int x, int y, int w, int h, const char* label) : Fl_Choice(x, y, w, h, label) {}

void LiteralChoice::addItems(const std::vector<std::string>& texts) {
  size_t bytes = labelBytes.size();
  for (const std::string& text : texts) bytes += text.size() + 1;
  labelBytes.reserve(bytes);
  labelStarts.reserve(labelStarts.size() + texts.size());
  for (const std::string& text : texts) {
    labelStarts.push_back(labelBytes.size());
    // Up to a NUL, as the toolkit would read the text.
    labelBytes.insert(labelBytes.end(), text.c_str(), text.c_str() + std::char_traits<char>::length(text.c_str()));
    labelBytes.push_back('\0');
  }
  // The labels may have moved: every item points into them anew.
  Fl_Menu_Item item{};
  item.labeltype_ = literalMenuLabelType();
  items.assign(labelStarts.size() + 1, Fl_Menu_Item{});
  for (size_t i = 0; i < labelStarts.size(); ++i) {
    items[i] = item;
    items[i].text = labelBytes.data() + labelStarts[i];
  }
  const int picked = value();
  // The array stays ours: the toolkit neither copies nor frees it.
  menu(labelStarts.empty() ? nullptr : items.data());
  if (picked >= 0) value(picked);
}
