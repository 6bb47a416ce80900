// gtest first: toolkit headers pull in X11 macros (None, Bool).
#include <gtest/gtest.h>

#include "ui/file/csv_type_dialog.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Help_View.H>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/failing_stream.h"
#include "table/csv_table.h"
#include "ui/app/csv_application.h"
#include "ui/document/csv_grid.h"
#include "ui/document/csv_window.h"
#include "ui/support/dialog_widgets.h"
#include "ui/support/document_test_support.h"
#include "ui/support/modal_answer.h"
#include "ui/widgets/widgets.h"

namespace {

// The widgets of a shown type dialog, found by their labels.
struct TypeDialog {
  // A member stays null when the shown form lacks that widget. The layout test uses this to tell
  // the two forms apart, and other tests must pick the member that fits their form.
  Fl_Window* window = nullptr;
  Fl_Choice* encoding = nullptr;
  Fl_Choice* delimiter = nullptr;
  Fl_Choice* escape = nullptr;  // preview form only
  Fl_Choice* quotes = nullptr;  // small form only
  My_Fl_Button* button = nullptr;
  CsvGrid* grid = nullptr;  // preview form only
};

// The choices share one type, so only their labels, including the trailing space, tell them apart.
// The button and the grid are looked up by type alone. The pointers are good only while the dialog
// is running.
TypeDialog typeDialogOf(Fl_Window* window) {
  TypeDialog d;
  d.window = window;
  d.encoding = findChild<Fl_Choice>(window, "Encoding: ");
  d.delimiter = findChild<Fl_Choice>(window, "Delimiter: ");
  d.escape = findChild<Fl_Choice>(window, "Escape: ");
  d.quotes = findChild<Fl_Choice>(window, "Quotes: ");
  d.button = findChild<My_Fl_Button>(window);
  d.grid = findChild<CsvGrid>(window);
  return d;
}

using DialogAnswer = std::function<void(TypeDialog&)>;

// Picks item index as the user would: the choice shows it, then calls back.
void pick(Fl_Choice* choice, int index) {
  // A failed assertion leaves this function only, not the calling test, so the caller carries on
  // without the pick.
  ASSERT_NE(choice, nullptr);
  choice->value(index);
  // Setting the value in code does not run the callback, and without it the dialog would show the
  // item but not act on it.
  choice->do_callback();
}

// Skips mouse and focus handling altogether; the way through the keyboard is covered by
// confirmByEnter.
void confirmByButton(TypeDialog& d) { d.button->do_callback(); }
// Focus goes where a window manager's focus would put it in a new window,
// so that Enter passes the focused widget first.
void confirmByEnter(TypeDialog& d) {
  // Focus already inside the dialog stays where it is; the window itself is the fallback when none
  // of its widgets takes focus.
  if (!d.window->contains(Fl::focus()) && !d.window->take_focus()) Fl::focus(d.window);
  pressKey(d.window, FL_Enter);
}
void closeByBox(TypeDialog& d) { Fl::handle(FL_CLOSE, d.window); }

// Runs the dialog, answering it from inside its loop; the answer must end it.
CsvDefinition runTypeDialog(const CsvDefinition& given, std::istream* stream, const DialogAnswer& answer,
                            const char* buttonLabel = "Open") {
  CsvDefinition result;
  // The call that opens the dialog blocks until it is closed, so the answer runs as a callback
  // from within and the result is assigned only after that. The widgets are looked up anew for
  // each window handed in.
  const bool answered = answerModal([&] { result = csvTypeDialog(given, stream, buttonLabel); },
                                    [&](Fl_Window* window) {
                                      TypeDialog d = typeDialogOf(window);
                                      answer(d);
                                    });
  EXPECT_TRUE(answered) << "the dialog was not answered or hung";
  return result;
}

// The default arguments describe a plain CSV with quote as escape and the first quoting mode, so
// most cases name just an encoding and a delimiter.
CsvDefinition definitionOf(int32_t encoding, char delimiter, char escape = '"', int32_t quoting = 0) {
  CsvDefinition d;
  d.encoding = encoding;
  d.delimiter = delimiter;
  d.escape = escape;
  d.quoting = quoting;
  return d;
}

// Compares field by field so that a failure tells which one differs. The tests rely on this to
// catch a dialog that alters something the user did not touch; a field missing from this list goes
// unchecked.
void expectSameDefinition(const CsvDefinition& actual, const CsvDefinition& expected, const std::string& name) {
  EXPECT_EQ(actual.encoding, expected.encoding) << name;
  EXPECT_EQ(actual.delimiter, expected.delimiter) << name;
  EXPECT_EQ(actual.quote, expected.quote) << name;
  EXPECT_EQ(actual.escape, expected.escape) << name;
  EXPECT_EQ(actual.skipBytes, expected.skipBytes) << name;
  EXPECT_EQ(actual.lineBreak, expected.lineBreak) << name;
  EXPECT_EQ(actual.cancelled, expected.cancelled) << name;
  EXPECT_EQ(actual.quoting, expected.quoting) << name;
}

// Reads the table behind the grid, not the drawn cells. Every row is read to the full column
// count, so padding appears as empty strings; a table without rows gives an empty result.
std::vector<std::vector<std::string>> previewCells(const CsvGrid* grid) {
  std::vector<std::vector<std::string>> cells;
  const CsvTable* table = grid->shownTable();
  for (int row = 0; row < table->rowCount(); ++row) {
    std::vector<std::string> line;
    for (int col = 0; col < table->columnCount(); ++col) line.push_back(table->getCell(row, col));
    cells.push_back(line);
  }
  return cells;
}

std::string numberedRecords(int count) {
  std::string text;
  // The record number is part of the first cell, as in "r0,x" and "r1,x", so a preview can be
  // checked for which records it holds and not just how many.
  for (int i = 0; i < count; ++i) text += "r" + std::to_string(i) + ",x\n";
  return text;
}

}  // namespace

