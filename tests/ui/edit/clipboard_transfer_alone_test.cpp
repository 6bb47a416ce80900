// Large texts between this program and others through the system clipboard,
// the transfer in pieces and the wait for a slow owner.
// gtest first: toolkit headers pull in X11 macros (None, Bool).
#include <gtest/gtest.h>

#include <FL/x.H>

#include <chrono>
#include <string>
#include <vector>

#include "table/csv_table.h"
#include "ui/edit/clipboard_commands.h"
#include "ui/edit/clipboard_support.h"
#include "ui/edit/dripping_owner.h"
#include "ui/edit/undo_history.h"
#include "ui/support/saving_test_support.h"
#include "ui/support/table_command_support.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

const Rows kTwoByThree = {{"a", "b", "c"}, {"d", "e", "f"}};

// A CSV text of at least bytes bytes and the cells it holds: quoted fields
// with the delimiter, non-ASCII text and line ends of both kinds.
struct LargeCsv {
  std::string text;
  Rows rows;
};

LargeCsv largeCsv(size_t bytes) {
  LargeCsv csv;
  for (int row = 0; csv.text.size() < bytes; ++row) {
    const std::string n = std::to_string(row);
    csv.rows.push_back({"r" + n, "gr\xC3\xBC\xC3\x9F " + n, "q," + n, ""});
    csv.text += "r" + n + ",gr\xC3\xBC\xC3\x9F " + n + ",\"q," + n + "\"," + (row % 2 == 0 ? "\n" : "\r\n");
  }
  return csv;
}

// Rows of plain cells and their copy form: CSV lines ending in CR LF.
struct CopiedRange {
  Rows rows;
  std::string text;
};

CopiedRange copiedRange(size_t bytes) {
  CopiedRange range;
  for (int row = 0; range.text.size() < bytes; ++row) {
    const std::string n = std::to_string(row);
    range.rows.push_back({"a" + n, "b" + n, "c" + n});
    range.text += "a" + n + ",b" + n + ",c" + n + "\r\n";
  }
  return range;
}

// Below and above what one request to the server can carry.
struct LargeSize {
  const char* name;
  size_t bytes;
};
const std::vector<LargeSize> kLargeSizes = {{"3 MB", size_t(3) << 20},
                                            {"20 MB, more than one request", size_t(20) << 20}};

}  // namespace

TEST(PasteLarge, AnotherProgramsLargeTextGivesTheCellsItHolds) {
  // Guards against the crash inside the toolkit's receipt of a text of 2 MB or more.
  for (const LargeSize& c : kLargeSizes) {
    const LargeCsv csv = largeCsv(c.bytes);
    TestWindows opened;
    CsvWindow& record = documentWith(opened, {{"x"}}, {0, 0, 0, 0});
    ClipboardOwner owner(csv.text);
    ASSERT_TRUE(waitUntilXclipReads(nullptr, csv.text)) << c.name;
    run(Command::kPaste);
    EXPECT_TRUE(tableRows(*record.table) == csv.rows) << c.name << ": the cells differ";
    EXPECT_EQ(newestUndo(record), "Paste") << c.name;
  }
}

TEST(PasteLarge, PiecesThatKeepComingAreWaitedForPastTheWait) {
  // Guards against giving up after the wait in all, while the owner still
  // hands pieces over well within the wait of each.
  TestWindows opened;
  CsvWindow& record = documentWith(opened, kTwoByThree, {0, 0, 0, 0});
  const std::vector<std::string> pieces = {"1,2\n", "3,4\n", "5,6\n"};
  const auto pause = std::chrono::milliseconds(static_cast<int>(kClipboardWaitSeconds * 1000 * 0.35));
  DrippingOwner owner(pieces, pause);
  ASSERT_TRUE(owner.owns());
  run(Command::kPaste);
  EXPECT_TRUE(owner.finished());
  EXPECT_EQ(tableRows(*record.table), (Rows{{"1", "2", "c"}, {"3", "4", "f"}, {"5", "6", ""}}));
  EXPECT_EQ(newestUndo(record), "Paste");
}

