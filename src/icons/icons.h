// Our own XPM images. Each is an array of XPM lines that Fl_Pixmap (or
// scaledPixmap) reads; transparent backgrounds are the colour "None".
// Drawn by src/icons/draw_icons.py, which writes the .cpp files here.
#pragma once

// Toolbar pictures, 48 x 48, shown at 24 x 24.
extern const char* const kOpenIconXpm[];
extern const char* const kSaveIconXpm[];
extern const char* const kSaveAsIconXpm[];
extern const char* const kInformationIconXpm[];
extern const char* const kAddColumnLeftIconXpm[];
extern const char* const kAddColumnRightIconXpm[];
extern const char* const kAddRowAboveIconXpm[];
extern const char* const kAddRowBelowIconXpm[];
extern const char* const kDeleteColumnIconXpm[];
extern const char* const kDeleteRowIconXpm[];

// Message window pictures, 96 x 96, shown at 48 x 48: an exclamation mark in
// a triangle (one answer or none) and a question mark in a circle.
extern const char* const kExclamationIconXpm[];
extern const char* const kQuestionIconXpm[];

// The macro window's plus and minus, 96 x 96, shown at 15 x 15.
extern const char* const kAddMacroIconXpm[];
extern const char* const kDeleteMacroIconXpm[];

// The product picture, 128 x 128, two characters per pixel, shown unscaled.
extern const char* const kProductIconXpm[];

constexpr int kToolbarIconSourceSize = 48;
constexpr int kToolbarIconSize = 24;
constexpr int kMessageIconSourceSize = 96;
constexpr int kMessageIconSize = 48;
constexpr int kMacroIconSourceSize = 96;
constexpr int kProductIconSize = 128;
