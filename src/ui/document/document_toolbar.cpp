// The toolbar of a document window and the images it shares with every other.
#include <FL/Fl_Button.H>
#include <FL/Fl_Light_Button.H>
#include <FL/fl_draw.H>

#include <string>

#include "icons/icons.h"
#include "ui/app/csv_application.h"
#include "ui/app/themes.h"
#include "ui/document/csv_grid.h"
#include "ui/document/csv_window.h"
#include "ui/document/document_command.h"
#include "ui/edit/row_column_commands.h"
#include "ui/file/csv_info_window.h"
#include "ui/file/csv_type_dialog.h"
#include "ui/file/file_saving.h"
#include "ui/view/header_row_switch.h"
#include "ui/widgets/widgets.h"

namespace {

// Side length in pixels handed to each icon button and separator; the format button and the header
// toggle get widths of their own.
constexpr int kIconButtonSize = 28;
constexpr int kFormatButtonWidth = 60;

enum ToolbarImage {
  kOpenImage,
  kSaveImage,
  kSaveAsImage,
  kInformationImage,
  kAddColumnLeftImage,
  kAddColumnRightImage,
  kAddRowAboveImage,
  kAddRowBelowImage,
  kDeleteColumnImage,
  kDeleteRowImage,
  kToolbarImageCount
};

// Made at the first window built and kept for the rest of the run.
Fl_Image* toolbarImage(ToolbarImage which) {
  static Fl_Image* images[kToolbarImageCount] = {
      scaledPixmap(kOpenIconXpm, kToolbarIconSize),          scaledPixmap(kSaveIconXpm, kToolbarIconSize),
      scaledPixmap(kSaveAsIconXpm, kToolbarIconSize),        scaledPixmap(kInformationIconXpm, kToolbarIconSize),
      scaledPixmap(kAddColumnLeftIconXpm, kToolbarIconSize), scaledPixmap(kAddColumnRightIconXpm, kToolbarIconSize),
      scaledPixmap(kAddRowAboveIconXpm, kToolbarIconSize),   scaledPixmap(kAddRowBelowIconXpm, kToolbarIconSize),
      scaledPixmap(kDeleteColumnIconXpm, kToolbarIconSize),  scaledPixmap(kDeleteRowIconXpm, kToolbarIconSize),
  };
  return images[which];
}

// A toolbar command runs on the table as the grid shows it: the text of an
// open inline editor is stored first, as the menu's commands have it.
template <Fl_Callback* command>
void afterOpenEdit(Fl_Widget* widget, void* data) {
  finishCurrentInlineEdit();
  command(widget, data);
}

// A button whose command is not built yet only shows (no callback).
void addIconButton(My_Toolbar* toolbar, const char* tooltip, ToolbarImage image, Fl_Callback* callback = nullptr,
                   void* data = nullptr) {
  addToolbarButton(toolbar, tooltip, toolbarImage(image), callback, data, kIconButtonSize, "", 0);
}

// A thin upright bar between groups of buttons. Its colour lies a fifth of
// the way from the toolbar's background to its text, looked up whenever it
// is drawn: quiet on light and dark toolbars alike, and it follows a theme
// change at once (a fixed light grey glared on the dark themes).
class ToolbarSeparator : public Fl_Widget {
 public:
  ToolbarSeparator() : Fl_Widget(0, 0, kIconButtonSize, kIconButtonSize) {}

 protected:
  void draw() override {
    constexpr int kBarWidth = 3;
    constexpr int kBarHeight = 20;
    const std::string theme = app.themeName();
    fl_color(fl_color_average(themeColor(theme, "toolbar_text"), themeColor(theme, "toolbar_bg"), 0.2f));
    fl_rectf(x() + (w() - kBarWidth) / 2, y() + (h() - kBarHeight) / 2, kBarWidth, kBarHeight);
  }
};

void addSeparator(My_Toolbar* toolbar) {
  toolbar->begin();
  new ToolbarSeparator();
  toolbar->end();
}

}  // namespace

void CsvWindow::buildToolbar() {
  toolbar = new My_Toolbar(20, 25, width, 40);
  addIconButton(toolbar, "Open file", kOpenImage, afterOpenEdit<openFileCB>, this);
  addIconButton(toolbar, "Save file", kSaveImage, afterOpenEdit<saveCB>, this);
  addIconButton(toolbar, "Save file as ...", kSaveAsImage, afterOpenEdit<saveAsCB>, this);
  addSeparator(toolbar);
  addIconButton(toolbar, "Information", kInformationImage, afterOpenEdit<infoCB>, grid);
  addSeparator(toolbar);
  addIconButton(toolbar, "Add Column Left", kAddColumnLeftImage, afterOpenEdit<addColumnLeftCB>, this);
  addIconButton(toolbar, "Add Column Right", kAddColumnRightImage, afterOpenEdit<addColumnRightCB>, this);
  addIconButton(toolbar, "Add Row Above", kAddRowAboveImage, afterOpenEdit<addRowAboveCB>, this);
  addIconButton(toolbar, "Add Row Below", kAddRowBelowImage, afterOpenEdit<addRowBelowCB>, this);
  addSeparator(toolbar);
  addIconButton(toolbar, "Delete Column(s)", kDeleteColumnImage, afterOpenEdit<deleteColumnsCB>, this);
  addIconButton(toolbar, "Delete Row(s)", kDeleteRowImage, afterOpenEdit<deleteRowsCB>, this);
  addSeparator(toolbar);
  formatButton = addToolbarButton(toolbar, formatLabel.c_str(), nullptr, afterOpenEdit<setCsvPropertiesCB>, grid, 0,
                                  formatLabel, 10);
  formatButton->labeltype(plainLabelType());
  // Wide enough for the longest encoding name, "UTF-16LE".
  formatButton->size(kFormatButtonWidth, formatButton->h());
  addSeparator(toolbar);
  headerButton = addToolbarToggle(toolbar, "Header", afterOpenEdit<switchHeaderRowCB>, nullptr, 65);
}
