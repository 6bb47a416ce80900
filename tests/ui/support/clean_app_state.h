// Isolation of the interface tests: every test of ui_tests starts from a
// clean application state and leaves one behind, so that no test sees what
// another one did and the program passes in one process in any order (the
// test command runs it once more with a shuffled order).
//
// Nothing to do in a new test: clean_app_state.cpp wraps every test in a
// CleanAppState. At the start and again at the end of each test:
//  - no document window is in use (a leftover is closed without its save
//    question, its undo switch on again), no dialog, Find and Replace or
//    processing window is shown, the file chooser is the native one again;
//  - the recent files are empty, in the application and in the main store,
//    and the per-file store holds no record;
//  - the main and macro stores hold the entries they had when the program
//    started (and the macro window uses the program's macro store), and the
//    theme, grid font, work folder, update-check consent and current window
//    are the application's values from then;
//  - the dialogs remember nothing (Edit cell size, split separator, merge
//    glue), the shared Sort window is empty, the Find and Replace window's
//    inputs are empty and its boxes unchecked, and the macro window's
//    remembered macro and position are forgotten.
// A test sets up whatever else it needs itself and may change all of the
// above freely. To start over inside one test (between two phases of it),
// call resetAppState() or hold a CleanAppState for the phase. OpenedWindows
// and TestWindows still close a test's own windows where it needs them gone
// before its end.
#pragma once

#include <map>
#include <string>

class Fl_Preferences;

// Brings the application into the clean state described above.
void resetAppState();

// Resets when built and again when destroyed.
class CleanAppState {
 public:
  CleanAppState() { resetAppState(); }
  ~CleanAppState() { resetAppState(); }
  CleanAppState(const CleanAppState&) = delete;
  CleanAppState& operator=(const CleanAppState&) = delete;
};

// Every entry of a flat preference store, value by key.
std::map<std::string, std::string> preferenceEntries(Fl_Preferences& store);
