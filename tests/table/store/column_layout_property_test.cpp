// Seeded random edits of a table, with undo snapshots taken, dropped and
// restored in between, against a plain model of the cells: after every step
// the cells, rows, row strings and the written CSV agree, and so does every
// snapshot still held.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "table/csv_table.h"
#include "table/file_test_helpers.h"
#include "table/small_tables.h"
#include "table/sort/row_sort.h"
#include "text/case_folding.h"

namespace {
constexpr int kMaxRows = 12;
constexpr int kMaxColumns = 8;

struct Snapshot {
  CsvRowStore rows;
  Rows model;
};

class RandomEdits {
 public:
  explicit RandomEdits(unsigned seed) : random_(seed), table_(tableOf({{"a", "1", "x"}, {"b", "2", "y"}})) {
    model_ = rowsOf(table_);
    CsvDefinition definition;
    definition.quoting = static_cast<int>(seed % 3);
    definition.delimiter = seed % 2 ? ';' : ',';
    table_.setDefinition(definition);
  }

  // One random edit; its name goes into the trace.
  void step(std::string& trace) {
    const auto& [name, edit] = edits()[pick(static_cast<int>(edits().size()))];
    trace += std::string(name) + "; ";
    (this->*edit)();
    table_.syncHeaderCount();
  }

  void expectMatches() const {
    expectStoreMatches(table_.rowStore(), model_);
    for (const Snapshot& snapshot : snapshots_) expectStoreMatches(snapshot.rows, snapshot.model);
    CsvTable plain = tableOf(model_);
    plain.setDefinition(table_.getDefinition());
    EXPECT_EQ(savedCsv(table_), savedCsv(plain));
  }

 private:
  using Edit = void (RandomEdits::*)();

  static const std::vector<std::pair<const char*, Edit>>& edits() {
    static const std::vector<std::pair<const char*, Edit>> list = {
        {"set cell", &RandomEdits::setCell},
        {"set cell", &RandomEdits::setCell},
        {"insert column", &RandomEdits::addColumn},
        {"delete columns", &RandomEdits::deleteColumns},
        {"move columns", &RandomEdits::moveColumns},
        {"insert row", &RandomEdits::addRow},
        {"delete rows", &RandomEdits::deleteRows},
        {"resize", &RandomEdits::resize},
        {"sort", &RandomEdits::sort},
        {"merge columns", &RandomEdits::merge},
        {"split column", &RandomEdits::split},
        {"insert first row", &RandomEdits::insertFirstRow},
        {"append row", &RandomEdits::appendRow},
        {"take snapshot", &RandomEdits::takeSnapshot},
        {"take snapshot", &RandomEdits::takeSnapshot},
        {"drop snapshot", &RandomEdits::dropSnapshot},
        {"undo", &RandomEdits::undo},
    };
    return list;
  }

  int pick(int count) { return static_cast<int>(random_() % static_cast<unsigned>(count)); }
  int rows() const { return static_cast<int>(model_.size()); }
  int columns() const { return static_cast<int>(model_[0].size()); }

  std::string text() {
    static const std::vector<std::string> pieces = {"a", "B", "7", "12", ",", ";", "\"", "\n", " ", "\xC3\xA9", "-"};
    std::string out;
    for (int n = pick(4); n > 0; --n) out += pieces[static_cast<size_t>(pick(static_cast<int>(pieces.size())))];
    return out;
  }

  std::vector<std::string> randomRow() {
    std::vector<std::string> row;
    for (int c = 0; c < columns(); ++c) row.push_back(text());
    return row;
  }

  void setCell() {
    const int r = pick(rows());
    const int c = pick(columns());
    const std::string value = text();
    table_.setCell(value, r, c);
    model_[r][c] = value;
  }

  void addColumn() {
    if (columns() >= kMaxColumns) return;
    const int col = pick(columns());
    const bool left = pick(2);
    table_.addColumn(col, left);
    for (auto& row : model_) row.insert(row.begin() + (left ? col : col + 1), std::string());
  }

  void deleteColumns() {
    if (columns() < 2) return;
    const int first = pick(columns() - 1);
    const int last = first + pick(columns() - 1 - first);
    table_.deleteColumns(first, last);
    for (auto& row : model_) row.erase(row.begin() + first, row.begin() + last + 1);
  }

  void moveColumns() {
    const int first = pick(columns());
    const int last = first + pick(columns() - first);
    const bool toRight = pick(2);
    table_.moveColumns(first, last, toRight);
    for (auto& row : model_) {
      if (toRight && last < columns() - 1)
        std::rotate(row.begin() + first, row.begin() + last + 1, row.begin() + last + 2);
      if (!toRight && first > 0) std::rotate(row.begin() + first - 1, row.begin() + first, row.begin() + last + 1);
    }
  }

  void addRow() {
    if (rows() >= kMaxRows) return;
    const int row = pick(rows());
    const bool above = pick(2);
    table_.addRow(row, above);
    model_.insert(model_.begin() + (above ? row : row + 1), std::vector<std::string>(columns()));
  }

  void deleteRows() {
    if (rows() < 2) return;
    const int first = pick(rows() - 1);
    const int last = first + pick(rows() - 1 - first);
    table_.deleteRows(first, last);
    model_.erase(model_.begin() + first, model_.begin() + last + 1);
  }

