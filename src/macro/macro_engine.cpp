/*
 * Owns one Duktape heap and runs macro source in it, with the table's size and the bounds put in
 * front as global variables. Before each run the table and output are placed in the state that the
 * native functions reach through the heap's user data; afterwards the engine's result or error
 * becomes a MacroResult. A flag refuses nested runs.
 */
#include "macro/macro_engine.h"

#include <duktape.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "macro/engine_text.h"
#include "macro/script_regex.h"
#include "macro/script_stop.h"
#include "table/csv_table.h"
#include "table/model_hooks.h"

namespace {
// The engine calls this only for an error outside every protected call (it
// could not even report it as a value); it must not return.
void engineFatalError(void* /*state*/, const char* message) {
  std::fprintf(stderr, "Script engine failure: %s\n", message ? message : "(no message)");
  std::fflush(stderr);
  std::abort();
}

std::string boundsPrefix(const CsvTable* table, const MacroBounds& bounds) {
  const int rows = table ? table->rowCount() : 0;
  const int cols = table ? table->columnCount() : 0;
  return "var _ROWS = " + std::to_string(rows) + "; var _COLS = " + std::to_string(cols) +
         "; var ROWMIN = " + std::to_string(bounds.rowMin) + "; var COLMIN = " + std::to_string(bounds.colMin) +
         "; var ROWMAX = " + std::to_string(bounds.rowMax) + "; var COLMAX = " + std::to_string(bounds.colMax) + ";\n";
}

MacroResult failure(std::string message) { return MacroResult{std::move(message), -1}; }
}  // namespace

MacroEngine::MacroEngine() {
  // The heap keeps the address of state_, so this object must stay where it is for as long as the
  // heap lives.
  context_ = duk_create_heap(nullptr, nullptr, nullptr, &state_, engineFatalError);
  if (!context_) return;
  installMacroNatives(context_);
  regex_ = std::make_unique<ScriptRegex>(context_);
}

MacroEngine::~MacroEngine() {
  // The expressions were built on this heap, so they go first; left to the member's own
  // destruction, they would outlive it.
  regex_.reset();
  if (context_) duk_destroy_heap(context_);
}

MacroResult MacroEngine::run(CsvTable* table, MacroBounds bounds, std::string script, MacroOutput output) {
  if (!context_) return failure("Error: the script engine could not be started.");
  if (running_) return failure("Error: a script is already running.");
  table_ = table;
  state_.table = table;
  state_.tableChanged = false;
  std::string source;
  // Moving the output and building the source may throw. This happens before running_ is set, so a
  // failure here does not block later runs.
  try {
    state_.output = std::move(output);
    source = utf8ToEngineText(boundsPrefix(table, bounds) + script);
  } catch (...) {
    state_.output = nullptr;
    return failure("Error: out of memory.");
  }
  running_ = true;
  bool failed = false;
  {
    // The output may let events run; the interface keeps them off the table.
    ModelBusyScope busy;
    // The protected call leaves one value on the stack, the script's result or its error, which
    // duk_pop removes below.
    failed = duk_peval_lstring(context_, source.data(), source.size()) != 0;
  }
  running_ = false;
  MacroResult result;
  if (failed) {
    // Read before the error is turned into text, since that conversion may run a toString of the
    // script's own.
    const bool stopped = scriptStopRequested();
    duk_size_t length = 0;
    const char* bytes = duk_safe_to_lstring(context_, -1, &length);
    try {
      // The bytes belong to the engine's string on the stack, so they are copied into the message
      // before the pop.
      result = failure(engineTextToUtf8(std::string_view(bytes, length)));
    } catch (...) {
      result = failure("Error: out of memory.");
    }
    result.stopped = stopped;
  } else {
    result.status = state_.tableChanged ? 1 : 0;
  }
  duk_pop(context_);
  // Drops the callback and whatever it captured, so nothing of the caller's is kept after the run.
  state_.output = nullptr;
  return result;
}

MacroEngine& macroEngine() {
  static MacroEngine engine;
  return engine;
}
