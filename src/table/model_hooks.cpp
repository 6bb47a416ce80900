/*
 * Passes status text and event passes to two process-wide hooks, unless none is set or the calling
 * thread has them off. The scopes count instead of setting flags, so leaving an inner one keeps
 * the outer in force.
 */
#include "table/model_hooks.h"

namespace {
StatusHook statusHook = nullptr;
EventHook eventHook = nullptr;
int busyDepth = 0;
thread_local int hooksOffDepth = 0;
}  // namespace

void setStatusHook(StatusHook hook) { statusHook = hook; }
void setEventHook(EventHook hook) { eventHook = hook; }

void reportStatus(const std::string& text) {
  if (statusHook && hooksOffDepth == 0) statusHook(text);
}

void processPendingEvents() {
  if (eventHook && hooksOffDepth == 0) eventHook();
}

bool modelIsBusy() { return busyDepth > 0; }

ModelBusyScope::ModelBusyScope() { ++busyDepth; }
ModelBusyScope::~ModelBusyScope() { --busyDepth; }

HooksOffThisThread::HooksOffThisThread() { ++hooksOffDepth; }
HooksOffThisThread::~HooksOffThisThread() { --hooksOffDepth; }
