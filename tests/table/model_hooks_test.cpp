/*
 * Installs recording functions as the status and event hooks and checks what reaches them, then
 * checks that the busy state lasts until the outermost of nested scopes has ended.
 */
#include "table/model_hooks.h"

#include <gtest/gtest.h>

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
  // The hooks outlast this test, so null takes them out again; the unchanged text at the end shows
  // that the status hook is gone.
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
    EXPECT_TRUE(modelIsBusy());
  }
  EXPECT_FALSE(modelIsBusy());
}
