/*
 * Checks the colour table behind themes() and themeColor(), first its shape and single entries,
 * then whether the colours can be told apart on screen. The readability tests fetch colours by
 * theme and key and measure them with contrast(), defined here, or with colourDifference() from
 * the support code. colourDifference() is itself checked against known values, because the
 * selection test rests on it. A misspelt key does not fail by itself: themeColor() answers it with
 * kMissingThemeColor.
 */
#include "ui/app/themes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "ui/support/colour_difference.h"

namespace {

const std::vector<std::string> kThemeNames = {"Bright", "Dark", "Solarized Bright", "Solarized Dark"};

// at() throws for a theme that is not in the table, so a missing theme ends the test with an
// exception and not with an empty key set.
std::set<std::string> keysOf(const std::string& theme) {
  std::set<std::string> keys;
  for (const auto& entry : themes().at(theme)) keys.insert(entry.first);
  return keys;
}

}  // namespace

TEST(Themes, TableHoldsFourThemesWithTheSame31Keys) {
  std::vector<std::string> names;
  for (const auto& entry : themes()) names.push_back(entry.first);
  // The comparison includes the order in which themes() is iterated, not just the set of names.
  EXPECT_EQ(names, (std::vector<std::string>{"Bright", "Dark", "Solarized Bright", "Solarized Dark"}));
  const std::set<std::string> brightKeys = keysOf("Bright");
  EXPECT_EQ(brightKeys.size(), 31u);
  // Comparing whole key sets catches a key that is misspelt in one theme, which a count of 31
  // alone would let through.
  for (const std::string& theme : kThemeNames) EXPECT_EQ(keysOf(theme), brightKeys) << theme;
}

TEST(Themes, LooksUpStoredColoursAndWidths) {
  struct Case {
    const char* theme;
    const char* key;
    Fl_Color expected;
  };
  // Colours are 0xRRGGBB00, so 0xb8676700 is red b8, green 67, blue 67. Border widths sit in the
  // same table as plain small numbers. The spelling "hightlight_" in the colour keys is the one
  // the table uses.
  const std::vector<Case> cases = {
      {"Dark", "cell_flagged_bg", 0xb8676700},
      {"Bright", "highlight_button_border_width", 2},
      {"Dark", "highlight_button_border_width", 1},
      {"Solarized Dark", "button_border_width", 1},
      {"Bright", "win_bg", 0xf0f0f000},
      {"Bright", "hightlight_button_border", 0x0078d700},
      {"Dark", "hightlight_button_bg", 0x195fd900},
      {"Solarized Bright", "cell_text", 0x657b8300},
      {"Solarized Bright", "deletion_bg", 0xd3368200},
      {"Solarized Dark", "win_bg", 0x002b3600},
      {"Solarized Dark", "selection_flagged_bg", 0xea83b600},
      {"Solarized Dark", "cell_ellipsis", 0xdc322f00},
      {"Bright", "header_row_text", 0x59575300},
      {"Dark", "header_button_on", 0xf3833700},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(themeColor(c.theme, c.key), c.expected) << c.theme << " / " << c.key;
  }
}

