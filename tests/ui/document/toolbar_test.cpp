// gtest first: toolkit headers pull in X11 macros (None, Bool).
#include <gtest/gtest.h>

#include <FL/Fl_Button.H>
#include <FL/Fl_Light_Button.H>
#include <FL/fl_draw.H>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "table/csv_definition.h"
#include "ui/app/themes.h"
#include "ui/support/colour_difference.h"
#include "ui/support/opening_support.h"
#include "ui/support/rendered_window.h"
#include "ui/support/table_command_support.h"
#include "ui/widgets/widgets.h"

namespace {

// Turns a missing tooltip into an empty string, which the tests below use to tell separators from
// controls.
std::string tooltipOf(const Fl_Widget* widget) { return widget->tooltip() ? widget->tooltip() : ""; }

// Presses a toolbar control with the mouse, at its middle, as a user does.
// The toolbar places its controls when it is drawn: the window is drawn first.
void pressControl(CsvWindow& record, Fl_Widget* control) {
  record.window->wait_for_expose();
  Fl::flush();
  // A fatal assertion leaves only this helper, not the test that called it; the press is skipped
  // and the caller carries on with its own checks.
  ASSERT_GT(control->x(), 0) << "the toolbar has placed its controls";
  clickAt(record.window, control->x() + control->w() / 2, control->y() + control->h() / 2);
  // Handles the events and redraws the press left pending before the caller looks at the result.
  Fl::check();
}

// Returns the first child whose tooltip is exactly this text, or nullptr. The format button's
// tooltip spells out the current format, so it is found as "UTF-8\nCOMMA" only while the table has
// that definition.
Fl_Widget* toolbarControl(CsvWindow& record, const std::string& tooltip) {
  for (int i = 0; i < record.toolbar->children(); ++i) {
    Fl_Widget* child = record.toolbar->child(i);
    if (tooltipOf(child) == tooltip) return child;
  }
  return nullptr;
}

// One press of one control. The tooltip finds the control and also marks it as covered in the test
// that looks for untested controls; the answers are used up by the dialogs the press opens, and
// check then looks at the outcome.
struct ToolbarCase {
  const char* name;
  std::string tooltip;
  std::vector<DialogAnswer> answers;
  std::function<void(CsvWindow&, const ScriptedChooser&, const ScriptedDialogs&)> check;
};

// Serves as a dialog answer: it changes the delimiter first and then confirms with Enter, so the
// dialog ends with the new choice.
void pickSemicolonAndConfirm(Fl_Window* dialog) {
  pickChoice(dialog, "Delimiter: ", "Semicolon ;");
  pressEnter(dialog);
}

// Built once and shared by two tests. The expected cells rest on the table the pressing test sets
// up: three rows and two columns, "name" and "city" on top, with cell (0, 0) selected.
const std::vector<ToolbarCase>& toolbarCases() {
  static const std::vector<ToolbarCase> cases = {
      {"Open file asks for a file to open",
       "Open file",
       {},
       [](CsvWindow&, const ScriptedChooser& chooser, const ScriptedDialogs&) {
         // The size is asserted before calls()[0] is read, so a press that asked nothing fails
         // here instead of reading past the end.
         ASSERT_EQ(chooser.calls().size(), 1u);
         EXPECT_EQ(chooser.calls()[0].kind, FileChooserKind::kOpenFile);
       }},
      {"Save file asks where a window without a file goes",
       "Save file",
       {},
       [](CsvWindow&, const ScriptedChooser& chooser, const ScriptedDialogs&) {
         // The window was filled from memory and has no path, so Save has to ask for one; the
         // chooser cancels and nothing is written.
         ASSERT_EQ(chooser.calls().size(), 1u);
         EXPECT_EQ(chooser.calls()[0].kind, FileChooserKind::kSaveFile);
       }},
      {"Save file as asks for a name",
       "Save file as ...",
       {},
       [](CsvWindow&, const ScriptedChooser& chooser, const ScriptedDialogs&) {
         ASSERT_EQ(chooser.calls().size(), 1u);
         EXPECT_EQ(chooser.calls()[0].kind, FileChooserKind::kSaveFile);
       }},
      {"Information shows the CSV information window",
       "Information",
       {closeBox},
       [](CsvWindow&, const ScriptedChooser&, const ScriptedDialogs& dialogs) {
         ASSERT_EQ(dialogs.seen.size(), 1u);
         EXPECT_EQ(dialogs.seen[0].title, "CSV Information");
       }},
      {"the format button sets the CSV properties",
       "UTF-8\nCOMMA",
       {pickSemicolonAndConfirm},
       [](CsvWindow& record, const ScriptedChooser&, const ScriptedDialogs& dialogs) {
         ASSERT_EQ(dialogs.seen.size(), 1u);
         EXPECT_EQ(dialogs.seen[0].title, "Choose CSV Type");
         EXPECT_EQ(record.table->getDefinition().delimiter, ';');
         // The button shows a short name for the delimiter, while the definition holds the
         // character itself.
         EXPECT_STREQ(record.formatButton->label(), "UTF-8\nSEMI");
       }},
      {"Add Column Left adds a column",
       "Add Column Left",
       {},
       [](CsvWindow& record, const ScriptedChooser&, const ScriptedDialogs&) {
         EXPECT_EQ(record.table->columnCount(), 3);
         // The new column takes index 0, so "name" moves from 0 to 1.
         EXPECT_EQ(record.table->getCell(0, 1), "name");
       }},
      {"Add Column Right adds a column",
       "Add Column Right",
       {},
       [](CsvWindow& record, const ScriptedChooser&, const ScriptedDialogs&) {
         EXPECT_EQ(record.table->columnCount(), 3);
         // The new column goes between the two, at index 1: "city" moves from 1 to 2 and "name"
         // stays.
         EXPECT_EQ(record.table->getCell(0, 2), "city");
       }},
      {"Add Row Above adds a row",
       "Add Row Above",
       {},
       [](CsvWindow& record, const ScriptedChooser&, const ScriptedDialogs&) {
         EXPECT_EQ(record.table->rowCount(), 4);
         EXPECT_EQ(record.table->getCell(1, 0), "name");
       }},
      {"Add Row Below adds a row",
       "Add Row Below",
       {},
       [](CsvWindow& record, const ScriptedChooser&, const ScriptedDialogs&) {
         EXPECT_EQ(record.table->rowCount(), 4);
         // The new row goes in at index 1, below the selected one, so "Anna" moves from row 1 to
         // row 2.
         EXPECT_EQ(record.table->getCell(2, 0), "Anna");
       }},
      {"Delete Column(s) deletes after the question",
       "Delete Column(s)",
       {press("Yes")},
       [](CsvWindow& record, const ScriptedChooser&, const ScriptedDialogs& dialogs) {
         EXPECT_EQ(dialogs.seen.size(), 1u);
         EXPECT_EQ(record.table->columnCount(), 1);
         // Only the selected column 0 goes, and "city" moves into its place.
         EXPECT_EQ(record.table->getCell(0, 0), "city");
       }},
      {"Delete Row(s) deletes after the question",
       "Delete Row(s)",
       {press("Yes")},
       [](CsvWindow& record, const ScriptedChooser&, const ScriptedDialogs& dialogs) {
         EXPECT_EQ(dialogs.seen.size(), 1u);
         EXPECT_EQ(record.table->rowCount(), 2);
         EXPECT_EQ(record.table->getCell(0, 0), "Anna");
       }},
      {"the Header toggle switches the header row",
       "Header",
       {},
       [](CsvWindow& record, const ScriptedChooser&, const ScriptedDialogs&) {
         // Three things have to agree: the table has a header, the toggle is lit, and the names
         // come from the former first row.
         EXPECT_TRUE(record.table->hasHeaderRow());
         EXPECT_TRUE(headerToggleOn(record));
         EXPECT_EQ(record.table->getHeaderName(1), "city");
       }},
  };
  return cases;
}

}  // namespace

