// How the grid draws its cells and headers, straight from the table.
#include <FL/Fl_Multiline_Input.H>
#include <FL/fl_draw.H>

#include "table/csv_table.h"
#include "text/text_helpers.h"
#include "text/utf8_decoding.h"
#include "ui/app/csv_application.h"
#include "ui/app/themes.h"
#include "ui/document/csv_grid.h"
#include "ui/document/csv_window.h"

namespace {

constexpr const char* kHairSpace = "\xE2\x80\x8A";
constexpr size_t kHeaderLabelLimit = 49999;

Fl_Color colorOf(const char* key) { return themeColor(app.themeName(), key); }

// Cuts at a character boundary, so the label stays valid UTF-8.
std::string cutLabel(std::string text) {
  if (text.size() <= kHeaderLabelLimit) return text;
  size_t end = kHeaderLabelLimit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text;
}

bool inRange(int value, int first, int last) { return first <= value && value <= last; }

size_t characterLength(const char* p, const char* end) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(p);
  const auto* stop = reinterpret_cast<const unsigned char*>(end);
  uint32_t codePoint = 0;
  const size_t length = decodeUtf8(bytes, stop, codePoint);
  return length > 0 ? length : malformedUtf8Length(bytes, stop);
}

// The start of the line [begin, end) (its end, when fromEnd) that covers
// width pixels in the current font, one character more so that the clip
// cuts the last one; sets cut when anything of the line was left out.
std::string fittingPiece(const char* begin, const char* end, int width, bool fromEnd, bool& cut) {
  double covered = 0;
  if (!fromEnd) {
    const char* p = begin;
    while (p < end && covered <= width) {
      const size_t length = characterLength(p, end);
      covered += fl_width(p, static_cast<int>(length));
      p += length;
    }
    cut = cut || p < end;
    return std::string(begin, p);
  }
  const char* p = end;
  while (p > begin && covered <= width) {
    const char* start = p - 1;
    while (start > begin && isUtf8Continuation(static_cast<unsigned char>(*start))) --start;
    covered += fl_width(start, static_cast<int>(p - start));
    p = start;
  }
  cut = cut || p > begin;
  return std::string(p, end);
}

// What of text can show in a cell of w x h pixels in the current font: the
// lines that fit, each cut to the cell's width. The toolkit measures and
// places glyphs in 16 bits, so a line of some thousand characters would
// otherwise draw nothing at all, and measuring it would not even see that it
// is too wide.
struct VisibleText {
  std::string text;
  bool cut = false;
};

VisibleText visiblePart(const std::string& text, int w, int h, bool fromEnd) {
  const int lineHeight = fl_height() > 0 ? fl_height() : 1;
  const int maxLines = h / lineHeight > 1 ? h / lineHeight : 1;
  VisibleText visible;
  size_t start = 0;
  for (int line = 0; line < maxLines && start < text.size(); ++line) {
    size_t lineEnd = text.find('\n', start);
    if (lineEnd == std::string::npos) lineEnd = text.size();
    if (line > 0) visible.text += '\n';
    visible.text += fittingPiece(text.data() + start, text.data() + lineEnd, w, fromEnd, visible.cut);
    start = lineEnd + 1;
  }
  if (start < text.size()) visible.cut = true;
  return visible;
}

// Cells and headers alike draw the part of their text that fits in the box
// (x, y, w, h), inside a padding, in the current font, and then the mark when
// anything was left out, so that no text covers it.
void drawFittingText(const CellLook& look, int x, int y, int w, int h, int padding) {
  const VisibleText visible = visiblePart(look.label, w, h, look.align == FL_ALIGN_RIGHT);
  if (look.drawsText) {
    // What was cut shows from its start: the first lines from the top, a
    // centred line from its left end.
    Fl_Align align = look.align;
    if (visible.cut && align == FL_ALIGN_CENTER) align = FL_ALIGN_LEFT;
    if (visible.cut && visible.text.find('\n') != std::string::npos) align |= FL_ALIGN_TOP;
    fl_push_clip(x + padding, y + padding, w - 2 * padding, h - 2 * padding);
    fl_color(look.text);
    // User text: an "@" is drawn as written, not as a symbol.
    fl_draw(visible.text.c_str(), x + padding, y + padding, w - 2 * padding, h - 2 * padding, align, nullptr, 0);
    fl_pop_clip();
  }
  int textWidth = 0, textHeight = 0;
  fl_measure(visible.text.c_str(), textWidth, textHeight, 0);
  if (visible.cut || textWidth > w || textHeight > h) {
    fl_color(colorOf("cell_ellipsis"));
    fl_rectf(x + w - 10, y + h - 5, 3, 3);
    fl_rectf(x + w - 5, y + h - 5, 3, 3);
  }
}

}  // namespace