TEST(CsvTypeDialog, InitialSelectionsFollowTheDefinition) {
  struct Case {
    const char* name;
    CsvDefinition given;
    bool withStream;
    // Positions in the choices, counted from 0. The third is the Escape choice when there is a
    // stream and the Quotes choice when there is none.
    int encodingItem, delimiterItem, thirdItem;
    int32_t resultEncoding;  // after confirming; "Choose ..." cases pick "UTF-8" first
  };
  // The item order differs from the encoding codes: code 6 is item 2, code 8 is item 3 and code 2
  // is item 4. Codes without an item, such as 4, show item 0, the "Choose ..." entry. Code 0 is
  // the exception: it shows UTF-8 and comes back as 1 although nothing was picked.
  const std::vector<Case> cases = {
      {"none detected shows UTF-8", definitionOf(0, ','), true, 1, 0, 0, 1},
      {"UTF-8, comma", definitionOf(1, ','), true, 1, 0, 0, 1},
      {"Latin 1, semicolon", definitionOf(6, ';'), true, 2, 1, 0, 6},
      {"Windows 1252, tab", definitionOf(8, '\t'), false, 3, 2, 0, 8},
      {"UTF-16LE, pipe", definitionOf(2, '|'), true, 4, 3, 0, 2},
      {"UTF-16BE, colon", definitionOf(3, ':'), false, 5, 4, 0, 3},
      {"UTF-32LE asks, asterisk", definitionOf(4, '*'), true, 0, 5, 0, 1},
      {"UTF-32BE asks", definitionOf(5, ','), false, 0, 0, 0, 1},
      {"pass-through asks", definitionOf(7, ','), true, 0, 0, 0, 1},
      {"unknown delimiter shows comma", definitionOf(1, ' '), true, 1, 0, 0, 1},
      {"backslash escape", definitionOf(1, ',', '\\'), true, 1, 0, 1, 1},
      {"other escape shows Quote", definitionOf(1, ',', '\''), true, 1, 0, 0, 1},
      {"quoting on all fields", definitionOf(1, ',', '"', 1), false, 1, 0, 1, 1},
      {"quoting around strings", definitionOf(1, ',', '"', 2), false, 1, 0, 2, 1},
      {"unknown quoting shows the first", definitionOf(1, ',', '"', 9), false, 1, 0, 0, 1},
  };
  for (const Case& c : cases) {
    std::istringstream text("a,b\n");
    int encodingItem = -1, delimiterItem = -1, thirdItem = -1;
    const CsvDefinition result = runTypeDialog(c.given, c.withStream ? &text : nullptr, [&](TypeDialog& d) {
      encodingItem = d.encoding->value();
      delimiterItem = d.delimiter->value();
      // The choice of the other form is null, so the form has to be known before the value is
      // read.
      thirdItem = (c.withStream ? d.escape : d.quotes)->value();
      // The dialog refuses to end on "Choose ...", so an encoding is picked first; the item has
      // already been recorded by then.
      if (encodingItem == 0) pick(d.encoding, 1);
      confirmByButton(d);
    });
    EXPECT_EQ(encodingItem, c.encodingItem) << c.name;
    EXPECT_EQ(delimiterItem, c.delimiterItem) << c.name;
    EXPECT_EQ(thirdItem, c.thirdItem) << c.name;
    // What the user did not change comes back as given.
    CsvDefinition expected = c.given;
    // The encoding is the one field allowed to change. A delimiter of ' ' is shown as Comma but
    // must return as ' ', and the same goes for the escape '\'' and the quoting 9: showing a
    // fallback item must not write it into the definition.
    expected.encoding = c.resultEncoding;
    expectSameDefinition(result, expected, c.name);
  }
}