TEST(Toolbar, EveryControlWithACommandDoesItWhenPressed) {
  // Guards against controls that only showed: the format and information
  // buttons had no callback, and the Header toggle flipped its mark only.
  for (const ToolbarCase& c : toolbarCases()) {
    SCOPED_TRACE(c.name);
    // Each case gets its own window and table, so a deletion or a new format cannot spoil the next
    // one.
    TestWindows opened;
    CsvWindow& record = documentWith(opened, {{"name", "city"}, {"Anna", "Oslo"}, {"Bob", "Rome"}}, {0, 0, 0, 0});
    Fl::check();
    Fl_Widget* control = toolbarControl(record, c.tooltip);
    ASSERT_NE(control, nullptr) << c.name;
    // Both scripts must be in place before the press, because the command asks its questions while
    // the press is being handled.
    ScriptedChooser chooser;  // every file question is cancelled
    ScriptedDialogs dialogs(c.answers);
    pressControl(record, control);
    // Catches a command that never asked its question, which would leave an answer unused.
    EXPECT_TRUE(dialogs.allAnswered()) << c.name;
    c.check(record, chooser, dialogs);
  }
}

// Ties the toolbar to the case table: a control added with a tooltip but without a case fails
// here, and so does one without a callback.
TEST(Toolbar, EachControlWithATooltipIsPressedByATest) {
  TestWindows opened;
  CsvWindow& record = opened.open();
  std::set<std::string> tested;
  for (const ToolbarCase& c : toolbarCases()) tested.insert(c.tooltip);
  for (int i = 0; i < record.toolbar->children(); ++i) {
    const Fl_Widget* child = record.toolbar->child(i);
    const std::string tooltip = tooltipOf(child);
    if (tooltip.empty()) {
      // FLTK gives a widget default_callback until another is set, so the comparison tells whether
      // anything was attached.
      EXPECT_EQ(child->callback(), Fl_Widget::default_callback) << "a separator has no command: " << i;
      continue;
    }
    EXPECT_TRUE(tested.count(tooltip)) << tooltip << " is pressed by no test";
    EXPECT_NE(child->callback(), Fl_Widget::default_callback) << tooltip << " has no command";
  }
}

