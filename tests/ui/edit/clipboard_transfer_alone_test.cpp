// Large texts between this program and others through the system clipboard,
// the transfer in pieces and the wait for a slow owner.
// gtest first: toolkit headers pull in X11 macros (None, Bool).
#include <gtest/gtest.h>

#include <FL/Fl_Choice.H>
#include <FL/x.H>

#include <chrono>
#include <string>
#include <vector>

#include "table/csv_table.h"
#include "table/file_test_helpers.h"
#include "table/read/format_guess.h"
#include "ui/edit/clipboard_commands.h"
#include "ui/edit/clipboard_support.h"
#include "ui/edit/dripping_owner.h"
#include "ui/edit/undo_history.h"
#include "ui/support/opening_support.h"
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

// More than the format guess reads, so that the paste reads the rest while
// it arrives: quoted fields holding the delimiter, doubled quotes and a line
// end, two-byte characters and CR LF line ends.
std::string quotedCsv() {
  std::string text;
  for (int row = 0; text.size() < kGuessPrefixBytes + (size_t(2) << 20); ++row) {
    const std::string n = std::to_string(row);
    text += "r" + n + ",\"a, \"\"b\"\"\nc " + n + "\",gr\xC3\xBC\xC3\x9F," + n + "\r\n";
  }
  return text;
}

// text in pieces cut at a place of one kind about every stride bytes: at
// into bytes after each next occurrence of needle.
std::vector<std::string> piecesCutAt(const std::string& text, const std::string& needle, size_t into, size_t stride) {
  std::vector<std::string> pieces;
  size_t from = 0;
  for (;;) {
    const size_t found = text.find(needle, from + stride);
    if (found == std::string::npos) break;
    pieces.push_back(text.substr(from, found + into - from));
    from = found + into;
  }
  pieces.push_back(text.substr(from));
  return pieces;
}

}  // namespace

TEST(PasteLarge, PiecesCutInsideQuotedFieldsGiveTheCellsOfOpeningTheText) {
  // Guards the read that goes on while the pieces still arrive: a piece
  // boundary inside a record must not end it, lose a byte or split a
  // character.
  const struct {
    const char* name;
    std::string needle;
    size_t into;
    size_t stride;
  } cases[] = {
      {"between doubled quotes", "\"\"b", 1, 100000},
      {"before a line end inside quotes", "\nc ", 0, 100000},
      {"after a line end inside quotes", "\nc ", 1, 100000},
      {"after an opening quote", ",\"a", 2, 100000},
      {"between CR and LF", "\r\n", 1, 100000},
      {"inside a character", "\xC3\xBC", 1, 100000},
      {"in many small pieces", "\"\"b", 1, 3000},
  };
  const std::string text = quotedCsv();
  ScratchFolder folder;
  const std::string path = folder.file("quoted.csv");
  writeWholeFile(path, text);
  TestWindows opened;
  const Rows expected = tableRows(*windowShowing(opened, path).table);
  ASSERT_GT(expected.size(), size_t(1000));
  for (const auto& c : cases) {
    CsvWindow& record = documentWith(opened, {{"x"}}, {0, 0, 0, 0});
    DrippingOwner owner(piecesCutAt(text, c.needle, c.into, c.stride), std::chrono::milliseconds(0));
    ASSERT_TRUE(owner.owns()) << c.name;
    run(Command::kPaste);
    EXPECT_TRUE(owner.finished()) << c.name;
    const Rows pasted = tableRows(*record.table);
    EXPECT_EQ(pasted.size(), expected.size()) << c.name;
    EXPECT_TRUE(pasted == expected) << c.name << ": the cells differ";
    EXPECT_EQ(newestUndo(record), "Paste") << c.name;
  }
}