CellLook CsvGrid::headerLook(TableContext context, int row, int col) const {
  const bool isRow = context == CONTEXT_ROW_HEADER;
  const bool previewed =
      previewActive && previewRowMode == isRow && inRange(isRow ? row : col, previewFirst, previewLast);
  CellLook look;
  look.font = app.fontFor(isRow ? 2 : 1);
  look.background = colorOf(previewed ? "deletion_bg" : "header_row_bg");
  look.text = colorOf(previewed ? "deletion_text" : "header_row_text");
  look.label = isRow ? groupThousands(row + 1, kHairSpace) : (table ? table->getHeaderName(col) : "");
  look.label = cutLabel(look.label);
  look.align = FL_ALIGN_CENTER;
  look.drawsText = true;
  return look;
}

CellLook CsvGrid::cellLook(TableContext context, int row, int col) const {
  if (context == CONTEXT_ROW_HEADER || context == CONTEXT_COL_HEADER) return headerLook(context, row, col);
  const std::vector<int> s = getSelection();
  const bool selected = inRange(row, s[0], s[2]) && inRange(col, s[1], s[3]);
  const bool flagged = table && table->isRowFlagged(row);
  const bool previewed = previewActive && inDeletionPreview(row, col);
  // The hit belongs to the window of this grid; a dialog's grid has none.
  const CsvWindow* record = recordOfGrid(this);
  const std::pair<int, int> hit = record ? record->lastMatch() : std::make_pair(-1, -1);
  CellLook look;
  look.font = app.fontFor(0);
  if (selected) {
    look.background = colorOf(flagged ? "selection_flagged_bg" : "selection_bg");
    look.text = colorOf(flagged ? "selection_flagged_text" : "selection_text");
  } else {
    look.background = colorOf(flagged ? "cell_flagged_bg" : "cell_bg");
    look.text = colorOf(flagged ? "cell_flagged_text" : "cell_text");
  }
  if (previewed) {
    look.background = colorOf("deletion_bg");
    look.text = colorOf("deletion_text");
  }
  if (row == hit.second && col == hit.first) look.background = colorOf("cell_found_bg");
  look.drawsText = table && row < table->rowCount() && col < table->columnCount();
  if (look.drawsText) look.label = table->getCell(row, col);
  look.align = isAllDigits(look.label) ? FL_ALIGN_RIGHT : FL_ALIGN_LEFT;
  return look;
}

void CsvGrid::draw_cell(TableContext context, int row, int col, int x, int y, int w, int h) {
  switch (context) {
    case CONTEXT_ROW_HEADER:
    case CONTEXT_COL_HEADER:
      drawHeader(cellLook(context, row, col), x, y, w, h);
      return;
    case CONTEXT_CELL:
      drawDataCell(row, col, x, y, w, h);
      return;
    case CONTEXT_RC_RESIZE:
      followEditor();
      return;
    default:
      return;
  }
}

void CsvGrid::drawHeader(const CellLook& look, int x, int y, int w, int h) {
  fl_font(look.font, fontSize);
  fl_push_clip(x, y, w, h);
  fl_color(look.background);
  fl_rectf(x, y, w, h);
  drawFittingText(look, x, y, w, h, 0);
  fl_color(colorOf("grid_border"));
  fl_rect(x, y, w, h);
  fl_pop_clip();
  fl_font(app.fontFor(0), fontSize);
}

void CsvGrid::drawDataCell(int row, int col, int x, int y, int w, int h) {
  if (row == editRow && col == editCol && isEditing()) return;
  const CellLook look = cellLook(CONTEXT_CELL, row, col);
  fl_font(look.font, fontSize);
  fl_color(look.background);
  fl_rectf(x, y, w, h);
  drawFittingText(look, x, y, w, h, 3);
  fl_color(colorOf("grid_border"));
  fl_rect(x, y, w, h);
}

void CsvGrid::followEditor() {
  if (!isEditing()) return;
  int x = 0, y = 0, w = 0, h = 0;
  find_cell(CONTEXT_CELL, editRow, editCol, x, y, w, h);
  if (x != editor->x() || y != editor->y() || w != editor->w() || h != editor->h()) {
    editor->resize(x, y, w, h);
  }
}
