/*
 * Checks the status and event hooks and the busy state of the model. The hook functions write into
 * two file-level variables, which outlive a single test just as the installed hooks do. A test
 * therefore resets the variables, installs its hooks, reports, compares and puts null back at the
 * end.
 */
#include "table/model_hooks.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {
std::string lastStatus;
int eventPasses = 0;
void recordStatus(const std::string& text) { lastStatus = text; }
void countEvents() { ++eventPasses; }
}  // namespace

TEST(ModelHooks, DefaultHooksDoNothingAndInstalledOnesAreCalled) {
  // What an earlier run of the program's tests (--gtest_repeat) recorded.
  lastStatus.clear();
  eventPasses = 0;
  reportStatus("ignored");
  processPendingEvents();
  setStatusHook(recordStatus);
  setEventHook(countEvents);
  reportStatus("Parsed 25000 lines.");
  processPendingEvents();
  EXPECT_EQ(lastStatus, "Parsed 25000 lines.");
  EXPECT_EQ(eventPasses, 1);
  // Null takes the hook out again, so the report after it must leave the recorded text as it was.
  setStatusHook(nullptr);
  setEventHook(nullptr);
  reportStatus("again");
  EXPECT_EQ(lastStatus, "Parsed 25000 lines.");
}

TEST(ModelHooks, BusyScopesNest) {
  EXPECT_FALSE(modelIsBusy());
  {
    ModelBusyScope outer;
    {
      ModelBusyScope inner;
      EXPECT_TRUE(modelIsBusy());
    }
    // The end of the inner scope must not end the busy state while the outer scope lives.
    EXPECT_TRUE(modelIsBusy());
  }
  EXPECT_FALSE(modelIsBusy());
}

TEST(ModelHooks, AThreadWithTheHooksOffCallsNone) {
  lastStatus.clear();
  eventPasses = 0;
  setStatusHook(recordStatus);
  setEventHook(countEvents);
  std::thread reader([] {
    HooksOffThisThread quiet;
    reportStatus("Parsed 25000 lines.");
    processPendingEvents();
  });
  // The recorded variables have no lock; joining first orders the thread's writes before the reads
  // below.
  reader.join();
  EXPECT_EQ(lastStatus, "");
  EXPECT_EQ(eventPasses, 0);
  {
    // Only the thread that built the scope is kept quiet, and only inside it.
    HooksOffThisThread quiet;
    std::thread other([] { reportStatus("from another thread"); });
    other.join();
    EXPECT_EQ(lastStatus, "from another thread");
  }
  reportStatus("after the scope");
  processPendingEvents();
  EXPECT_EQ(lastStatus, "after the scope");
  EXPECT_EQ(eventPasses, 1);
  setStatusHook(nullptr);
  setEventHook(nullptr);
}
