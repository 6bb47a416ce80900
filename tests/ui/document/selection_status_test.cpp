// gtest first: toolkit headers pull in X11 macros (None, Bool).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/data/flag_commands.h"
#include "ui/document/document_command.h"
#include "ui/edit/row_column_commands.h"
#include "ui/edit/undo_history.h"
#include "ui/support/table_command_support.h"
#include "ui/view/header_row_switch.h"

namespace {

const Cells kFourByFour = {{"Name", "City", "Zip", "Age"},
                           {"Anna", "Oslo", "0150", "31"},
                           {"Bob", "Rome", "00184", "45"},
                           {"Cleo", "Nice", "06000", "27"}};

// Deletes the selected columns (the question answered by the caller), then
// selects column A, as a click does, and undoes the deletion.
void deleteColumnsThenUndo() {
  CsvWindow* record = currentDocument();
  deleteColumns();
  record->grid->setSelection(0, 0, 3, 0);
  record->updateSelectionStatus();
  undoCB(nullptr, nullptr);
}

}  // namespace

TEST(SelectionStatus, DescribesTheSelectionThatACommandLeaves) {
  // Guards against a stale status line: after Delete Column(s) left only
  // column A, it still read "Selection: B1 > D1".
  struct Case {
    const char* name;
    std::vector<int> selection;
    std::vector<int> flags;
    std::vector<DialogAnswer> answers;
    std::function<void()> run;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"Delete Column(s) of all but column A", {0, 1, 0, 3}, {}, {press("Yes")}, deleteColumns, "Selection: A1"},
      {"Delete Row(s) of the last rows", {2, 0, 3, 1}, {}, {press("Yes")}, deleteRows, "Selection: A2 > B2"},
      {"Delete Flagged Row(s) below the selection's top",
       {2, 1, 3, 1},
       {2, 3},
       {press("Yes")},
       deleteFlaggedRows,
       "Selection: B2"},
      {"Merge Columns of the last pair",
       {1, 2, 1, 3},
       {},
       {press("Merge")},
       [] { app.mergeColumns(); },
       "Selection: C2"},
      {"Undo of a column deletion", {0, 1, 0, 3}, {}, {press("Yes")}, deleteColumnsThenUndo, "Selection: B1 > D1"},
      {"Insert Row Above moves the selection down", {1, 0, 1, 0}, {}, {}, [] { addRow(true); }, "Selection: A3"},
      {"Move Column(s) Right", {0, 1, 1, 1}, {}, {}, [] { moveColumns(true); }, "Selection: C1 > C2"},
      {"Switch Header Row names the columns",
       {1, 0, 2, 1},
       {},
       {},
       [] { switchHeaderRowCB(nullptr, nullptr); },
       "Selection: Name:1 > City:2"},
      {"Ctrl+A selects every cell",
       {1, 1, 1, 1},
       {},
       {},
       [] { pressKey(currentDocument()->window, 'a', FL_CTRL); },
       "Selection: A1 > D4"},
  };
  for (const Case& c : cases) {
    TestWindows opened;
    CsvWindow& record = documentWith(opened, kFourByFour, c.selection, c.flags);
    record.updateSelectionStatus();  // as the click that made the selection left it
    ScriptedDialogs dialogs(c.answers);
    c.run();
    EXPECT_TRUE(dialogs.allAnswered()) << c.name;
    EXPECT_EQ(record.statusText, c.expected) << c.name;
    EXPECT_STREQ(record.statusBox->label(), c.expected.c_str()) << c.name;
  }
}
