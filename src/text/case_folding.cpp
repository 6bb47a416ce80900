// The two program-wide case-folding tables, built from the compiled rows.
#include "text/case_folding.h"

#include "text/encoding.h"

Utf8CaseFoldingTable initUtf8CaseFolding() {
  Utf8CaseFoldingTable table;
  for (size_t i = 0; i < kCaseFoldingRowCount; ++i) {
    const CaseFoldingRow& row = kCaseFoldingRows[i];
    std::string source = codePointToUtf8(static_cast<uint32_t>(row.source));
    std::string folded;
    for (int32_t k = 0; k < row.foldedCount; ++k) {
      appendCodePointUtf8(folded, static_cast<uint32_t>(row.folded[k]));
    }
    const auto lead = static_cast<unsigned char>(source[0]);
    table[lead].emplace_back(std::move(source), std::move(folded));
  }
  return table;
}

CaseFoldingTable buildCaseFolding(const CaseFoldingRow* rows, size_t count) {
  CaseFoldingTable table;
  for (size_t i = 0; i < count; ++i) {
    // Rows come in ascending order, so the end is the right hint; a repeated
    // source is not inserted again and its first row stays.
    table.emplace_hint(table.end(), rows[i].source,
                       std::vector<int32_t>(rows[i].folded, rows[i].folded + rows[i].foldedCount));
  }
  return table;
}

CaseFoldingTable initCaseFolding() { return buildCaseFolding(kCaseFoldingRows, kCaseFoldingRowCount); }

const Utf8CaseFoldingTable& utf8CaseFolding() {
  static const Utf8CaseFoldingTable table = initUtf8CaseFolding();
  return table;
}

const CaseFoldingTable& caseFolding() {
  // The UTF-8 table comes first, so that exit destroys this one before it.
  utf8CaseFolding();
  static const CaseFoldingTable table = initCaseFolding();
  return table;
}
