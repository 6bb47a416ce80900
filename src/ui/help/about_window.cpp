/*
 * Builds a modal window of fixed size from an icon, a name and an HTML view, and runs it until it
 * is closed. The page is assembled from small helpers that wrap strings in markup, with the
 * compiler's date and time rewritten in a sortable form. The callback owns the icon and the window
 * for as long as the modal loop runs.
 */
#include "ui/help/about_window.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Help_View.H>
#include <FL/Fl_Pixmap.H>

#include <cstdio>
#include <cstring>
#include <memory>

#include "icons/icons.h"
#include "ui/help/product.h"
#include "ui/widgets/modal_loop.h"
#include "ui/widgets/widgets.h"

namespace {

// FLTK takes red, green and blue from the upper three bytes. The page's bgcolor repeats this grey
// and has to change with it, or the text would stand on a patch of another shade.
constexpr Fl_Color kAboutBackground = 0xf0f0f000;
constexpr int kWindowWidth = 640;
constexpr int kWindowHeight = 510;
// The text view ends 10 pixels above the window's bottom edge.
constexpr int kTextTop = 260;
constexpr int kTextHeight = kWindowHeight - kTextTop - 10;

constexpr const char* kMakerLine = "&copy; 2024-2025 the Quillset developers";
// No licence has been granted: the line must not point at a licence file.
constexpr const char* kLicenceLine = "Licence: all rights reserved by the Quillset developers.";
constexpr const char* kPaletteAuthorLink = "https://ethanschoonover.com/solarized/";

// These helpers insert their arguments unescaped, which is what lets them nest; plain text
// containing < or & must be escaped by the caller.
std::string paragraph(const std::string& content) { return "<p>" + content + "</p>"; }
std::string smallPrint(const std::string& content) { return paragraph("<font size=\"2\">" + content + "</font>"); }
std::string link(const std::string& target, const std::string& text) {
  return "<a href=\"" + target + "\">" + text + "</a>";
}

}  // namespace

std::string buildDateText(const std::string& date, const std::string& time) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char month[4] = {};
  int day = 0;
  int year = 0;
  // The width 3 leaves room for the terminator in month, and %d skips the padding blank before a
  // one-digit day. Five characters of time are needed for hours and minutes.
  if (std::sscanf(date.c_str(), "%3s %d %d", month, &day, &year) != 3 || time.size() < 5) return date;
  for (int m = 0; m < 12; ++m) {
    if (std::strcmp(month, kMonths[m]) != 0) continue;
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%s", year, m + 1, day, time.substr(0, 5).c_str());
    return text;
  }
  // Reached when the three letters match no English month abbreviation.
  return date;
}

// The build date is that of this source file's last compilation, so a build that doesn't recompile
// it shows the older date.
std::string aboutPageHtml() {
  return "<html><body bgcolor=\"#F0F0F0\"><center>" + paragraph(std::string("Version: ") + kProgramVersion) +
         paragraph(kMakerLine) + paragraph(link(kSiteAddress, kSiteAddress)) + paragraph(kLicenceLine) +
         smallPrint("Solarized and Solarized Dark themes by " + link(kPaletteAuthorLink, "Ethan Schoonover")) +
         smallPrint("Build date: " + buildDateText(__DATE__, __TIME__)) + "</center></body></html>";
}

void aboutCB(Fl_Widget*, void*) {
  // Declared before the window so that it outlives the box showing it.
  const auto icon = std::make_unique<Fl_Pixmap>(kProductIconXpm);
  auto window = std::make_unique<My_Fl_Small_Window>(kWindowWidth, kWindowHeight);
  window->color(kAboutBackground);

  // Widgets created before window->end() become children of the window, which deletes them.
  auto* iconBox = new Fl_Box(256, 20, kProductIconSize, kProductIconSize);
  iconBox->image(icon.get());

  auto* name = new Fl_Box(10, 170, 630, 60, "Quillset");
  name->box(FL_FLAT_BOX);
  name->color(kAboutBackground);
  name->labelsize(30);
  name->labelfont(FL_HELVETICA);

  auto* text = new Fl_Help_View(20, kTextTop, 600, kTextHeight);
  text->box(FL_FLAT_BOX);
  text->color(kAboutBackground);
  text->textsize(16);
  text->textfont(FL_HELVETICA);
  // The view copies the text, so the temporary string may go right after the call.
  text->value(aboutPageHtml().c_str());
  window->end();

  runModalWindow(*window);
}
