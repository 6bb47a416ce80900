// The clipboard commands as the menu runs them, for the clipboard tests.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "ui/app/csv_application.h"
#include "ui/support/saving_test_support.h"

enum class Command { kPaste, kPasteWithFormat, kPasteIntoSelection };

// Runs command, every dialog answered from the script.
inline void run(Command command, std::vector<DialogAnswer> answers = {}) {
  ScriptedDialogs dialogs(answers);
  switch (command) {
    case Command::kPaste:
      app.paste(false, false);
      break;
    case Command::kPasteWithFormat:
      app.paste(true, false);
      break;
    case Command::kPasteIntoSelection:
      app.paste(true, true);
      break;
  }
  EXPECT_TRUE(dialogs.allAnswered()) << "the dialogs did not go as scripted";
}
