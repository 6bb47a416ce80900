// The built-in colour themes and the one lookup every painter uses.
#pragma once

#include <FL/Enumerations.H>

#include <map>
#include <string>

// Theme name -> colour key -> toolkit colour word 0xRRGGBB00. The two width
// keys ("button_border_width", "highlight_button_border_width") hold a plain
// pixel count in the same slot.
using ThemeColors = std::map<std::string, Fl_Color>;
using ThemeTable = std::map<std::string, ThemeColors>;

// What themeColor answers for a theme or key the table lacks: a mid grey.
constexpr Fl_Color kMissingThemeColor = 0x66666600;

// Builds the four themes ("Bright", "Dark", "Solarized Bright",
// "Solarized Dark"), each with the same 31 keys.
ThemeTable initThemes();

// The table, built on first use so that it exists before any other static
// object asks for a colour, and destroyed after all of them. Read-only.
const ThemeTable& themes();

// The colour stored under key in the named theme; kMissingThemeColor when the
// theme or the key is not in the table. Names and keys compare exactly.
// Never fails and has no side effect.
Fl_Color themeColor(std::string themeName, std::string key);