TEST(Toolbar, HeaderToggleFollowsTheTableBothWays) {
  TestWindows opened;
  CsvWindow& record = opened.open();
  fillTable(record, {{"name", "city"}, {"Anna", "Oslo"}, {"Bob", "Rome"}});
  Fl::check();
  Fl_Widget* toggle = toolbarControl(record, "Header");
  ASSERT_NE(toggle, nullptr);
  pressControl(record, toggle);
  ASSERT_TRUE(record.table->hasHeaderRow());
  // The second press has to turn the names back into an ordinary row, not just clear the mark.
  pressControl(record, toggle);
  EXPECT_FALSE(record.table->hasHeaderRow());
  EXPECT_FALSE(headerToggleOn(record));
  EXPECT_EQ(record.table->getCell(0, 0), "name") << "the header names are row 0 again";

  // With a single row, no data would be left below a header, so the switch is refused. An FLTK
  // light button flips its own value when clicked, so the refusal must also set the mark back.
  fillTable(record, {{"only", "row"}});
  pressControl(record, toggle);
  EXPECT_FALSE(record.table->hasHeaderRow()) << "one row makes no header";
  EXPECT_FALSE(headerToggleOn(record)) << "and the toggle says so";
}

namespace {}  // namespace

TEST(Toolbar, EveryFormatLabelFitsItsButton) {
  // Guards against a format button narrower than "UTF-16LE", which it cut.
  TestWindows opened;
  CsvWindow& record = opened.open();
  // Tries each encoding with each delimiter, 30 labels in all, since the widest line may come from
  // either part.
  for (int32_t encoding : {kEncodingUtf8, kEncodingUtf16Le, kEncodingUtf16Be, kEncodingLatin1, kEncodingWindows1252}) {
    for (char delimiter : {',', ';', '\t', '|', ':', '*'}) {
      CsvDefinition definition;
      definition.encoding = encoding;
      definition.delimiter = delimiter;
      record.showDefinition(definition);
      // fl_measure uses the current font, so the button's own font and size must be set first, or
      // the widths would belong to whatever was drawn last.
      fl_font(record.formatButton->labelfont(), record.formatButton->labelsize());
      int w = 0, h = 0;
      // Starting from a width of 0 asks for the natural size without wrapping, and the last 0
      // keeps @ signs as plain text. The label has two lines, so the height covers both.
      fl_measure(record.formatButton->label(), w, h, 0);
      // Leaves at least 4 pixels of the width free, 2 on each side of a centred label.
      EXPECT_LE(w + 4, record.formatButton->w()) << record.formatButton->label();
      EXPECT_LE(h, record.formatButton->h()) << record.formatButton->label();
    }
  }
}

