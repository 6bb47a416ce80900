/*
 * Builds the toolbar row and what goes into it: scaled images, push buttons and toggles. Both add
 * functions open the toolbar's group so that the new widget's constructor joins it, and close it
 * again so that widgets made later do not. Theme colours are read once, while the widget is made.
 */
#include <FL/Fl_Pixmap.H>

#include "ui/app/csv_application.h"
#include "ui/app/themes.h"
#include "ui/widgets/widgets.h"

My_Toolbar::My_Toolbar(int x, int y, int w, int h) : Fl_Pack(x, y, w, h) {
  type(Fl_Pack::HORIZONTAL);
  spacing(6);
  // The group's constructor leaves it open for new widgets.
  end();
}

Fl_Image* scaledPixmap(const char* const* xpm, int size) {
  Fl_Pixmap pixmap(xpm);
  // Scaling the RGBA form smooths the halved lines; a transparent pixel
  // keeps alpha 0.
  Fl_RGB_Image rgba(&pixmap);
  // The scaling method is one setting for all images, so it is put back after the copy.
  const Fl_RGB_Scaling previous = Fl_Image::RGB_scaling();
  Fl_Image::RGB_scaling(FL_RGB_SCALING_BILINEAR);
  // The copy has its own pixels and so outlives the two local images.
  Fl_Image* scaled = rgba.copy(size, size);
  Fl_Image::RGB_scaling(previous);
  return scaled;
}

Fl_Button* addToolbarButton(My_Toolbar* toolbar, const char* tooltip, Fl_Image* image, Fl_Callback* callback,
                            void* data, int size, const std::string& label, int labelSize) {
  const int side = size > 0 ? size : 40;
  toolbar->begin();
  // The pack places its children by order and width when it draws, so position 0, 0 is only a
  // start.
  Fl_Button* button = new Fl_Button(0, 0, side, side);
  button->box(FL_NO_BOX);
  button->clear_visible_focus();
  if (tooltip != nullptr) button->tooltip(tooltip);
  if (image != nullptr) {
    button->image(image);
  } else {
    button->labelcolor(themeColor(app.themeName(), "toolbar_text"));
    if (labelSize > 0) button->labelsize(labelSize);
    button->copy_label(!label.empty() ? label.c_str() : (tooltip != nullptr ? tooltip : ""));
  }
  // Without a callback the toolkit's default stays, which puts the button in the Fl::readqueue()
  // queue.
  if (callback != nullptr) button->callback(callback, data);
  button->resize(0, 0, side, side);
  toolbar->end();
  return button;
}

Fl_Light_Button* addToolbarToggle(My_Toolbar* toolbar, const char* label, Fl_Callback* callback, void* data,
                                  int width) {
  const std::string theme = app.themeName();
  toolbar->begin();
  Fl_Light_Button* toggle = new Fl_Light_Button(0, 0, width, 22);
  toggle->box(FL_FLAT_BOX);
  // A whole check box: without a down box the light is a narrow slit whose
  // frame half vanishes on the flat toolbar.
  toggle->down_box(FL_DOWN_BOX);
  toggle->color(themeColor(theme, "toolbar_bg"));
  toggle->labelcolor(themeColor(theme, "toolbar_text"));
  toggle->selection_color(themeColor(theme, "header_button_on"));
  toggle->clear_visible_focus();
  if (label != nullptr) {
    toggle->copy_label(label);
    toggle->tooltip(toggle->label());  // the copy lives as long as the toggle
  }
  if (callback != nullptr) toggle->callback(callback, data);
  if (width != 0) toggle->resize(0, 0, width, 32);
  toolbar->end();
  return toggle;
}
