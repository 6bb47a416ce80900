// gtest first: toolkit headers pull in X11 macros (None, Bool).
#include <gtest/gtest.h>

#include "ui/file/csv_info_window.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Help_View.H>

#include <string>
#include <vector>

#include "table/csv_table.h"
#include "ui/app/csv_application.h"
#include "ui/document/csv_window.h"
#include "ui/support/document_test_support.h"
#include "ui/support/modal_answer.h"

namespace {

// Sets the two fields these tests vary and leaves the rest at the defaults of CsvDefinition; the
// expected "Enclosed: &quot;" relies on the default quote.
CsvDefinition definitionOf(int32_t encoding, char delimiter) {
  CsvDefinition d;
  d.encoding = encoding;
  d.delimiter = delimiter;
  return d;
}

// What the information window showed, and whether it was a modal dialog.
struct ShownPage {
  // Tests assert this first: if no dialog was answered, the other fields just hold their initial
  // values and say nothing about the window.
  bool answered = false;
  std::string title;
  std::string page;
  int width = 0, height = 0;
  Fl_Color background = 0;
  bool modal = false;
};

// Copies what the window shows from inside its modal loop, because the window may be gone once the
// call returns. The end callback must come last, as it closes the window being read.
ShownPage showAndEnd(const std::function<void()>& open, const std::function<void(Fl_Window*)>& end) {
  ShownPage shown;
  shown.answered = answerModal(open, [&](Fl_Window* window) {
    shown.title = window->label() != nullptr ? window->label() : "";
    shown.width = window->w();
    shown.height = window->h();
    shown.background = window->color();
    shown.modal = window->modal();
    // Without a help view the page stays empty, and the text searches of the callers then fail.
    // The expected geometry leaves a margin of 20 on all sides: 20 + 600 + 20 = 640 and 20 + 440 +
    // 20 = 480, the window size tested below.
    if (auto* view = findChild<Fl_Help_View>(window)) {
      shown.page = view->value() != nullptr ? view->value() : "";
      EXPECT_EQ(view->x(), 20);
      EXPECT_EQ(view->y(), 20);
      EXPECT_EQ(view->w(), 600);
      EXPECT_EQ(view->h(), 440);
      EXPECT_EQ(view->textsize(), 12);
    }
    end(window);
  });
  return shown;
}

// Sends the event that a window manager's close request causes, so the window's own close handling
// runs instead of a plain hide.
void closeByBox(Fl_Window* window) { Fl::handle(FL_CLOSE, window); }
// Focus goes where a window manager's focus would put it in a new window.
void focusAndPressEnter(Fl_Window* window) {
  // Focus already inside the window is left alone. If no widget in it accepts focus, the window
  // itself gets it, so that the key still has a target there.
  if (!window->contains(Fl::focus()) && !window->take_focus()) Fl::focus(window);
  pressKey(window, FL_Enter);
}

}  // namespace

TEST(CsvInformationPage, HoldsFileSizeAndFormatInOrder) {
  // Three rows, two columns and one flagged row give three different figures, so swapped values
  // would show in the page.
  CsvTable table(3, 2);
  table.setRowFlag(1, true);
  table.setDefinition(definitionOf(kEncodingWindows1252, ';'));
  EXPECT_EQ(csvInformationPage("/data/prices.csv", table),
            "<html><body bgcolor=\"#F0F0F0\">"
            "<h2>File</h2><br>/data/prices.csv"
            "<h2>Table Size</h2><br>Rows: 3<br>Columns: 2<br>Flagged Rows: 1"
            "<h2>CSV Format</h2><br>Encoding: Win1252<br>Separator: SEMI<br>Enclosed: &quot;"
            "</body></html>");
}

TEST(CsvInformationPage, ShowsEachFigure) {
  struct Case {
    const char* name;
    std::string fileText;
    int rows, cols;
    CsvDefinition definition;
    std::vector<std::string> expectedParts;
  };
  // The expected parts reach into the following tag where the end of a value matters: "Rows:
  // 1234567<br>" would not match a longer number, and "Flagged Rows: 0<h2>" also shows that the
  // next section follows directly.
  const std::vector<Case> cases = {
      {"markup in the path is escaped",
       "/tmp/a&b/<x>\"y\".csv",
       1,
       1,
       definitionOf(1, ','),
       {"<br>/tmp/a&amp;b/&lt;x&gt;&quot;y&quot;.csv<h2>"}},
      {"no grouping in large counts", "big.csv", 1234567, 1, definitionOf(1, ','), {"Rows: 1234567<br>"}},
      {"unknown delimiter", "f", 1, 1, definitionOf(1, ' '), {"Separator: undef<br>"}},
      {"no encoding", "f", 1, 1, definitionOf(0, '|'), {"Encoding: NONE<br>", "Separator: PIPE<br>"}},
      {"UTF-16LE and tab", "f", 1, 1, definitionOf(2, '\t'), {"Encoding: UTF-16LE<br>", "Separator: TAB<br>"}},
      {"no flags",
       "f",
       2,
       7,
       definitionOf(6, '*'),
       {"Columns: 7<br>", "Flagged Rows: 0<h2>", "Encoding: Latin-1<br>", "Separator: ASTER<br>"}},
  };
  for (const Case& c : cases) {
    CsvTable table(c.rows, c.cols);
    table.setDefinition(c.definition);
    const std::string page = csvInformationPage(c.fileText, table);
    // Searched one by one, so a failure names the missing part along with the page.
    for (const std::string& part : c.expectedParts) {
      EXPECT_NE(page.find(part), std::string::npos) << c.name << ": " << part << " in " << page;
    }
  }
}

