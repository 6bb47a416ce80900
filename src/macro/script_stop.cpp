#include "macro/script_stop.h"

#include <atomic>
#include <chrono>

namespace {
std::atomic<bool> stopRequested{false};
EventHook scopeEventPass = nullptr;
bool inEventPass = false;
std::chrono::steady_clock::time_point lastEventPass;

void letEventsRunNowAndThen() {
  if (!scopeEventPass || inEventPass) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - lastEventPass < std::chrono::milliseconds(kScriptEventPassMilliseconds)) return;
  inEventPass = true;
  scopeEventPass();
  inEventPass = false;
  lastEventPass = std::chrono::steady_clock::now();
}
}  // namespace

void requestScriptStop() { stopRequested.store(true); }

bool scriptStopRequested() { return stopRequested.load(); }

ScriptStopScope::ScriptStopScope(EventHook eventPass) {
  stopRequested.store(false);
  scopeEventPass = eventPass;
  lastEventPass = std::chrono::steady_clock::now();
}

ScriptStopScope::~ScriptStopScope() {
  scopeEventPass = nullptr;
  stopRequested.store(false);
}

// The engine's execution-timeout check (duk_config.h names it), called every
// few hundred thousand instructions and every 65536 steps of a regular-
// expression match. A true answer must hold until the error has left the
// engine, which the request does.
extern "C" int quillsetExecTimeoutCheck(void* /*heapData*/) {
  if (stopRequested.load(std::memory_order_relaxed)) return 1;
  letEventsRunNowAndThen();
  return stopRequested.load(std::memory_order_relaxed) ? 1 : 0;
}
