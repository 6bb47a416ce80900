// What a document window puts on screen for cells whose text does not fit:
// read back from the window's pixels.
#include <gtest/gtest.h>

#include <FL/fl_draw.H>

#include <memory>
#include <string>
#include <vector>

#include "ui/support/rendered_window.h"
#include "ui/support/saving_test_support.h"
#include "ui/app/themes.h"

namespace {

struct CellPicture {
  int textPixels = 0;  // pixels of the text area in neither background nor border colour
  bool marked = false;  // the mark for text that does not fit
};

CellPicture pictureOf(CsvWindow& record, int row, int col) {
  const RenderedWindow shown(record.window);
  // A new window's grid: unscrolled, 150 x 25 pixels a cell (cellCentre).
  const int w = 150, h = 25;
  int x = 0, y = 0;
  cellCentre(record.grid, row, col, x, y);
  x -= w / 2;
  y -= 12;
  const std::string theme = app.themeName();
  const Fl_Color background = themeColor(theme, "cell_bg");
  CellPicture picture;
  for (int py = 3; py < h - 6; ++py) {
    for (int px = 3; px < w - 12; ++px) {
      if (shown.at(x + px, y + py) != background) ++picture.textPixels;
    }
  }
  picture.marked = shown.at(x + w - 9, y + h - 4) == themeColor(theme, "cell_ellipsis");
  return picture;
}

std::string manyLines(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

}  // namespace

TEST(GridLongCells, TextThatDoesNotFitShowsItsStartAndTheMark) {
  // Guards against cells of 5,000 characters or more drawn blank, without
  // the mark, so that nothing showed that the cell held anything.
  struct Case {
    const char* name;
    std::string text;
    bool marked;
  };
  const std::vector<Case> cases = {
      {"a short text fits", "Oslo", false},
      {"a hundred letters", std::string(100, 'x'), true},
      {"five thousand letters", std::string(5000, 'x'), true},
      {"two hundred thousand letters", std::string(200000, 'w'), true},
      {"six thousand digits, aligned right", std::string(6000, '7'), true},
      {"five thousand two-byte letters", [] {
         std::string text;
         for (int i = 0; i < 5000; ++i) text += "\xC3\xA9";
         return text;
       }(),
       true},
      {"five thousand short lines", manyLines(5000), true},
  };
  TestWindows opened;
  CsvWindow& record = opened.open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    record.table->setCell(c.text, 1, 1);
    const CellPicture picture = pictureOf(record, 1, 1);
    EXPECT_GT(picture.textPixels, 20) << "the part that fits is drawn";
    EXPECT_EQ(picture.marked, c.marked);
  }
  EXPECT_EQ(record.table->getCell(1, 1), manyLines(5000)) << "drawing leaves the cell as it is";
}