// Lookup never trims, folds case or matches a prefix. A width key that is not found also yields
// the grey, which read as a number is 1717986816 and not 0.
TEST(Themes, UnknownThemeOrKeyGivesGrey) {
  struct Case {
    const char* name;
    const char* theme;
    const char* key;
  };
  const std::vector<Case> cases = {
      {"theme names are case-sensitive", "bright", "win_bg"},
      {"unknown theme", "Solarized", "win_bg"},
      {"empty theme", "", "win_bg"},
      {"colour keys of the highlighted button keep their spelling", "Bright", "highlight_button_bg"},
      {"the width key is spelled highlight_", "Bright", "hightlight_button_border_width"},
      {"keys are exact", "Dark", "win_bg "},
      {"empty key", "Dark", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(themeColor(c.theme, c.key), kMissingThemeColor) << c.name;
  }
  EXPECT_EQ(kMissingThemeColor, 0x66666600u);
}

namespace {

// Relative luminance and contrast ratio of two colours, as WCAG 2 defines them.
double luminance(Fl_Color color) {
  // Undoes the sRGB gamma for one channel. The linear branch covers the values 0 to 10, since
  // 10/255 is 0.0392 and 11/255 is 0.0431.
  auto channel = [](unsigned value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  // The lowest byte of an Fl_Color is no part of the RGB value and is left out. The three weights
  // add up to 1, so white has luminance 1 and black 0.
  return 0.2126 * channel((color >> 24) & 0xFF) + 0.7152 * channel((color >> 16) & 0xFF) +
         0.0722 * channel((color >> 8) & 0xFF);
}

// Symmetric in its arguments: the lighter colour always goes on top. Black and white give 1.05 /
// 0.05 = 21, two equal colours give 1.
double contrast(Fl_Color a, Fl_Color b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

TEST(Themes, MarkedCellsReadAtLeastAsWellAsOrdinaryText) {
  // Guards against a selected cell drawn grey on light grey in Bright and
  // Dark, and flagged or previewed cells whose text hardly showed.
  const std::vector<std::pair<const char*, const char*>> pairs = {
      {"selection_text", "selection_bg"},
      {"selection_flagged_text", "selection_flagged_bg"},
      {"cell_flagged_text", "cell_flagged_bg"},
      {"deletion_text", "deletion_bg"},
  };
  for (const std::string& theme : kThemeNames) {
    for (const auto& [text, background] : pairs) {
      // 4.5 is the WCAG AA minimum for normal text; the pairs are not measured against cell_text.
      // White on 0x808080 reaches only about 3.9 and would fail. If both keys of a pair were
      // missing, grey on grey would give 1 and fail too.
      EXPECT_GE(contrast(themeColor(theme, text), themeColor(theme, background)), 4.5)
          << theme << ": " << text << " on " << background;
    }
  }
}

TEST(Themes, ColourDifferenceMatchesKnownValues) {
  struct Case {
    const char* name;
    Fl_Color first, second;
    double expected;
  };
  const std::vector<Case> cases = {
      {"black and white", 0x00000000, 0xffffff00, 100.0},
      {"a colour and itself", 0x586e7500, 0x586e7500, 0.0},
      {"white and pure red", 0xffffff00, 0xff000000, 114.6},
      {"mid grey and black", 0x80808000, 0x00000000, 53.6},
  };
  for (const Case& c : cases) {
    // The values are distances in CIE L*a*b*. Mid grey has lightness 53.6 and black 0, neither has
    // any hue, so their distance is 53.6. Red against white exceeds 100 because the hue axes add
    // to the lightness.
    EXPECT_NEAR(colourDifference(c.first, c.second), c.expected, 0.1) << c.name;
  }
}

TEST(Themes, TheSelectionStandsOutFromEveryOtherCellBackground) {
  // Guards against a selected cell that can hardly be seen: Solarized
  // Bright drew it in 0xf0f0f0 on cells of 0xfdf6e3, and Bright drew a
  // selected flagged row in nearly the colour of the deletion preview.
  const std::vector<const char*> selections = {"selection_bg", "selection_flagged_bg"};
  const std::vector<const char*> others = {"cell_bg", "cell_flagged_bg", "deletion_bg"};
  for (const std::string& theme : kThemeNames) {
    for (const char* selection : selections) {
      for (const char* other : others) {
        // Both selection colours are held against each of the three backgrounds in each theme, 24
        // comparisons in all. Changing one background can therefore break two of them.
        EXPECT_GE(colourDifference(themeColor(theme, selection), themeColor(theme, other)), 15.0)
            << theme << ": " << selection << " against " << other;
      }
    }
  }
}