TEST(CsvInformationWindow, ShowsTheCurrentDocumentUntilClosed) {
  struct Case {
    const char* name;
    std::string path;  // empty: the window's title stands for the file
    std::function<void(Fl_Window*)> end;
    std::string expectedFileText;
  };
  const std::vector<Case> cases = {
      {"window without a file, close box", "", closeByBox, ""},
      {"file path, Enter", "/home/ann/R&D <2024>.csv", focusAndPressEnter, "/home/ann/R&amp;D &lt;2024&gt;.csv"},
  };
  for (const Case& c : cases) {
    OpenedWindows opened;
    CsvWindow& record = opened.open();
    record.setPath(c.path);
    // Two flagged rows in a new table of five rows and four columns give the "Rows: 5", "Columns:
    // 4" and "Flagged Rows: 2" expected below.
    record.table->setRowFlag(2, true);
    record.table->setRowFlag(4, true);
    // The title of a window without a file is known only at run time, so it is taken from the
    // record; the other case compares with the escaped form of its path.
    const std::string fileText = c.path.empty() ? record.title : c.expectedFileText;
    // The command gets neither a widget nor data, so it has to find the document through the
    // application's state.
    const ShownPage shown = showAndEnd([] { infoCB(nullptr, nullptr); }, c.end);
    ASSERT_TRUE(shown.answered) << c.name;
    EXPECT_EQ(shown.title, "CSV Information") << c.name;
    EXPECT_EQ(shown.width, 640) << c.name;
    EXPECT_EQ(shown.height, 480) << c.name;
    EXPECT_EQ(shown.background, kInformationBackground) << c.name;
    EXPECT_TRUE(shown.modal) << c.name;
    EXPECT_NE(shown.page.find("<h2>File</h2><br>" + fileText + "<h2>"), std::string::npos) << c.name << shown.page;
    EXPECT_NE(shown.page.find("Rows: 5<br>Columns: 4<br>Flagged Rows: 2"), std::string::npos) << c.name;
    EXPECT_NE(shown.page.find("Encoding: UTF-8<br>Separator: COMMA<br>Enclosed: &quot;"), std::string::npos) << c.name;
  }
}

TEST(CsvInformationWindow, NewWindowShowsItsTitle) {
  OpenedWindows opened;
  CsvWindow& record = opened.open();
  // Searching backwards from position 0 can match only at the start, which makes this a test for
  // the prefix.
  ASSERT_EQ(record.title.rfind("Empty ", 0), 0u) << record.title;
  // Calls the record directly, without the menu command that the test above goes through.
  const ShownPage shown = showAndEnd([&] { record.showInformation(); }, closeByBox);
  ASSERT_TRUE(shown.answered);
  EXPECT_NE(shown.page.find("<h2>File</h2><br>" + record.title + "<h2>"), std::string::npos) << shown.page;
}

TEST(ShowDefinition, FormatButtonShowsEncodingOverDelimiter) {
  struct Case {
    CsvDefinition definition;
    const char* label;
  };
  // Codes 0 and 7 both read "NONE", and '#' has no name and reads "undef"; the button must still
  // get two lines in these cases.
  const std::vector<Case> cases = {
      {definitionOf(1, ','), "UTF-8\nCOMMA"},    {definitionOf(8, ';'), "Win1252\nSEMI"},
      {definitionOf(2, '\t'), "UTF-16LE\nTAB"},  {definitionOf(0, '|'), "NONE\nPIPE"},
      {definitionOf(3, ':'), "UTF-16BE\nCOLON"}, {definitionOf(6, '*'), "Latin-1\nASTER"},
      {definitionOf(7, '#'), "NONE\nundef"},
  };
  OpenedWindows opened;
  CsvWindow& record = opened.open();
  ASSERT_STREQ(record.formatButton->label(), "UTF-8\nCOMMA") << "a new window";
  // Copied into a string before the loop, with null taken as empty, so that later changes to the
  // button cannot alter the value compared with.
  const std::string tooltipBefore = record.formatButton->tooltip() != nullptr ? record.formatButton->tooltip() : "";
  for (const Case& c : cases) {
    record.showDefinition(c.definition);
    EXPECT_STREQ(record.formatButton->label(), c.label);
    EXPECT_EQ(record.formatButton->tooltip() != nullptr ? record.formatButton->tooltip() : "", tooltipBefore)
        << c.label;
  }
  EXPECT_EQ(record.formatLabel, "UTF-8\nCOMMA") << "the tooltip text stays";
}