TEST(CsvTypeDialog, EachChoiceSetsItsOwnField) {
  struct Case {
    const char* name;
    bool withStream;
    const char* choiceLabel;
    int item;
    // Applies to the expected definition what picking the item should do to the real one.
    std::function<void(CsvDefinition&)> change;
  };
  // The inner functions capture the value by copy, since the parameter is gone by the time the
  // cases run.
  const auto encoding = [](int32_t code) { return [code](CsvDefinition& d) { d.encoding = code; }; };
  const auto delimiter = [](char c) { return [c](CsvDefinition& d) { d.delimiter = c; }; };
  const std::vector<Case> cases = {
      {"UTF-8", true, "Encoding: ", 1, encoding(1)},
      {"Latin 1", false, "Encoding: ", 2, encoding(6)},
      {"Windows 1252", true, "Encoding: ", 3, encoding(8)},
      {"UTF-16LE", false, "Encoding: ", 4, encoding(2)},
      {"UTF-16BE", true, "Encoding: ", 5, encoding(3)},
      {"Comma", true, "Delimiter: ", 0, delimiter(',')},
      {"Semicolon", false, "Delimiter: ", 1, delimiter(';')},
      {"Tab", true, "Delimiter: ", 2, delimiter('\t')},
      {"Pipe", false, "Delimiter: ", 3, delimiter('|')},
      {"Colon", true, "Delimiter: ", 4, delimiter(':')},
      {"Asterisk", false, "Delimiter: ", 5, delimiter('*')},
      {"Backslash escape", true, "Escape: ", 1, [](CsvDefinition& d) { d.escape = '\\'; }},
      {"Quote escape", true, "Escape: ", 0, [](CsvDefinition& d) { d.escape = '"'; }},
      {"Only when needed", false, "Quotes: ", 0, [](CsvDefinition& d) { d.quoting = 0; }},
      {"On all fields", false, "Quotes: ", 1, [](CsvDefinition& d) { d.quoting = 1; }},
      {"Around all strings", false, "Quotes: ", 2, [](CsvDefinition& d) { d.quoting = 2; }},
  };
  // The values are chosen to differ from the first item of their choices, so that picking item 0
  // is a real change. Semicolon and Backslash are already set here, and picking them again must
  // leave the definition as it was.
  CsvDefinition given = definitionOf(kEncodingWindows1252, ';', '\\', kQuoteAllStrings);
  // The dialog has no choice for the skipped bytes or the line break, so both have to pass through
  // it unchanged.
  given.skipBytes = 3;
  given.lineBreak = "\r\n";
  for (const Case& c : cases) {
    std::istringstream text("a;b\n");
    const CsvDefinition result = runTypeDialog(given, c.withStream ? &text : nullptr, [&](TypeDialog& d) {
      // Looked up by label at run time, because the cases work on different choices; a label the
      // form lacks gives null and fails inside pick.
      pick(findChild<Fl_Choice>(d.window, c.choiceLabel), c.item);
      confirmByButton(d);
    });
    CsvDefinition expected = given;
    c.change(expected);
    expectSameDefinition(result, expected, c.name);
  }
}

