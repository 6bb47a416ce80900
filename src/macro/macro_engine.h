// The JavaScript engine that runs the user's macros against a table, and the
// regular expressions of the table search. One engine serves the program
// (macroEngine); tests make their own.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "macro/macro_natives.h"

class CsvTable;
class ScriptRegex;
struct duk_hthread;

// A rectangle of cells handed to a run: 0-based columns and rows, -1 where
// the caller has none. A script sees them as COLMAX, ROWMAX, COLMIN, ROWMIN.
struct MacroBounds {
  int colMax = -1;
  int rowMax = -1;
  int colMin = -1;
  int rowMin = -1;
};

struct MacroResult {
  std::string message;   // the engine's error text (UTF-8); empty on success
  int status = 0;        // -1 the script failed; 1 it succeeded and called setCell; 0 it succeeded without
  bool stopped = false;  // it failed because a stop was requested (script_stop.h)
};

class MacroEngine {
 public:
  MacroEngine();
  ~MacroEngine();
  MacroEngine(const MacroEngine&) = delete;
  MacroEngine& operator=(const MacroEngine&) = delete;

  // False when the engine's heap could not be made; every run then fails.
  bool isReady() const { return context_ != nullptr; }

  // Runs script against table (may be null: no cells) in the engine's one
  // global scope, which every run shares: what a script defines stays
  // defined for later runs. The script is preceded by the line
  // "var _ROWS = ...; var _COLS = ...; var ROWMIN = ...; ...;", so its own
  // first line is line 2 of the engine's error texts. println writes through
  // output (nothing when it is empty). Cells a failing script wrote stay
  // written. A run started while another runs fails at once. The model is
  // busy meanwhile (modelIsBusy). A run ends early, as a failure with
  // stopped set, when a stop is requested (script_stop.h).
  MacroResult run(CsvTable* table, MacroBounds bounds, std::string script, MacroOutput output);

  // What __storeInts and __storeStrings (__println) stored last; no run
  // clears them.
  std::vector<int> storedInts() const { return state_.storedInts; }
  std::vector<std::string> storedStrings() const { return state_.storedStrings; }
  // True when the last run called setCell with valid arguments (also when
  // the cell lay outside the table, and also when the run then failed).
  bool tableChanged() const { return state_.tableChanged; }
  // The table of the last run.
  CsvTable* boundTable() const { return table_; }
  // True while a script runs (its output may let events run, so the table
  // search may be asked for meanwhile; it refuses then).
  bool isRunning() const { return running_; }

  // The regular expressions of the table search. They run in a global
  // environment of their own, with built-ins that no macro can reach or
  // replace. Null when the engine is not ready.
  ScriptRegex* searchRegex() { return regex_.get(); }

 private:
  duk_hthread* context_ = nullptr;
  CsvTable* table_ = nullptr;
  MacroRunState state_;
  std::unique_ptr<ScriptRegex> regex_;
  bool running_ = false;
};

// The program's engine, made on first use and destroyed at exit.
MacroEngine& macroEngine();
