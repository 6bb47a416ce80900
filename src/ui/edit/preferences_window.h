// The Preferences window: the one setting that is not a menu item, the
// consent to the automatic update check.
#pragma once

class Fl_Widget;

// "&Edit/&Preferences...": the modal "Quillset Preferences" window, closed by
// its close box or Enter; returns when it is gone.
void showPreferencesWindow(Fl_Widget* widget, void* data);

// The window's check button: the consent follows the tick, and
// "updateCheckAllowed" ("yes" or "no") is written to the preference file at
// once, so that a withdrawn consent holds even if the program then crashes.
void updateCheckAllowedCB(Fl_Widget* checkButton, void* data);