TEST(CsvTypeDialog, ButtonAndEnterConfirmTheCloseBoxCancels) {
  struct Case {
    const char* name;
    bool withStream;
    DialogAnswer end;
    bool cancelled;
  };
  const std::vector<Case> cases = {
      {"button, preview form", true, confirmByButton, false}, {"button, small form", false, confirmByButton, false},
      {"Enter, preview form", true, confirmByEnter, false},   {"Enter, small form", false, confirmByEnter, false},
      {"close box, preview form", true, closeByBox, true},    {"close box, small form", false, closeByBox, true},
  };
  for (const Case& c : cases) {
    std::istringstream text("a|b\n");
    const CsvDefinition result =
        runTypeDialog(definitionOf(1, ','), c.withStream ? &text : nullptr, [&](TypeDialog& d) {
          // Item 3 is Pipe while the given delimiter is a comma, so a '|' in the result proves
          // that the choice was carried over, also after a cancel.
          pick(d.delimiter, 3);
          c.end(d);
        });
    EXPECT_EQ(result.cancelled, c.cancelled) << c.name;
    // A cancelled dialog still returns what was chosen; the caller drops it.
    EXPECT_EQ(result.delimiter, '|') << c.name;
    EXPECT_FALSE(app.typeDialogCancelled) << c.name << ": the flag belongs to the dialog's run only";
  }
}

TEST(CsvTypeDialog, ChooseEncodingMustBeReplacedBeforeTheDialogEnds) {
  struct Attempt {
    const char* name;
    DialogAnswer end;
  };
  const std::vector<Attempt> attempts = {
      {"button", confirmByButton}, {"Enter", confirmByEnter}, {"close box", closeByBox}};
  std::istringstream text("a,b\n");
  // UTF-32LE has no item, so the dialog opens on "Choose ...", the state in which it must refuse
  // to end.
  const CsvDefinition result = runTypeDialog(definitionOf(kEncodingUtf32Le, ','), &text, [&](TypeDialog& d) {
    // All three attempts go to the same open dialog, so each one also shows that the refusal
    // before it left the dialog usable.
    for (const Attempt& attempt : attempts) {
      // The title starts as "unset", so an empty title below must have been read from the box.
      std::string message, title = "unset";
      // A modal call inside another: ending the dialog opens a message box with its own loop, and
      // the attempt returns only after that box was dismissed with "Okay". The dialog behind it
      // must then still be shown.
      const bool told = answerModal([&] { attempt.end(d); },
                                    [&](Fl_Window* box) {
                                      title = box->label() != nullptr ? box->label() : "";
                                      if (auto* view = findChild<Fl_Help_View>(box)) message = view->value();
                                      findChild<My_Fl_Button>(box, "Okay")->do_callback();
                                    });
      EXPECT_TRUE(told) << attempt.name;
      EXPECT_EQ(message, "You have to choose an encoding!") << attempt.name;
      EXPECT_EQ(title, "") << attempt.name;
      EXPECT_TRUE(d.window->shown()) << attempt.name << " ended the dialog";
    }
    // With an encoding picked, the same close box that was refused before now ends the dialog, as
    // a cancel that still carries the choice.
    pick(d.encoding, 1);
    closeByBox(d);
  });
  EXPECT_TRUE(result.cancelled);
  EXPECT_EQ(result.encoding, kEncodingUtf8);
}

TEST(CsvTypeDialog, StreamIsRewoundForTheCaller) {
  struct Case {
    const char* name;
    std::string text;
    DialogAnswer end;
  };
  // The cases leave the stream in different states: stopped midway after 20 records, or run to the
  // end. In the second state going back to the start is not enough, because good() stays false
  // until the end-of-file state is cleared.
  const std::vector<Case> cases = {
      {"preview stopped after 20 of 100 records", numberedRecords(100), confirmByButton},
      {"preview read to the end", "a,b\nc,d\n", confirmByButton},
      {"an empty text", "", confirmByButton},
      {"cancelled", numberedRecords(30), closeByBox},
  };
  for (const Case& c : cases) {
    std::istringstream stream(c.text);
    runTypeDialog(definitionOf(1, ','), &stream, [&](TypeDialog& d) {
      // Changing the delimiter makes the preview read again, so the dialog has to rewind between
      // its own reads too, and not just once on leaving.
      pick(d.delimiter, 2);  // one more read
      c.end(d);
    });
    EXPECT_TRUE(stream.good()) << c.name;
    EXPECT_EQ(stream.tellg(), 0) << c.name;
    std::ostringstream whole;
    // Copies from the current position onwards, so an equal text proves that the caller can read
    // the stream from its first byte. With an empty text nothing is inserted, which sets the fail
    // bit on the output stream, but its string is still the empty one expected.
    whole << stream.rdbuf();
    EXPECT_EQ(whole.str(), c.text) << c.name;
  }
}

