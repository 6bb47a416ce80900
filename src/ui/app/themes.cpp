#include "ui/app/themes.h"

namespace {

// The fields are filled by position from each row's braces, so their order must match the order of
// the colours there. A further theme needs a field here, a value in each row and an assignment in
// initThemes.
struct ThemeRow {
  const char* key;
  Fl_Color bright;
  Fl_Color dark;
  Fl_Color solarizedBright;
  Fl_Color solarizedDark;
};

// One row per colour key, one column per theme. The highlighted button's
// colour keys really are spelled "hightlight_"; its width key "highlight_".
// The text of a selected, flagged or previewed cell contrasts with its
// background at least 4.5 : 1, so that it reads as well as ordinary text,
// and a selected cell stands out clearly (a CIE76 difference of 15 or more)
// from plain, flagged and previewed cells.
const ThemeRow kThemeRows[] = {
    {"win_bg", 0xf0f0f000, 0x32323200, 0xfdf6e300, 0x002b3600},
    {"win_text", 0x00000000, 0xafb2b400, 0x00000000, 0x83949600},
    {"table_bg", 0xf8f8f800, 0x47474700, 0xeee8d500, 0x07364200},
    {"toolbar_bg", 0xf0f0f000, 0x32323200, 0xfdf6e300, 0x002b3600},
    {"toolbar_text", 0x00000000, 0xafb2b400, 0x00000000, 0x83949600},
    {"statusbar_bg", 0xf0f0f000, 0x32323200, 0xfdf6e300, 0x002b3600},
    {"statusbar_text", 0x00000000, 0xafb2b400, 0x00000000, 0x83949600},
    {"cell_bg", 0xffffff00, 0x32323200, 0xfdf6e300, 0x07364200},
    {"cell_text", 0x00000000, 0xafb2b400, 0x657b8300, 0x83949600},
    {"cell_flagged_bg", 0xdc999900, 0xb8676700, 0xf3767200, 0xd3368200},
    {"cell_flagged_text", 0x00000000, 0x00000000, 0x002b3600, 0xffffff00},
    {"cell_found_bg", 0xcbe89600, 0x73982f00, 0xcbe89600, 0x268bd200},
    {"button_bg", 0xe1e1e100, 0xc0c0c000, 0xe1e1e100, 0x93a1a100},
    {"button_text", 0x00000000, 0x00000000, 0x00000000, 0x07364200},
    {"button_border", 0xdddddd00, 0xa9a9a900, 0xdddddd00, 0x07364200},
    {"button_border_width", 1, 1, 1, 1},
    {"hightlight_button_bg", 0xe1e1e100, 0x195fd900, 0x4e98fd00, 0x268bd200},
    {"hightlight_button_text", 0x00000000, 0xffffff00, 0xffffff00, 0xfdf6e300},
    {"hightlight_button_border", 0x0078d700, 0x1653be00, 0x4382d800, 0x07364200},
    {"highlight_button_border_width", 2, 1, 1, 1},
    {"header_row_bg", 0xf8f8f800, 0x65676800, 0xeee8d500, 0x586e7500},
    {"header_row_text", 0x59575300, 0xffffff00, 0x586e7500, 0xeee8d500},
    {"grid_border", 0xdce6ff00, 0x595b5c00, 0xf4eedb00, 0x595b5c00},
    {"selection_bg", 0xcce8ff00, 0x3b6ea500, 0xc7dbdf00, 0x586e7500},
    {"selection_flagged_text", 0x50505000, 0x30303000, 0x40404000, 0x002b3600},
    {"selection_flagged_bg", 0xd8c0f000, 0xdc999900, 0xffa09e00, 0xea83b600},
    {"selection_text", 0x00000000, 0xffffff00, 0x40404000, 0xfdf6e300},
    {"deletion_bg", 0xffd3d300, 0xff696900, 0xd3368200, 0xdc322f00},
    {"deletion_text", 0x00000000, 0x00000000, 0xffffff00, 0xffffff00},
    {"header_button_on", 0xff965d00, 0xf3833700, 0x85990000, 0x85990000},
    {"cell_ellipsis", 0xf3833700, 0xf3833700, 0xdc322f00, 0xdc322f00},
};

}  // namespace

ThemeTable initThemes() {
  ThemeTable table;
  for (const ThemeRow& row : kThemeRows) {
    // The subscript creates a theme's map when the first row is read. Should a key occur twice,
    // the later row would win.
    table["Bright"][row.key] = row.bright;
    table["Dark"][row.key] = row.dark;
    table["Solarized Bright"][row.key] = row.solarizedBright;
    table["Solarized Dark"][row.key] = row.solarizedDark;
  }
  return table;
}

const ThemeTable& themes() {
  // Initialised during the first call; later calls return the same map, so a reference to it stays
  // valid while the program runs.
  static const ThemeTable table = initThemes();
  return table;
}

// For example, "Dark" with "win_bg" gives 0x32323200, while "dark" with the same key gives the
// grey 0x66666600. The grey also answers a misspelt width key, where it would be taken as a count
// of 1717986816 pixels.
Fl_Color themeColor(std::string themeName, std::string key) {
  const ThemeTable& table = themes();
  auto theme = table.find(themeName);
  if (theme == table.end()) return kMissingThemeColor;
  auto color = theme->second.find(key);
  if (color == theme->second.end()) return kMissingThemeColor;
  return color->second;
}
