/*
 * Counts the characters that the table's single-byte encoding has no byte for and words the result
 * for the user. Header names come first, then the rows, which go to worker threads when there are
 * enough of them. Each range of rows is counted on its own, and the partial results are added up
 * in row order. A place is noted only while the count is still 0, so it stays that of the first
 * such character.
 */
#include "table/write/unwritable_characters.h"

#include <algorithm>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "table/csv_table.h"
#include "table/store/row_cell_cursor.h"
#include "table/threads/worker_threads.h"
#include "text/encoding.h"
#include "text/text_helpers.h"

namespace {
// Rows a counting task takes; below two tasks' worth the count keeps one thread.
constexpr size_t kRowsPerCountTask = 16384;

// Whether row holds a byte from 0x80 up other than the field separator:
// only such rows can hold a character without a single byte.
bool holdsNonAscii(std::string_view row) {
  const char* p = row.data();
  const char* const end = p + row.size();
#if defined(__SSE2__)
  const __m128i separator = _mm_set1_epi8(kFieldSeparator);
  // Runs only while 16 bytes are left, so the load never reads past the row; the loop below takes
  // the rest.
  for (; end - p >= 16; p += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const auto high = static_cast<unsigned>(_mm_movemask_epi8(block));
    // One bit per byte from 0x80 up, less those of the separators: a separator at offset 3 and a
    // two-byte character at 5 give 0x68, and clearing 0x08 leaves 0x60, so the row counts.
    if (high != 0 && (high & ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, separator)))) != 0) {
      return true;
    }
  }
#endif
  for (; p < end; ++p) {
    if (static_cast<unsigned char>(*p) >= 0x80 && *p != kFieldSeparator) return true;
  }
  return false;
}

// Adds the characters of fields (joined by the field separator) to found;
// the first one seen is noted with row.
void countFields(std::string_view fields, int row, bool windows1252, UnwritableCharacters& found) {
  int column = 0;
  // Empty fields advance the column too, and a separator at the very end leaves one last empty
  // field.
  for (size_t start = 0;; ++column) {
    const size_t separator = fields.find(kFieldSeparator, start);
    const size_t end = separator == std::string_view::npos ? fields.size() : separator;
    size_t firstAt = 0;
    const size_t count = countWithoutSingleByte(fields.substr(start, end - start), windows1252, firstAt);
    if (count > 0 && found.count == 0) {
      found.row = row;
      found.column = column;
    }
    found.count += static_cast<int64_t>(count);
    if (end == fields.size()) return;
    start = end + 1;
  }
}

// Each call makes its own reader and result, so the workers can share one counter.
struct RowCounter {
  const CsvTable& table;
  bool onlyFlagged;
  bool windows1252;

  UnwritableCharacters count(int64_t begin, int64_t end) const {
    UnwritableCharacters found;
    RowCellReader reader(table.rowStore());
    for (int64_t index = begin; index < end; ++index) {
      const int row = static_cast<int>(index);
      if (onlyFlagged && !table.isRowFlagged(row)) continue;
      const std::string_view fields = reader.rowInColumnOrder(row);
      if (holdsNonAscii(fields)) countFields(fields, row, windows1252, found);
    }
    return found;
  }
};

UnwritableCharacters countRows(const RowCounter& counter, int64_t first, int64_t last) {
  if (last < first) return {};
  const auto rows = static_cast<size_t>(last - first + 1);
  if (!worthThreads(rows, kRowsPerCountTask)) return counter.count(first, last + 1);
  const auto perTask = static_cast<int64_t>(workPerTask(kRowsPerCountTask));
  // Rounded up: 40000 rows at 16384 a task make 3 tasks, the last with 7232 rows.
  const size_t tasks = (rows + static_cast<size_t>(perTask) - 1) / static_cast<size_t>(perTask);
  std::vector<UnwritableCharacters> parts(tasks);
  runTasks(
      tasks,
      [&](size_t task) {
        const int64_t begin = first + static_cast<int64_t>(task) * perTask;
        // A task writes only its own element, so no lock is needed; the end is exclusive, hence
        // last + 1.
        parts[task] = counter.count(begin, std::min(last + 1, begin + perTask));
      },
      [] {});
  UnwritableCharacters found;
  for (const UnwritableCharacters& part : parts) {
    if (found.count == 0)
      found = part;  // the earliest range with any holds the first
    else
      found.count += part.count;
  }
  return found;
}
}  // namespace

UnwritableCharacters countUnwritableCharacters(const CsvTable& table, bool onlyFlagged, int firstRow, int lastRow) {
  const int32_t encoding = table.getDefinition().encoding;
  if (encoding != kEncodingLatin1 && encoding != kEncodingWindows1252) return {};
  const RowCounter counter{table, onlyFlagged, encoding == kEncodingWindows1252};
  UnwritableCharacters found;
  if (table.hasHeaderRow()) {
    for (size_t column = 0; column < table.headerNames.size(); ++column) {
      size_t firstAt = 0;
      const size_t count = countWithoutSingleByte(table.headerNames[column], counter.windows1252, firstAt);
      if (count > 0 && found.count == 0) {
        found.inHeader = true;
        found.column = static_cast<int>(column);
      }
      found.count += static_cast<int64_t>(count);
    }
  }
  // The row range as the writer takes it.
  const int rows = table.rowCount();
  const int64_t first = firstRow < 0 ? 0 : firstRow;
  // A negative firstRow takes all rows whatever lastRow is. With 100 rows, 10 and -1 give 10..99,
  // and -1 and 5 give 0..99. An empty table gives last = -1, which countRows answers with a zero
  // count.
  const int64_t last = std::min<int64_t>(firstRow < 0 || lastRow < 0 ? int64_t{rows} - 1 : lastRow, rows - 1);
  const UnwritableCharacters inRows = countRows(counter, first, last);
  // With a find in the header, its place stays and the rows add only their count.
  if (found.count == 0) return inRows;
  found.count += inRows.count;
  return found;
}

// Needs a count above 0, since row and column are otherwise still -1.
std::string unwritableCharactersText(const CsvTable& table, const UnwritableCharacters& found) {
  const bool windows1252 = table.getDefinition().encoding == kEncodingWindows1252;
  const std::string where = found.inHeader ? "the header row, column " + columnLetters(found.column)
                                           : "row " + std::to_string(int64_t{found.row} + 1) + ", column " +
                                                 table.getHeaderName(found.column);
  return std::to_string(found.count) + " character(s) cannot be written in " +
         (windows1252 ? "Windows 1252" : "Latin 1") + " and would be written as the byte 7F (the first in " + where +
         ").";
}
