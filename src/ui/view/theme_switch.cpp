// Making a colour theme current: recolours what is already built and stores
// the choice. Dialogs and the grid look their colours up themselves.
#include <FL/Fl_Box.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Input.H>

#include "ui/app/csv_application.h"
#include "ui/app/preferences.h"
#include "ui/app/themes.h"
#include "ui/document/csv_window.h"
#include "ui/widgets/widgets.h"

namespace {

// A null widget is skipped, so a caller's list may contain widgets that have not been built.
void recolorLabel(Fl_Widget* widget, Fl_Color color) {
  if (widget != nullptr) widget->labelcolor(color);
}

void restyle(My_Fl_Button* button, const ButtonStyle& style) {
  if (button != nullptr) button->setStyle(style);
}

}  // namespace

void CsvApplication::setTheme(std::string name) {
  theme = themes().count(name) != 0 ? name : "Bright";
  for (CsvWindow& record : windows) record.applyTheme();

  const ButtonStyle ordinary = createButtonStyle(kOrdinaryButton);
  const ButtonStyle highlighted = createButtonStyle(kHighlightedButton);
  if (findWindow != nullptr) {
    findWindow->color(themeColor(theme, "win_bg"));
    const Fl_Color text = themeColor(theme, "win_text");
    for (Fl_Widget* widget : {static_cast<Fl_Widget*>(findInput), static_cast<Fl_Widget*>(replaceInput),
                              static_cast<Fl_Widget*>(ignoreCaseCheck), static_cast<Fl_Widget*>(regexCheck),
                              static_cast<Fl_Widget*>(findStatusBox), static_cast<Fl_Widget*>(scopeBox)}) {
      recolorLabel(widget, text);
    }
    restyle(findNextButton, highlighted);
    for (My_Fl_Button* button :
         {replaceButton, replaceFindButton, replaceAllButton, flagMatchesButton, unflagMatchesButton}) {
      restyle(button, ordinary);
    }
    if (findWindow->shown()) findWindow->redraw();
  }
  appPreferences.set("myTheme", theme.c_str());
}
