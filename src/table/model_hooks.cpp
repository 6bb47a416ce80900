/*
 * Keeps the hooks and the busy count in plain globals without any locking.
 */
#include "table/model_hooks.h"

namespace {
StatusHook statusHook = nullptr;
EventHook eventHook = nullptr;
// A count, not a flag, so that leaving an inner scope keeps the outer one busy.
int busyDepth = 0;
}  // namespace

void setStatusHook(StatusHook hook) { statusHook = hook; }
void setEventHook(EventHook hook) { eventHook = hook; }

void reportStatus(const std::string& text) {
  if (statusHook) statusHook(text);
}

void processPendingEvents() {
  if (eventHook) eventHook();
}

bool modelIsBusy() { return busyDepth > 0; }

ModelBusyScope::ModelBusyScope() { ++busyDepth; }
ModelBusyScope::~ModelBusyScope() { --busyDepth; }
