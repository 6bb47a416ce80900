/*
 * Feeds CSV text piece by piece into a stream and compares the rows and the error a parser reading
 * from it ends with. One test parses on a second thread while the pieces arrive. The other feeds
 * and closes the stream before it parses, so it needs no thread. In both, the flag passed to close
 * tells the reader whether the input is complete.
 */
#include "ui/edit/fed_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "table/read/csv_reader.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

Rows rowsOf(const CsvRowStore& store) {
  Rows rows;
  for (int row = 0; row < store.rowCount(); ++row) rows.push_back(store.getRowCells(row));
  return rows;
}

}  // namespace

TEST(FedStream, TheReaderGetsThePiecesInOrderAsTheyAreFed) {
  // The cuts fall inside a quoted field, just before its line break, and between \r and \n, so the
  // parser must carry its state from one piece to the next.
  const std::vector<std::string> pieces = {"a,\"b", "\nc\",", "d\r", "\ne,f"};
  FedStream stream;
  CsvRowStore rows;
  CsvLineParser parser;
  std::thread reader([&] { parser.readCsv(stream, rows, CsvDefinition{}, 0, true); });
  for (const std::string& piece : pieces) stream.buffer().feed(piece);
  stream.buffer().close(true);
  // The reader thread writes parser and rows until it ends; checking them before this join would
  // be a data race.
  reader.join();
  EXPECT_EQ(parser.error, CsvReadError::kNone);
  // The second line has two fields, and its row reads back padded with an empty cell to the three
  // columns of the first.
  EXPECT_EQ(rowsOf(rows), (Rows{{"a", "b\nc", "d"}, {"e", "f", ""}}));
}

TEST(FedStream, AnInputClosedUnfinishedFailsTheRead) {
  const struct {
    const char* name;
    bool complete;
    CsvReadError error;
    Rows rows;
  } cases[] = {{"complete", true, CsvReadError::kNone, {{"a", "b"}}},
               {"unfinished", false, CsvReadError::kReadFailed, {}}};
  for (const auto& c : cases) {
    FedStream stream;
    stream.buffer().feed("a,b\n");
    stream.buffer().close(c.complete);
    // Nothing fed after the close reaches the reader.
    stream.buffer().feed("c,d\n");
    CsvRowStore rows;
    CsvLineParser parser;
    parser.readCsv(stream, rows, CsvDefinition{}, 0, true);
    EXPECT_EQ(parser.error, c.error) << c.name;
    EXPECT_EQ(stream.bad(), !c.complete) << c.name;
    EXPECT_EQ(rowsOf(rows), c.rows) << c.name;
  }
}