TEST(Toolbar, HeaderToggleDrawsAWholeCheckBoxInEveryTheme) {
  // Guards against the toggle's light drawn as a narrow slit whose frame
  // showed on two sides only, a half box.
  for (const char* theme : {"Bright", "Dark", "Solarized Bright", "Solarized Dark"}) {
    SCOPED_TRACE(theme);
    // The theme is set before the window opens, so the toggle is drawn in that theme from the
    // start.
    app.setTheme(theme);
    TestWindows opened;
    CsvWindow& record = opened.open();
    const RenderedWindow shown(record.window);
    Fl_Light_Button* toggle = record.headerButton;
    const Fl_Color background = themeColor(theme, "toolbar_bg");
    // The box stands at the toggle's left, as high and as wide as its label is high.
    const int side = toggle->labelsize();
    const int left = toggle->x() + 2;
    // Centres the box vertically: with a toggle 30 high and a label size of 14, top is 8 below the
    // toggle's upper edge.
    const int top = toggle->y() + (toggle->h() - side) / 2;
    const int middleX = left + side / 2;
    const int middleY = top + side / 2;
    // Each sample lies on the outermost pixel of one side, halfway along it. For a side of 14 the
    // right one is at left + 13, so a frame missing there would show the plain toolbar colour.
    EXPECT_NE(shown.at(left, middleY), background) << "left side";
    EXPECT_NE(shown.at(left + side - 1, middleY), background) << "right side";
    EXPECT_NE(shown.at(middleX, top), background) << "top side";
    EXPECT_NE(shown.at(middleX, top + side - 1), background) << "bottom side";
  }
}

TEST(Toolbar, SeparatorsShowQuietlyInEveryTheme) {
  // Guards against separators drawn as glaring white bars on the dark
  // toolbars: a separator shows, but never louder than the pictures' strokes.
  // The window is built in Bright: the other themes come by switching.
  constexpr Fl_Color kPictureGrey = 0x88888800;
  app.setTheme("Bright");
  TestWindows opened;
  CsvWindow& record = opened.open();
  for (const char* theme : {"Bright", "Dark", "Solarized Bright", "Solarized Dark"}) {
    SCOPED_TRACE(theme);
    app.setTheme(theme);
    // Rendered after each switch, on the same window, so a separator that kept its Bright colour
    // would be measured against the new background.
    const RenderedWindow shown(record.window);
    const Fl_Color background = themeColor(theme, "toolbar_bg");
    int separators = 0;
    for (int i = 0; i < record.toolbar->children(); ++i) {
      const Fl_Widget* child = record.toolbar->child(i);
      // An empty tooltip is what marks a child as a separator, as in the test of the callbacks
      // above.
      if (!tooltipOf(child).empty()) continue;
      ++separators;
      // Samples the middle of the widget, so the bar has to be drawn through its centre to be
      // seen.
      const Fl_Color bar = shown.at(child->x() + child->w() / 2, child->y() + child->h() / 2);
      // Two bounds: at least 5 away from the background, so that it can be seen, and closer to the
      // background than the grey 0x88 of the pictures, so that it stays quiet. Both distances are
      // taken from the same theme's background.
      EXPECT_GE(colourDifference(bar, background), 5.0) << "separator " << i << " shows";
      EXPECT_LT(colourDifference(bar, background), colourDifference(kPictureGrey, background))
          << "separator " << i << " is quieter than the pictures";
    }
    // Without the count, a toolbar with no separators would pass, as the loop would have checked
    // nothing.
    EXPECT_EQ(separators, 5);
  }
  // The theme belongs to the application, not to the window, so it is set back for the tests that
  // follow.
  app.setTheme("Bright");
}
