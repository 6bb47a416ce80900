#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include "ui/app/csv_application.h"
#include "ui/document/csv_window.h"
#include "ui/widgets/modal_loop.h"

Fl_Window* dialogOwner() {
  Fl_Window* modal = Fl::modal();
  if (modal != nullptr && modal->shown()) return modal;
  const int index = app.currentWindowIndex();
  if (index < 0 || index >= kMaxWindows || !windows[index].isInUse()) return nullptr;
  Fl_Window* document = windows[index].window;
  return document != nullptr && document->shown() ? document : nullptr;
}