TEST(PasteLarge, AnOwnerThatStopsHandingPiecesOverChangesNothing) {
  TestWindows opened;
  CsvWindow& record = documentWith(opened, kTwoByThree, {0, 0, 0, 0});
  const auto pause = std::chrono::milliseconds(static_cast<int>(kClipboardWaitSeconds * 1000 * 1.5));
  DrippingOwner owner({"1,2\n"}, pause);
  ASSERT_TRUE(owner.owns());
  run(Command::kPaste);
  EXPECT_EQ(tableRows(*record.table), kTwoByThree);
  EXPECT_EQ(newestUndo(record), "");
  EXPECT_FALSE(record.isModified());
}

TEST(Paste, AClipboardWithOnlyAnImageChangesNothing) {
  const std::vector<Command> commands = {Command::kPaste, Command::kPasteWithFormat, Command::kPasteIntoSelection};
  const std::string image = "\x89PNG\r\n\x1a\nnot really";
  for (Command command : commands) {
    TestWindows opened;
    CsvWindow& record = documentWith(opened, kTwoByThree, {0, 0, 1, 1});
    ClipboardOwner owner(image, "image/png");
    ASSERT_TRUE(waitUntilXclipReads("image/png", image));
    run(command);
    EXPECT_EQ(tableRows(*record.table), kTwoByThree) << static_cast<int>(command);
    EXPECT_EQ(newestUndo(record), "") << static_cast<int>(command);
    EXPECT_FALSE(record.isModified()) << static_cast<int>(command);
  }
}

TEST(CopyLarge, AnotherProgramReadsALargeCopyByteForByte) {
  // Guards against a copy larger than one request to the server never
  // reaching other programs.
  for (const LargeSize& c : kLargeSizes) {
    const CopiedRange range = copiedRange(c.bytes);
    TestWindows opened;
    const int lastRow = static_cast<int>(range.rows.size()) - 1;
    CsvWindow& record = documentWith(opened, range.rows, {0, 0, lastRow, 2});
    app.copySelection();
    EXPECT_TRUE(clipboardSeenByXclip() == range.text) << c.name << ": xclip read other bytes";

    // And this program's own paste of it gives the cells back.
    CsvWindow& other = documentWith(opened, {{""}}, {0, 0, 0, 0});
    run(Command::kPaste);
    EXPECT_TRUE(tableRows(*other.table) == range.rows) << c.name << ": the pasted cells differ";
    EXPECT_EQ(tableRows(*record.table).size(), range.rows.size()) << c.name;
  }
}

TEST(PasteLarge, TheToolkitsTextFieldsSurviveALargeTextFromAnotherProgram) {
  // Guards against the toolkit's own receipt crashing in a text field's paste
  // (the cell editor's Ctrl+V): such a paste does nothing instead.
  const LargeCsv csv = largeCsv(size_t(3) << 20);
  TextField field;
  ClipboardOwner owner(csv.text);
  ASSERT_TRUE(waitUntilXclipReads(nullptr, csv.text));
  // Nothing arrives: events are processed for a while to show it.
  field.paste(std::chrono::milliseconds(500));
  EXPECT_TRUE(field.text().empty() || field.text() == csv.text)
      << field.text().size() << " bytes: " << field.text().substr(0, 40);
}

TEST(Paste, LatinOneTextFromAnotherProgramArrivesAsUtf8) {
  // Guards against an owner's Latin-1 text entering a cell as repaired bytes.
  TestWindows opened;
  CsvWindow& record = documentWith(opened, kTwoByThree, {0, 0, 0, 0});
  const std::string latin1 = "caf\xE9 \xFC";
  ClipboardOwner owner(latin1, "STRING");
  ASSERT_TRUE(waitUntilXclipReads("STRING", latin1));
  run(Command::kPaste);
  EXPECT_EQ(record.table->getCell(0, 0), "caf\xC3\xA9 \xC3\xBC");
}

TEST(CopyLarge, ATextFieldsPasteOfALargeCopyLeavesItsWindowTakingInput) {
  // Guards against serving the toolkit's own window in pieces, which replaced
  // the event mask of that window (it is this program's) so that it took no
  // more keys or clicks.
  const CopiedRange range = copiedRange(size_t(20) << 20);
  TestWindows opened;
  documentWith(opened, range.rows, {0, 0, static_cast<int>(range.rows.size()) - 1, 2});
  app.copySelection();
  TextField field;
  field.paste(std::chrono::milliseconds(300));
  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(fl_display, fl_xid(&field.window), &attributes));
  EXPECT_TRUE(attributes.your_event_mask & KeyPressMask);
  EXPECT_TRUE(attributes.your_event_mask & ButtonPressMask);
}