TEST(PasteLarge, ATextAfterAByteOrderMarkGivesTheCellsOfOpeningItsFile) {
  // Guards against the mark of a file copied whole ending up in its first
  // cell, which opening the same file skips.
  const std::string text = "\xEF\xBB\xBF" + quotedCsv();
  ScratchFolder folder;
  const std::string path = folder.file("marked.csv");
  writeWholeFile(path, text);
  TestWindows opened;
  const Rows expected = tableRows(*windowShowing(opened, path).table);
  CsvWindow& record = documentWith(opened, {{"x"}}, {0, 0, 0, 0});
  DrippingOwner owner(piecesCutAt(text, "\"\"b", 1, 100000), std::chrono::milliseconds(0));
  ASSERT_TRUE(owner.owns());
  run(Command::kPaste);
  EXPECT_TRUE(owner.finished());
  EXPECT_TRUE(tableRows(*record.table) == expected) << "the cells differ";
}

TEST(PasteLarge, AnOwnerThatStopsWhileTheTextIsReadChangesNothing) {
  // The pieces sent hold more than the guess reads, so that the read has begun.
  const std::vector<std::string> pieces = piecesCutAt(quotedCsv(), "\"\"b", 1, size_t(1) << 20);
  ASSERT_GT(pieces.size(), size_t(5));
  TestWindows opened;
  CsvWindow& record = documentWith(opened, kTwoByThree, {0, 0, 0, 0});
  DrippingOwner owner(pieces, std::chrono::milliseconds(0), 5);
  ASSERT_TRUE(owner.owns());
  run(Command::kPaste);
  EXPECT_FALSE(owner.finished());
  EXPECT_EQ(tableRows(*record.table), kTwoByThree);
  EXPECT_EQ(newestUndo(record), "");
  EXPECT_FALSE(record.isModified());
}

TEST(PasteLarge, ALargeTextWithoutTheDelimiterGoesIntoOneCell) {
  std::string text;
  for (int line = 0; text.size() < kGuessPrefixBytes + (size_t(1) << 20); ++line) {
    text += "line " + std::to_string(line) + "; \"" + std::to_string(line) + "\"\r\n";
  }
  TestWindows opened;
  CsvWindow& record = documentWith(opened, kTwoByThree, {1, 1, 1, 1});
  DrippingOwner owner(piecesCutAt(text, "\r\n", 1, size_t(1) << 20), std::chrono::milliseconds(0));
  ASSERT_TRUE(owner.owns());
  run(Command::kPaste);
  EXPECT_TRUE(owner.finished());
  EXPECT_TRUE(record.table->getCell(1, 1) == asPasted(text)) << record.table->getCell(1, 1).size() << " bytes";
  EXPECT_EQ(record.table->rowCount(), 2);
  EXPECT_EQ(newestUndo(record), "Paste cell");
}

TEST(PasteLarge, WithFormatALargeTextIsConfirmedAndWritten) {
  std::string text;
  Rows expected;
  for (int row = 0; text.size() < kGuessPrefixBytes + (size_t(1) << 20); ++row) {
    const std::string n = std::to_string(row);
    text += n + ";\"b;" + n + "\"\n";
    expected.push_back({n, "b;" + n});
  }
  TestWindows opened;
  CsvWindow& record = documentWith(opened, {{"x"}}, {0, 0, 0, 0});
  DrippingOwner owner(piecesCutAt(text, ";", 1, size_t(1) << 20), std::chrono::milliseconds(0));
  ASSERT_TRUE(owner.owns());
  std::string delimiterShown;
  run(Command::kPasteWithFormat, {[&](Fl_Window* dialog) {
        if (Fl_Choice* choice = findChild<Fl_Choice>(dialog, "Delimiter: ")) delimiterShown = choice->text();
        press("Paste")(dialog);
      }});
  EXPECT_TRUE(owner.finished());
  EXPECT_EQ(delimiterShown, "Semicolon ;");
  EXPECT_TRUE(tableRows(*record.table) == expected) << tableRows(*record.table).size() << " rows";
  EXPECT_EQ(newestUndo(record), "Paste");
}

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
  // (the cell editor's Ctrl+V). A field without the focus gets nothing; a
  // focused one the whole text (field_paste_alone_test.cpp).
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
