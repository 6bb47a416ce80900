// What a document window puts on screen for cells whose text does not fit:
// read back from the window's pixels.
#include <gtest/gtest.h>

#include <FL/fl_draw.H>

#include <memory>
#include <string>
#include <vector>

#include "ui/app/themes.h"
#include "ui/support/rendered_window.h"
#include "ui/support/saving_test_support.h"

namespace {

struct CellPicture {
  int textPixels = 0;   // pixels of the text area in neither background nor border colour
  bool marked = false;  // the mark for text that does not fit
};

struct Box {
  int x, y, w, h;
};

// A new window's grid: unscrolled, 150 x 25 pixels a cell (cellCentre).
Box cellBox(const CsvGrid* grid, int row, int col) {
  int x = 0, y = 0;
  cellCentre(grid, row, col, x, y);
  return {x - 75, y - 12, 150, 25};
}

Box columnHeaderBox(const CsvGrid* grid, int col) {
  const Box cell = cellBox(grid, 0, col);
  return {cell.x, cell.y - 25, cell.w, cell.h};
}

CellPicture pictureOf(CsvWindow& record, const Box& box, const char* backgroundKey) {
  const RenderedWindow shown(record.window);
  const std::string theme = app.themeName();
  const Fl_Color background = themeColor(theme, backgroundKey);
  CellPicture picture;
  for (int py = 3; py < box.h - 6; ++py) {
    for (int px = 3; px < box.w - 12; ++px) {
      if (shown.at(box.x + px, box.y + py) != background) ++picture.textPixels;
    }
  }
  picture.marked = shown.at(box.x + box.w - 9, box.y + box.h - 4) == themeColor(theme, "cell_ellipsis");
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
      {"five thousand two-byte letters",
       [] {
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
    const CellPicture picture = pictureOf(record, cellBox(record.grid, 1, 1), "cell_bg");
    EXPECT_GT(picture.textPixels, 20) << "the part that fits is drawn";
    EXPECT_EQ(picture.marked, c.marked);
  }
  EXPECT_EQ(record.table->getCell(1, 1), manyLines(5000)) << "drawing leaves the cell as it is";
}

TEST(GridLongCells, HeaderNamesThatDoNotFitShowTheirStartAndTheMark) {
  // Guards against header names of thousands of characters drawn blank,
  // without the mark, as long cells once were.
  struct Case {
    const char* name;
    std::string text;
    bool marked;
  };
  std::string twoByteLetters;
  for (int i = 0; i < 5000; ++i) twoByteLetters += "\xC3\xA9";
  const std::vector<Case> cases = {
      {"a short name fits", "Oslo", false},
      {"a hundred letters", std::string(100, 'x'), true},
      {"five thousand letters", std::string(5000, 'x'), true},
      {"two hundred thousand letters", std::string(200000, 'w'), true},
      {"five thousand two-byte letters", twoByteLetters, true},
      {"two lines", "first line\nsecond line", true},
  };
  TestWindows opened;
  CsvWindow& record = opened.open();
  fillTable(record, {{"a", "b", "c"}, {"1", "2", "3"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    record.table->headerNames = {"first", c.text, "third"};
    record.table->setHasHeaderRow(true);
    const CellPicture picture = pictureOf(record, columnHeaderBox(record.grid, 1), "header_row_bg");
    EXPECT_GT(picture.textPixels, 20) << "the part that fits is drawn";
    EXPECT_EQ(picture.marked, c.marked);
    EXPECT_FALSE(pictureOf(record, columnHeaderBox(record.grid, 0), "header_row_bg").marked) << "its neighbour";
  }
}
