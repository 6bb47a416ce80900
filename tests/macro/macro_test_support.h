// Running scripts on small tables in an engine of the test's own.
#pragma once

#include <string>

#include "macro/macro_engine.h"
#include "table/small_tables.h"

struct ScriptRun {
  MacroResult result;
  std::string output;  // what println wrote
};

inline ScriptRun runScript(MacroEngine& engine, CsvTable& table, const std::string& script,
                           MacroBounds bounds = MacroBounds{}) {
  ScriptRun run;
  run.result = engine.run(&table, bounds, script, [&run](const std::string& text) { run.output += text; });
  return run;
}

// The text that a script expression gives, as String(expression) writes it.
inline std::string valueOf(MacroEngine& engine, CsvTable& table, const std::string& expression) {
  const ScriptRun run = runScript(engine, table, "__storeStrings(String(" + expression + "));");
  if (run.result.status != 0) return "failed: " + run.result.message;
  const std::vector<std::string> stored = engine.storedStrings();
  return stored.size() == 1 ? stored[0] : "nothing stored";
}