TEST(CsvTypeDialog, PreviewShowsTheFirstRecordsAsTheChoicesReadThem) {
  using Cells = std::vector<std::vector<std::string>>;
  struct Case {
    const char* name;
    std::string text;
    CsvDefinition given;
    std::function<void(TypeDialog&)> change;  // null: the preview as first shown
    Cells expected;
  };
  // Records r0 to r19 are expected; the other 80 of the 100 must not appear.
  Cells firstTwenty;
  for (int i = 0; i < 20; ++i) firstTwenty.push_back({"r" + std::to_string(i), "x"});
  // Each of the four delimiters occurs once, so every choice splits the line at a different place:
  // a comma gives "a;b" and "c\td|e", a pipe gives "a;b,c\td" and "e".
  const std::string mixed = "a;b,c\td|e\n";
  // Expected cells are UTF-8 whatever the file's encoding: the Latin 1 byte E9 must arrive as C3
  // A9. The last case goes back to "Choose ..." and expects the same conversion, so the preview
  // has to go on with the encoding it had.
  const std::vector<Case> cases = {
      {"first 20 of 100 records", numberedRecords(100), definitionOf(1, ','), nullptr, firstTwenty},
      {"short records padded to the widest",
       "a,b\nc,d\ne,f,g,h\ni\n",
       definitionOf(1, ','),
       nullptr,
       {{"a", "b", "", ""}, {"c", "d", "", ""}, {"e", "f", "g", "h"}, {"i", "", "", ""}}},
      {"empty text", "", definitionOf(1, ','), nullptr, {}},
      {"as guessed: comma", mixed, definitionOf(1, ','), nullptr, {{"a;b", "c\td|e"}}},
      {"Semicolon", mixed, definitionOf(1, ','), [](TypeDialog& d) { pick(d.delimiter, 1); }, {{"a", "b,c\td|e"}}},
      {"Tab", mixed, definitionOf(1, ','), [](TypeDialog& d) { pick(d.delimiter, 2); }, {{"a;b,c", "d|e"}}},
      {"Pipe", mixed, definitionOf(1, ','), [](TypeDialog& d) { pick(d.delimiter, 3); }, {{"a;b,c\td", "e"}}},
      {"Backslash escape",
       "\"a\\\"b\",c\n",
       definitionOf(1, ','),
       [](TypeDialog& d) { pick(d.escape, 1); },
       {{"a\"b", "c"}}},
      {"Latin 1",
       "\xE9t\xE9,x\n",
       definitionOf(1, ','),
       [](TypeDialog& d) { pick(d.encoding, 2); },
       {{"\xC3\xA9t\xC3\xA9", "x"}}},
      {"Choose ... keeps the last encoding",
       "\xE9,x\n",
       definitionOf(6, ','),
       [](TypeDialog& d) { pick(d.encoding, 0); },
       {{"\xC3\xA9", "x"}}},
  };
  for (const Case& c : cases) {
    std::istringstream stream(c.text);
    Cells shown;
    // The starting values are ones no case expects, so an answer that did not run cannot pass the
    // checks.
    int gridRows = -1, gridCols = -1;
    bool inputOn = true;
    runTypeDialog(c.given, &stream, [&](TypeDialog& d) {
      ASSERT_NE(d.grid, nullptr) << c.name;
      if (c.change) c.change(d);
      // The cells are copied while the dialog is open, because the grid and its table belong to
      // the running dialog.
      shown = previewCells(d.grid);
      gridRows = d.grid->rows();
      gridCols = d.grid->cols();
      inputOn = d.grid->inputEnabled();
      // Needed for the case that ends on "Choose ...", which could not be confirmed otherwise. It
      // comes after the cells were taken, since the pick would read the preview again.
      if (d.encoding->value() == 0) pick(d.encoding, 1);
      confirmByButton(d);
    });
    EXPECT_EQ(shown, c.expected) << c.name;
    EXPECT_EQ(gridRows, static_cast<int>(c.expected.size())) << c.name;
    // Without rows there is no first row to take the expected column count from.
    if (!c.expected.empty()) {
      EXPECT_EQ(gridCols, static_cast<int>(c.expected[0].size())) << c.name;
    }
    EXPECT_FALSE(inputOn) << c.name << ": the preview is read-only";
  }
}

