// Stopping a script in the engine (a macro, or a regular-expression search)
// before it ends by itself. The engine asks here at intervals while it runs
// (its execution-timeout check, in regular-expression matches too); the
// interface asks for the stop and lets its events run meanwhile.
#pragma once

#include "table/model_hooks.h"

// Asks the running script to stop; safe from any thread. While a stop is
// requested every script run and search fails at its next check, so the
// request holds until the scope below ends.
void requestScriptStop();
bool scriptStopRequested();

// While one lives, a stop may be requested: it starts with none requested
// and forgets the request at its end. eventPass (null for none) runs from
// inside a running script at most every kScriptEventPassMilliseconds, never
// nested in itself; it must not start another script run. Scopes do not nest.
class ScriptStopScope {
 public:
  explicit ScriptStopScope(EventHook eventPass = nullptr);
  ~ScriptStopScope();
  ScriptStopScope(const ScriptStopScope&) = delete;
  ScriptStopScope& operator=(const ScriptStopScope&) = delete;
};

constexpr int kScriptEventPassMilliseconds = 50;
