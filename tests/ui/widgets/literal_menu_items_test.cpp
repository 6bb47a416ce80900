// gtest first: toolkit headers pull in X11 macros (None, Bool).
#include <gtest/gtest.h>

#include "ui/widgets/literal_menu_items.h"

#include <FL/Fl.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <string>
#include <vector>

namespace {

// Fl_Menu_::size() counts the terminating null item, so i + 1 < size() stops just before it, and a
// menu of size 0 gives an empty list. A null label is replaced because a std::string must not be
// built from a null pointer.
std::vector<std::string> itemLabels(const Fl_Menu_& menu) {
  std::vector<std::string> labels;
  for (int i = 0; i + 1 < menu.size(); ++i) {
    const char* label = menu.menu()[i].label();
    labels.push_back(label != nullptr ? label : "<null>");
  }
  return labels;
}

}  // namespace

TEST(LiteralMenuItems, EveryTextBecomesOneItemAsWritten) {
  struct Case {
    const char* name;
    std::vector<std::string> texts;
  };
  // Fl_Menu_::add() would read many of these texts as syntax: a slash opens a submenu, a leading
  // underscore sets a divider, a backslash escapes the next character, and a label already present
  // reuses its item.
  const std::vector<Case> cases = {
      {"delimiter items", {"Comma ,", "Semicolon ;", "Tab", "Pipe |", "Colon :", "Asterisk *"}},
      {"escape items", {"\" Quote", "\\ Backslash"}},
      {"slash would make a submenu", {"a/b", "/lead", "trail/"}},
      {"leading underscore would make a divider", {"_x", "__"}},
      {"tab would start a shortcut", {"name\t^a"}},
      {"repeated texts stay separate items", {"Same", "Same", "Same"}},
      {"the placeholder text itself", {"item", "item", "item0"}},
      {"empty text", {""}},
      {"ampersand and at sign", {"R&D", "@->", "&&"}},
  };
  for (const Case& c : cases) {
    LiteralChoice choice(0, 0, 100, 25);
    choice.addItems(c.texts);
    EXPECT_EQ(itemLabels(choice), c.texts) << c.name;
    for (int i = 0; i + 1 < choice.size(); ++i) {
      // Submenus and dividers are flag bits, so flags of 0 show that no character of the text was
      // taken as syntax even where the label looks right.
      EXPECT_EQ(choice.menu()[i].flags, 0) << c.name << " item " << i;
      EXPECT_EQ(choice.menu()[i].labeltype(), literalMenuLabelType()) << c.name << " item " << i;
    }
  }
}

TEST(LiteralMenuItems, AddsAfterItemsAlreadyThere) {
  LiteralChoice choice(0, 0, 100, 25);
  choice.addItems({"first", "item"});
  choice.addItems({"item", "last"});
  EXPECT_EQ(itemLabels(choice), (std::vector<std::string>{"first", "item", "item", "last"}));
}

// Guards against labels left pointing at text that moved when later items
// were added, and against an append changing the picked item.
TEST(LiteralMenuItems, EarlierItemsAndThePickSurviveManyAppends) {
  LiteralChoice choice(0, 0, 100, 25);
  std::vector<std::string> expected;
  for (int i = 0; i < 2000; ++i) {
    expected.push_back("column " + std::to_string(i));
    // One item per call makes the menu grow 2000 times, which gives earlier labels many chances to
    // move.
    choice.addItems({expected.back()});
    // At i == 3 four items exist, so index 2 is a valid pick, and 1996 more appends follow it.
    if (i == 3) choice.value(2);
  }
  EXPECT_EQ(itemLabels(choice), expected);
  EXPECT_EQ(choice.value(), 2);
  EXPECT_STREQ(choice.text(), "column 2");
}

TEST(LiteralMenuItems, NoTextsGiveNoItemAndNoPick) {
  LiteralChoice choice(0, 0, 100, 25);
  choice.addItems({});
  // With nothing picked, value() is -1 and mvalue() is null, so neither may be used to reach an
  // item without a check.
  EXPECT_EQ(choice.value(), -1);
  EXPECT_EQ(choice.mvalue(), nullptr);
}

// Guards against "&" vanishing (read as a shortcut mark) or "@" drawing a
// symbol: the menu must measure the item as its whole text.
TEST(LiteralMenuItems, MeasuredAsTheWholeText) {
  Fl_Window window(200, 100);
  LiteralChoice choice(10, 10, 150, 25);
  window.end();
  window.show();
  Fl::check();
  const std::vector<std::string> texts = {"R&D", "@->", "Pipe |", "\\ Backslash"};
  choice.addItems(texts);
  for (size_t i = 0; i < texts.size(); ++i) {
    const Fl_Menu_Item& item = choice.menu()[i];
    // fl_width() measures in the font that was set last, and measuring an item can change it, so
    // the menu's font is selected again on each pass.
    fl_font(choice.textfont(), choice.textsize());
    // Adding 0.5 before the cast rounds to the nearest pixel; the tolerance of 1 below allows for
    // a different rounding inside measure().
    const int expected = static_cast<int>(fl_width(texts[i].c_str()) + 0.5);
    int h = 0;
    EXPECT_NEAR(item.measure(&h, &choice), expected, 1) << texts[i];
  }
  window.hide();
  Fl::check();
}