// Guards against a preview that read nothing once and then showed its
// columns at the toolkit's default width instead of 150 pixels.
TEST(CsvTypeDialog, PreviewKeepsItsCellSizeAfterAnEmptyRead) {
  std::istringstream stream("a,b\nc,d\n");
  int emptyRows = -1, width = 0, height = 0;
  runTypeDialog(definitionOf(kEncodingUtf32Le, ','), &stream, [&](TypeDialog& d) {
    emptyRows = d.grid->rows();  // no decoder for UTF-32: nothing to show
    // Picking UTF-8 reads the stream again and fills the grid that was empty until now; the sizes
    // are measured after this second read.
    pick(d.encoding, 1);
    // Index 1 is the second column and row, so a size applied to the first one alone would not
    // pass.
    width = d.grid->col_width(1);
    height = d.grid->row_height(1);
    confirmByButton(d);
  });
  EXPECT_EQ(emptyRows, 0);
  EXPECT_EQ(width, 150);
  EXPECT_EQ(height, 24);
}

TEST(CsvTypeDialog, APreviewReadThatFailsIsShownAndKeepsThePreview) {
  // Guards against a read error in the preview ending the program: the file
  // buffer's exception went through the dialog.
  using Cells = std::vector<std::vector<std::string>>;
  struct Case {
    const char* name;
    bool failFromTheStart;
    Cells expected;
  };
  // If the first read fails there is nothing to show. If a later one fails, the cells of the last
  // good read must remain.
  const std::vector<Case> cases = {
      {"the first read fails", true, {}},
      {"a later read fails", false, {{"a", "b"}, {"c", "d"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FailingStream stream("a,b\nc,d\n");
    // Armed before the dialog opens, so that its very first preview read hits the failure.
    if (c.failFromTheStart) stream.buffer().failAtRead(1);
    Cells shown;
    bool noticeBefore = true;
    std::string notice;
    const CsvDefinition result = runTypeDialog(definitionOf(1, ','), &stream, [&](TypeDialog& d) {
      const Fl_Box* box = findChild<Fl_Box>(d.window);
      ASSERT_NE(box, nullptr);
      // The box exists in the dialog from the start and its visibility says whether there is a
      // notice. It must be visible at once in the first case and still hidden in the second.
      noticeBefore = box->visible();
      if (!c.failFromTheStart) {
        // Armed only after the first preview was read, so the failure strikes the read that the
        // next pick sets off.
        stream.buffer().failAtRead(1);
        // Read with Tab, "a,b" would be a single cell. The expected rows still have two cells,
        // which shows that the preview from before the failure was kept.
        pick(d.delimiter, 2);
      }
      shown = previewCells(d.grid);
      if (box->visible() && box->label()) notice = box->label();
      confirmByButton(d);
    });
    EXPECT_EQ(noticeBefore, c.failFromTheStart);
    EXPECT_EQ(notice, "Could not read the file.");
    EXPECT_EQ(shown, c.expected);
    // A failed preview does not count as a cancel; the user can still confirm the dialog.
    EXPECT_FALSE(result.cancelled);
  }
}

TEST(CsvTypeDialog, TwoFormsWithTheirLayout) {
  struct Case {
    const char* name;
    bool withStream;
    const char* buttonLabel;
    int height;
  };
  const std::vector<Case> cases = {
      {"preview form", true, "Open", 480}, {"paste", true, "Paste", 480}, {"small form", false, "Change Type", 190}};
  for (const Case& c : cases) {
    std::istringstream text("a,b\n");
    runTypeDialog(
        definitionOf(1, ','), c.withStream ? &text : nullptr,
        [&](TypeDialog& d) {
          EXPECT_STREQ(d.window->label(), "Choose CSV Type") << c.name;
          EXPECT_EQ(d.window->w(), 600) << c.name;
          EXPECT_EQ(d.window->h(), c.height) << c.name;
          EXPECT_EQ(Fl::modal(), d.window) << c.name;
          ASSERT_NE(d.encoding, nullptr) << c.name;
          ASSERT_NE(d.delimiter, nullptr) << c.name;
          EXPECT_EQ(d.encoding->x(), 110) << c.name;
          EXPECT_EQ(d.encoding->y(), 30) << c.name;
          EXPECT_EQ(d.delimiter->y(), 80) << c.name;
          // The third choice has the same place in both forms, so one set of position checks
          // covers Escape and Quotes.
          Fl_Choice* third = c.withStream ? d.escape : d.quotes;
          ASSERT_NE(third, nullptr) << c.name;
          EXPECT_EQ(c.withStream ? d.quotes : d.escape, nullptr) << c.name << ": the other form's choice";
          EXPECT_EQ(third->x(), 350) << c.name;
          EXPECT_EQ(third->y(), 30) << c.name;
          ASSERT_NE(d.button, nullptr) << c.name;
          EXPECT_STREQ(d.button->label(), c.buttonLabel) << c.name;
          EXPECT_EQ(d.button->x(), 350) << c.name;
          EXPECT_EQ(d.button->y(), 74) << c.name;
          // The expected grid leaves a margin of 10 inside the 600 by 480 window: 10 + 580 + 10 =
          // 600 across, and 145 + 325 + 10 = 480 down.
          if (c.withStream) {
            ASSERT_NE(d.grid, nullptr) << c.name;
            EXPECT_EQ(d.grid->x(), 10) << c.name;
            EXPECT_EQ(d.grid->y(), 145) << c.name;
            EXPECT_EQ(d.grid->w(), 580) << c.name;
            EXPECT_EQ(d.grid->h(), 325) << c.name;
            // In FLTK the resizable widget takes up the change in size, so enlarging the dialog
            // enlarges the preview.
            EXPECT_EQ(d.window->resizable(), d.grid) << c.name;
          } else {
            EXPECT_EQ(d.grid, nullptr) << c.name;
          }
          // The application holds these pointers while the dialog runs. They must be null again
          // afterwards, which is checked after the call because the widgets no longer exist then.
          EXPECT_EQ(app.typeDialogWindow, d.window) << c.name;
          EXPECT_EQ(app.typeDialogEncodingChoice, d.encoding) << c.name;
          confirmByButton(d);
        },
        c.buttonLabel);
    EXPECT_EQ(app.typeDialogWindow, nullptr) << c.name << ": no pointer to the destroyed dialog";
    EXPECT_EQ(app.typeDialogEncodingChoice, nullptr) << c.name;
  }
}

TEST(CsvTypeDialog, ItemsShowTheirTextsLiterally) {
  std::vector<std::string> encodings, delimiters, escapes, quotes;
  std::istringstream text("a,b\n");
  runTypeDialog(definitionOf(1, ','), &text, [&](TypeDialog& d) {
    encodings = choiceItems(d.encoding);
    delimiters = choiceItems(d.delimiter);
    escapes = choiceItems(d.escape);
    confirmByButton(d);
  });
  // A second run without a stream is needed because the Quotes choice exists only in the small
  // form.
  runTypeDialog(definitionOf(1, ','), nullptr, [&](TypeDialog& d) {
    quotes = choiceItems(d.quotes);
    confirmByButton(d);
  });
  // The order counts as much as the texts, since the tests above pick items by position: item 2 of
  // the encodings is Latin 1, item 3 of the delimiters is the pipe.
  EXPECT_EQ(encodings,
            (std::vector<std::string>{"Choose ...", "UTF-8", "Latin 1", "Windows 1252", "UTF-16LE", "UTF-16BE"}));
  EXPECT_EQ(delimiters, (std::vector<std::string>{"Comma ,", "Semicolon ;", "Tab", "Pipe |", "Colon :", "Asterisk *"}));
  EXPECT_EQ(escapes, (std::vector<std::string>{"\" Quote", "\\ Backslash"}));
  EXPECT_EQ(quotes, (std::vector<std::string>{"Only when needed", "On all fields", "Around all strings"}));
}

TEST(SetCsvProperties, ConfirmedFormatGovernsTheTableButNotItsCells) {
  struct Case {
    const char* name;
    DialogAnswer end;
    bool changes;
  };
  const std::vector<Case> cases = {
      {"Change Type", confirmByButton, true}, {"Enter", confirmByEnter, true}, {"close box", closeByBox, false}};
  for (const Case& c : cases) {
    OpenedWindows opened;
    CsvWindow& record = opened.open();
    record.table->setCell("1", 0, 0);
    // The cell contains the current delimiter, so reading the cells anew with another format would
    // show, and a save has to quote it even in the mode that quotes only when needed.
    record.table->setCell("a;b", 0, 1);
    record.table->setDefinition(definitionOf(kEncodingWindows1252, ';'));
    // Brings the button in line with the definition just set, so that its label can be checked for
    // staying "Win1252\nSEMI" after a cancel.
    record.showDefinition(record.table->getDefinition());
    // Setting up the cells may have marked the record, so the flag is cleared to make the last
    // check speak for the command alone.
    record.setModified(false);

    std::string buttonLabel, thirdLabel;
    const bool answered = answerModal([] { setCsvPropertiesCB(nullptr, nullptr); },
                                      [&](Fl_Window* window) {
                                        TypeDialog d = typeDialogOf(window);
                                        buttonLabel = d.button->label();
                                        thirdLabel = d.quotes != nullptr ? d.quotes->label() : "";
                                        EXPECT_EQ(d.grid, nullptr) << c.name;
                                        // Both picks happen before the dialog ends, in the
                                        // cancelled case as well, so that case proves that the
                                        // caller drops what was chosen.
                                        pick(d.quotes, 1);
                                        pick(d.delimiter, 2);
                                        c.end(d);
                                      });
    ASSERT_TRUE(answered) << c.name;
    EXPECT_EQ(buttonLabel, "Change Type") << c.name;
    EXPECT_EQ(thirdLabel, "Quotes: ") << c.name;

    const CsvDefinition now = record.table->getDefinition();
    EXPECT_EQ(now.encoding, kEncodingWindows1252) << c.name;
    EXPECT_EQ(now.delimiter, c.changes ? '\t' : ';') << c.name;
    EXPECT_EQ(now.quoting, c.changes ? kQuoteAllFields : kQuoteWhenNeeded) << c.name;
    // The flag describes how one dialog ended and must not stay in the table's definition.
    EXPECT_FALSE(now.cancelled) << c.name;
    EXPECT_STREQ(record.formatButton->label(), c.changes ? "Win1252\nTAB" : "Win1252\nSEMI") << c.name;
    // The next save writes every field quoted, with the new delimiter.
    EXPECT_EQ(CsvTable::joinCsvLine({"1", "a;b"}, now), c.changes ? "\"1\"\t\"a;b\"" : "1;\"a;b\"") << c.name;
    EXPECT_EQ(record.table->getCell(0, 1), "a;b") << c.name << ": cells are not re-read";
    EXPECT_FALSE(record.isModified()) << c.name;
  }
}

// Guards against the command reaching through a free record's null table.
TEST(SetCsvProperties, DoesNothingWithoutADocumentWindow) {
  const int saved = app.currentWindow;
  // Looks for the first record not in use and stays at -1 if there is none; the assertion below
  // then stops the test before the index is used.
  int freeRecord = -1;
  for (int i = 0; i < kMaxWindows && freeRecord < 0; ++i) {
    if (!windows[i].isInUse()) freeRecord = i;
  }
  ASSERT_GE(freeRecord, 0);
  // Set directly, to point the application at a record without a document. The old index is put
  // back before the check, so a failure does not affect later tests.
  app.currentWindow = freeRecord;
  bool dialogShown = false;
  // The result is ignored because no dialog is expected. Should one appear after all, the callback
  // notes it and hides it, so that the test fails instead of hanging.
  answerModal([] { setCsvPropertiesCB(nullptr, nullptr); },
              [&](Fl_Window* window) {
                dialogShown = true;
                window->hide();
              });
  app.currentWindow = saved;
  EXPECT_FALSE(dialogShown);
}
