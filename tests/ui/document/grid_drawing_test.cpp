/*
 * Asks the grid how it would draw one cell or header, through cellLook, and compares the colours,
 * label, alignment and font it returns with expected values, so these checks need no pixels.
 * Expected colours come from the Bright theme by key, and the tests that compare colours set that
 * theme on the shared app object first. Rules that need only a table use the bare grid in
 * GridOnTable, while those that involve a search hit open document windows, because the last match
 * is set on the window. The remaining tests cover zoom limits, moving the selection and scrolling.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/app/themes.h"
#include "ui/support/document_test_support.h"

namespace {

// A grid over a 5 x 4 table in the Bright theme, as a document window shows it.
struct GridOnTable {
  // The grid keeps a pointer to the table, so the table is declared first: members are destroyed
  // in reverse order, and the grid goes before the data it points to.
  CsvTable table{5, 4};
  CsvGrid grid{0, 0, 600, 300};
  GridOnTable() {
    // An FLTK group stays the current group after construction. Without end(), widgets created
    // later would become children of this grid.
    grid.end();
    grid.setTable(&table);
    // One row and one column more than the table holds, so the grid also has cells with no data
    // behind them: row 5 and column 4.
    grid.rows(6);
    grid.cols(5);
    grid.setSelection(0, 0, 0, 0);
  }
};

Fl_Color bright(const char* key) { return themeColor("Bright", key); }

}  // namespace

TEST(GridDrawing, CellColoursFollowSelectionFlagsPreviewAndHit) {
  app.setTheme("Bright");
  struct Case {
    const char* name;
    bool selected, flagged, previewed, hit;
    const char* background;
    const char* text;
  };
  // The order of precedence shows in the expected keys: the preview wins over selection and flag,
  // and the hit wins over them for the background only. The text colour still comes from the state
  // underneath, such as deletion_text for a hit inside the preview.
  const std::vector<Case> cases = {
      {"plain cell", false, false, false, false, "cell_bg", "cell_text"},
      {"selected", true, false, false, false, "selection_bg", "selection_text"},
      {"flagged", false, true, false, false, "cell_flagged_bg", "cell_flagged_text"},
      {"selected and flagged", true, true, false, false, "selection_flagged_bg", "selection_flagged_text"},
      {"in the deletion preview", true, true, true, false, "deletion_bg", "deletion_text"},
      {"last hit keeps its text colour", true, false, false, true, "cell_found_bg", "selection_text"},
      {"last hit beats the preview", false, false, true, true, "cell_found_bg", "deletion_text"},
  };
  // Each case opens its own window, so a flag, preview or hit set for one case cannot colour the
  // next.
  for (const Case& c : cases) {
    OpenedWindows opened;
    CsvWindow& record = opened.open();
    const int row = 2, col = 1;
    // Rows 1 to 3 and columns 0 to 2 enclose the tested cell (2, 1).
    if (c.selected) record.grid->setSelection(1, 0, 3, 2);
    if (c.flagged) record.table->setRowFlag(row, true);
    if (c.previewed) record.grid->showDeletionPreview(true, 2, 2);
    // setLastMatch takes the column first, the reverse of cellLook and setRowFlag's row-first
    // order.
    if (c.hit) record.setLastMatch(col, row);
    const CellLook look = record.grid->cellLook(Fl_Table::CONTEXT_CELL, row, col);
    EXPECT_EQ(look.background, bright(c.background)) << c.name;
    EXPECT_EQ(look.text, bright(c.text)) << c.name;
  }
}

TEST(GridDrawing, TheLastHitIsDrawnOnlyInTheWindowThatFoundIt) {
  // Guards against one window painting the hit that a search found in another.
  app.setTheme("Bright");
  OpenedWindows opened;
  CsvWindow& finder = opened.open();
  CsvWindow& other = opened.open();
  finder.setLastMatch(1, 2);
  EXPECT_EQ(finder.grid->cellLook(Fl_Table::CONTEXT_CELL, 2, 1).background, bright("cell_found_bg"));
  EXPECT_EQ(other.grid->cellLook(Fl_Table::CONTEXT_CELL, 2, 1).background, bright("cell_bg"));
  // A grid outside any document window shows no hit either, although one is set in the first
  // window.
  GridOnTable dialogGrid;
  EXPECT_EQ(dialogGrid.grid.cellLook(Fl_Table::CONTEXT_CELL, 2, 1).background, bright("cell_bg"));
}

TEST(GridDrawing, CellTextAlignmentAndCellsBeyondTheTable) {
  GridOnTable g;
  struct Case {
    const char* text;
    Fl_Align align;
  };
  // Only the text made of digits alone is aligned right; a decimal point, a minus sign or a letter
  // keeps it on the left.
  const std::vector<Case> cases = {
      {"12345", FL_ALIGN_RIGHT}, {"12.5", FL_ALIGN_LEFT},       {"-3", FL_ALIGN_LEFT},
      {"12a", FL_ALIGN_LEFT},    {"@timestamp", FL_ALIGN_LEFT},
  };
  for (const Case& c : cases) {
    g.table.setCell(c.text, 1, 1);
    const CellLook look = g.grid.cellLook(Fl_Table::CONTEXT_CELL, 1, 1);
    EXPECT_EQ(look.label, c.text);
    EXPECT_EQ(look.align, c.align) << c.text;
    EXPECT_TRUE(look.drawsText);
  }
  // Table rows run from 0 to 4 and columns from 0 to 3, so 5 and 4 are the first indexes past the
  // end. The grid has these cells but must draw no text in them.
  EXPECT_FALSE(g.grid.cellLook(Fl_Table::CONTEXT_CELL, 5, 0).drawsText) << "row beyond the table";
  EXPECT_FALSE(g.grid.cellLook(Fl_Table::CONTEXT_CELL, 0, 4).drawsText) << "column beyond the table";
}

TEST(GridDrawing, HeaderLabelsAndPreviewColours) {
  app.setTheme("Bright");
  GridOnTable g;
  struct Case {
    const char* name;
    Fl_Table::TableContext context;
    int index;
    const char* label;
  };
  // Indexes count from 0 and labels from 1, so index 999 reads 1000. The literals are split after
  // \x8A because a hex escape takes in all hex digits that follow it, and the digits of the number
  // would join the escape.
  const std::vector<Case> cases = {
      {"first row", Fl_Table::CONTEXT_ROW_HEADER, 0, "1"},
      {"row 1000 groups its digits with a hair space", Fl_Table::CONTEXT_ROW_HEADER, 999,
       "1\xE2\x80\x8A"
       "000"},
      {"row 1234", Fl_Table::CONTEXT_ROW_HEADER, 1233,
       "1\xE2\x80\x8A"
       "234"},
      {"column letters", Fl_Table::CONTEXT_COL_HEADER, 2, "C"},
  };
  for (const Case& c : cases) {
    // The index is passed as both row and column; the expected label depends on the one that
    // matches the context.
    const CellLook look = g.grid.cellLook(c.context, c.index, c.index);
    EXPECT_EQ(look.label, c.label) << c.name;
    EXPECT_EQ(look.background, bright("header_row_bg")) << c.name;
    EXPECT_EQ(look.text, bright("header_row_text")) << c.name;
  }
  // With a header row, the column's name takes the place of its letter.
  g.table.hasHeader = true;
  g.table.headerNames = {"@timestamp", "b", "c", "d"};
  EXPECT_EQ(g.grid.cellLook(Fl_Table::CONTEXT_COL_HEADER, 0, 0).label, "@timestamp");

  // False previews columns rather than rows; this range takes in column 2 and leaves column 3 out.
  g.grid.showDeletionPreview(false, 1, 2);
  EXPECT_EQ(g.grid.cellLook(Fl_Table::CONTEXT_COL_HEADER, 0, 2).background, bright("deletion_bg"));
  EXPECT_EQ(g.grid.cellLook(Fl_Table::CONTEXT_COL_HEADER, 0, 3).background, bright("header_row_bg"));
  EXPECT_EQ(g.grid.cellLook(Fl_Table::CONTEXT_ROW_HEADER, 2, 0).background, bright("header_row_bg"))
      << "a column preview leaves row headers alone";
  g.grid.clearDeletionPreview();
  EXPECT_EQ(g.grid.cellLook(Fl_Table::CONTEXT_CELL, 0, 2).background, bright("cell_bg"));
}

TEST(GridDrawing, HeaderLabelsAreCutAtACharacterBoundary) {
  GridOnTable g;
  g.table.hasHeader = true;
  // 49998 ASCII bytes and a two-byte character: cutting at 49999 bytes would split it.
  g.table.headerNames = {std::string(49998, 'h') + "\xC3\xA9" + "tail", "b", "c", "d"};
  // The character that would be split is dropped whole, so the label ends one byte before the cut.
  const std::string label = g.grid.cellLook(Fl_Table::CONTEXT_COL_HEADER, 0, 0).label;
  EXPECT_EQ(label, std::string(49998, 'h'));
}

TEST(GridDrawing, CellFontFollowsTheGridFont) {
  PreferenceGuard guard({"gridTextFont"});
  GridOnTable g;
  app.setGridFont("Consolas");
  EXPECT_EQ(g.grid.cellLook(Fl_Table::CONTEXT_CELL, 0, 0).font, 9900);
  // Headers stay on font 0, FLTK's FL_HELVETICA, while the cells use the chosen font.
  EXPECT_EQ(g.grid.cellLook(Fl_Table::CONTEXT_COL_HEADER, 0, 0).font, 0);
  app.setGridFont("Menlo");
  EXPECT_EQ(g.grid.cellLook(Fl_Table::CONTEXT_CELL, 0, 0).font, app.fallbackFont);
}

TEST(GridDrawing, ZoomStaysBetween8And30) {
  GridOnTable g;
  EXPECT_EQ(g.grid.textSize(), 14);
  std::vector<int> sizes;
  // Steps of 2 from 14 reach 30 at the eighth call, and the last two calls change nothing.
  for (int i = 0; i < 10; ++i) {
    g.grid.zoomIn();
    sizes.push_back(g.grid.textSize());
  }
  EXPECT_EQ(sizes, (std::vector<int>{16, 18, 20, 22, 24, 26, 28, 30, 30, 30}));
  // Eleven steps lead from 30 down to 8; the other nine must stay there.
  for (int i = 0; i < 20; ++i) g.grid.zoomOut();
  EXPECT_EQ(g.grid.textSize(), 8);
  g.grid.zoomReset();
  EXPECT_EQ(g.grid.textSize(), 14);
  EXPECT_EQ(g.grid.row_height(0), 25) << "the font size leaves row heights alone";
}

TEST(GridSelection, MoveSelectionClampsAtZero) {
  GridOnTable g;
  g.grid.setSelection(0, 1, 0, 2);
  g.grid.moveSelection(-1, 0);
  EXPECT_EQ(g.grid.getSelection(), (std::vector<int>{0, 1, 0, 2}));
  // Each edge is clamped by itself: columns 1 to 2 moved by -2 give -1 and 0, then 0 and 0, so the
  // selection shrinks to one column instead of keeping its width.
  g.grid.moveSelection(2, -2);
  EXPECT_EQ(g.grid.getSelection(), (std::vector<int>{2, 0, 2, 0}));
}

TEST(GridSelection, ScrollToCellScrollsOnlyWhenNeeded) {
  OpenedWindows opened;
  CsvWindow& record = opened.open();
  record.table->resize(200, 4);
  // The grid does not take its row count from the table by itself here; this call passes on the
  // new size before any scrolling to row 150.
  record.updateGridSize();
  Fl::check();
  record.grid->scrollToCell(2, 1);
  EXPECT_EQ(record.grid->row_position(), 0) << "a visible cell does not scroll";
  record.grid->scrollToCell(150, 1);
  Fl::check();
  int firstRow = 0, lastRow = 0, firstCol = 0, lastCol = 0;
  record.grid->visible_cells(firstRow, lastRow, firstCol, lastCol);
  EXPECT_LE(firstRow, 150);
  EXPECT_GE(lastRow, 150);
  record.grid->scrollToCell(3, 1);
  Fl::check();
  // Scrolling back up puts the target row at the top, so the position is exact here, while the
  // scroll down is checked only for row 150 being in view.
  EXPECT_EQ(record.grid->row_position(), 3);
}
