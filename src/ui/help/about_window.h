// The About window: product name, icon, version, web site and build date.
// Its colours are fixed; it does not follow the theme.
#pragma once

#include <string>

class Fl_Widget;

// "&Help/&About ...": shows the modal About window until its close box or
// Enter closes it.
void aboutCB(Fl_Widget* widget, void* data);

// The HTML page of the window's text view.
std::string aboutPageHtml();

// "2024-03-09T08:30" from the compiler's date ("Mar  9 2024") and time
// ("08:30:12"); the date as given when it has another form.
std::string buildDateText(const std::string& date, const std::string& time);
