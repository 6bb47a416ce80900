// The three preference stores of the program. They are globals defined with
// the other program-wide objects (csv_application.cpp), built before `app`
// and destroyed after it; each writes its file under
// $HOME/.fltk/<vendor>/<application>.prefs when it is destroyed at exit.
#pragma once

#include <FL/Fl_Preferences.H>

#include <string>

// Vendor key shared by the three stores.
constexpr const char* kPreferenceVendor = "org.quillset";

// Main settings: work folder, theme, grid font, update check, recent files.
extern Fl_Preferences appPreferences;
// Stored macros, one entry per macro name.
extern Fl_Preferences macroPreferences;
// Per-file records (column widths, header row) keyed by path hash.
extern Fl_Preferences filePreferences;

// Longest preference value that a read returns, in bytes.
constexpr int kPreferenceValueLimit = 4999;

// The whole text stored under key, however long; "" when there is none.
// (CsvApplication::getPreference cuts values at kPreferenceValueLimit.)
std::string readWholePreference(Fl_Preferences& store, const std::string& key);

// The file in which the toolkit keeps the user store of application:
// $HOME/.fltk/<vendor>/<application>.prefs (on Windows below the roaming
// application-data folder); "" when that folder is not known.
std::string userPreferenceFilePath(const std::string& application);
