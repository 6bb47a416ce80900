// The two points where the toolkit-free model reaches the user interface.
// The interface installs the hooks at start-up; until then they do nothing,
// so the model runs unchanged in tests, benchmarks and the bench tool.
#pragma once

#include <string>

// Receives progress text while a file is read ("Parsed 25000 lines.").
using StatusHook = void (*)(const std::string& text);
// Lets the toolkit process pending events during a long sort.
using EventHook = void (*)();

// Installing nullptr restores the default that does nothing.
void setStatusHook(StatusHook hook);
void setEventHook(EventHook hook);

void reportStatus(const std::string& text);
void processPendingEvents();

// Keeps the hooks from being called on the thread that builds it, for the
// scope's life: a thread of its own that reads for the interface reports
// nothing (the hooks run only on the interface's thread).
class HooksOffThisThread {
 public:
  HooksOffThisThread();
  ~HooksOffThisThread();
  HooksOffThisThread(const HooksOffThisThread&) = delete;
  HooksOffThisThread& operator=(const HooksOffThisThread&) = delete;
};

// True while a model operation that must not be re-entered runs (a sort whose
// event pass may run callbacks). The interface ignores table input meanwhile.
bool modelIsBusy();

// Marks the model busy for the lifetime of the scope; scopes nest.
class ModelBusyScope {
 public:
  ModelBusyScope();
  ~ModelBusyScope();
  ModelBusyScope(const ModelBusyScope&) = delete;
  ModelBusyScope& operator=(const ModelBusyScope&) = delete;
};