  void resize() {
    const int newRows = std::min(kMaxRows, rows() + pick(3));
    const int newColumns = std::min(kMaxColumns, columns() + pick(3));
    table_.resize(newRows, newColumns);
    for (auto& row : model_) row.resize(static_cast<size_t>(newColumns));
    model_.resize(static_cast<size_t>(newRows), std::vector<std::string>(static_cast<size_t>(newColumns)));
  }

  // The order of equal keys is the sort's own, so the model takes the sorted
  // rows once they are shown to be its rows in key order.
  void sort() {
    const int col = pick(columns());
    const bool ascending = pick(2);
    const int kind = pick(3);
    table_.sortRows(col, ascending, kind);
    Rows sorted = rowsOf(table_);
    Rows before = model_;
    std::sort(before.begin(), before.end());
    Rows after = sorted;
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before) << "the sort changed rows";
    for (size_t r = 1; r < sorted.size(); ++r) {
      const std::string& a = ascending ? sorted[r - 1][col] : sorted[r][col];
      const std::string& b = ascending ? sorted[r][col] : sorted[r - 1][col];
      EXPECT_FALSE(keyBefore(b, a, kind)) << "rows " << r - 1 << " and " << r << " out of order";
    }
    model_ = sorted;
  }

  static bool keyBefore(const std::string& a, const std::string& b, int kind) {
    if (kind == kSortNumeric) return numericSortKey(a) < numericSortKey(b);
    if (kind == kSortTextIgnoreCase) return foldCaseUtf8(a) < foldCaseUtf8(b);
    return a < b;
  }

  void merge() {
    if (columns() < 2) return;
    const int col = pick(columns() - 1);
    const std::string glue = pick(2) ? "-" : "";
    table_.mergeColumns(col, glue);
    for (auto& row : model_) {
      row[col] += glue + row[col + 1];
      row.erase(row.begin() + col + 1);
    }
  }

  void split() {
    if (columns() >= kMaxColumns) return;
    const int col = pick(columns());
    static const std::vector<std::string> separators = {",", "a", ""};
    const std::string separator = separators[static_cast<size_t>(pick(3))];
    table_.splitColumn(col, separator);
    for (auto& row : model_) {
      const std::string cell = row[col];
      const size_t at = cell.find(separator);
      row[col] = at == std::string::npos ? cell : cell.substr(0, at);
      row.insert(row.begin() + col + 1, at == std::string::npos ? "" : cell.substr(at + separator.size()));
    }
  }

  void insertFirstRow() {
    if (rows() >= kMaxRows) return;
    const std::vector<std::string> row = randomRow();
    table_.rowStore().insertFirstRow(row);
    model_.insert(model_.begin(), row);
  }

  void appendRow() {
    if (rows() >= kMaxRows) return;
    const std::vector<std::string> row = randomRow();
    table_.rowStore().appendRow(row);
    model_.push_back(row);
  }

  void takeSnapshot() {
    if (snapshots_.size() >= 4) snapshots_.erase(snapshots_.begin());
    snapshots_.push_back({table_.rowStore(), model_});
  }

  void dropSnapshot() {
    if (!snapshots_.empty()) snapshots_.erase(snapshots_.begin() + pick(static_cast<int>(snapshots_.size())));
  }

  void undo() {
    if (snapshots_.empty()) return;
    table_.setRows(snapshots_.back().rows);
    model_ = snapshots_.back().model;
    snapshots_.pop_back();
  }

  static void expectStoreMatches(const CsvRowStore& store, const Rows& model) {
    ASSERT_EQ(store.rowCount(), static_cast<int>(model.size()));
    ASSERT_EQ(store.columnCount(), static_cast<int>(model[0].size()));
    for (int r = 0; r < store.rowCount(); ++r) {
      const std::vector<std::string>& row = model[static_cast<size_t>(r)];
      EXPECT_EQ(store.getRowCells(r), row) << "row " << r;
      EXPECT_EQ(store.getRowFields(r), row) << "row " << r;
      EXPECT_EQ(store.getRowString(r), joinFields(row)) << "row " << r;
      for (int c = 0; c < store.columnCount(); ++c) {
        EXPECT_EQ(store.cellView(r, c), row[static_cast<size_t>(c)]) << "cell " << r << "," << c;
        EXPECT_EQ(store.cellHasLineBreak(r, c), row[static_cast<size_t>(c)].find('\n') != std::string::npos);
      }
      EXPECT_EQ(store.getCell(r, store.columnCount()), "");
    }
  }

  static std::string savedCsv(const CsvTable& table) {
    ScratchFolder folder;
    const std::string path = folder.file("out.csv");
    EXPECT_EQ(table.saveCsv(path, nullptr, nullptr, false, -1, -1), 0);
    return readWholeFile(path);
  }

  std::mt19937 random_;
  CsvTable table_;
  Rows model_;
  std::vector<Snapshot> snapshots_;
};

TEST(ColumnLayoutProperty, RandomEditsWithSnapshotsMatchAPlainModel) {
  for (unsigned seed = 1; seed <= 8; ++seed) {
    RandomEdits edits(seed);
    std::string trace;
    for (int step = 0; step < 150; ++step) {
      edits.step(trace);
      SCOPED_TRACE("seed " + std::to_string(seed) + ": " + trace);
      edits.expectMatches();
      if (::testing::Test::HasFailure()) return;
    }
  }
}
}  // namespace
