// Stopping scripts that would run for ever (or for many seconds): endless
// macros and catastrophic regular expressions end once a stop is requested.
#include "macro/script_stop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "macro/macro_engine.h"
#include "macro_test_support.h"
#include "search_test_support.h"

namespace {

// A safety net and no measure of speed: expectFinishesWithin ends the whole test program when it
// runs out, so it lies far above the few hundred milliseconds these tests wait on purpose.
constexpr auto kHangLimit = std::chrono::seconds(60);

// An event pass that asks for the stop, as the Stop button does.
int eventPasses = 0;
// Counts its calls so that a test can tell one check from several. A plain int is enough, because
// the count is read after the worker's future is ready.
void stopAtFirstEventPass() {
  ++eventPasses;
  requestScriptStop();
}

// 40 letters a and a b: (a+)+$ tries every split of the letters, about
// 2^40 steps, which the engine's step limit would end only after seconds.
CsvTable catastrophicCell() {
  CsvTable table(2, 2);
  // The closing b makes $ fail after every split. The other three cells are empty and fail at
  // once, since the pattern needs at least one a.
  table.setCell(std::string(40, 'a') + "b", 1, 1);
  return table;
}
const char kCatastrophicPattern[] = "(a+)+$";

TEST(ScriptStop, EndlessScriptsEndWhenAStopIsRequested) {
  const struct {
    const char* name;
    const char* script;
  } cases[] = {
      {"endless loop", "while (true) {}"},
      {"endless tail recursion", "function f() { return f(); } f();"},
      {"a loop that catches the stop", "for (;;) { try { while (true) {} } catch (e) {} }"},
      {"endless loop after a write", "setCell(0, 0, 'x'); while (true) {}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MacroEngine engine;
    CsvTable table(2, 2);
    ScriptRun run;
    // The counter is shared by the whole file, so each case has to start again from 0.
    eventPasses = 0;
    expectFinishesWithin(kHangLimit, c.name, [&] {
      // The scope lives on the worker thread around the run, so the request ends together with the
      // run it was meant for.
      ScriptStopScope scope(stopAtFirstEventPass);
      run = runScript(engine, table, c.script);
    });
    EXPECT_EQ(run.result.status, -1);
    EXPECT_TRUE(run.result.stopped) << run.result.message;
    // In the case with try and catch, a count of 1 shows that the script could not catch the stop
    // and loop on to a second check.
    EXPECT_EQ(eventPasses, 1) << "the engine stops at the first check after the request";
  }
}

TEST(ScriptStop, AStopFromAnotherThreadEndsTheRun) {
  MacroEngine engine;
  CsvTable table(2, 2);
  ScriptRun run;
  expectFinishesWithin(kHangLimit, "while (true) {}", [&] {
    // This scope has no event function, so the request from the other thread is what ends the
    // loop.
    ScriptStopScope scope;
    std::thread stopper([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      requestScriptStop();
    });
    run = runScript(engine, table, "while (true) {}");
    // Joined inside the scope, so the request can't come after the run's scope has ended;
    // destroying a thread that is still joinable would end the program.
    stopper.join();
  });
  EXPECT_TRUE(run.result.stopped);
}

TEST(ScriptStop, TheEngineWorksAsBeforeAfterAStoppedRun) {
  MacroEngine engine;
  CsvTable table(2, 2);
  {
    // The inner block ends the scope, and the request with it, before the next run starts.
    ScriptStopScope scope(stopAtFirstEventPass);
    EXPECT_TRUE(runScript(engine, table, "var kept = 7; while (true) {}").result.stopped);
  }
  // kept was set by the stopped run, so this also shows that the engine's globals survive a stop.
  const ScriptRun after = runScript(engine, table, "setCell(1, 1, kept); println('ok');");
  EXPECT_EQ(after.result.status, 1) << after.result.message;
  EXPECT_FALSE(after.result.stopped);
  EXPECT_EQ(after.output, "ok \n");
  EXPECT_EQ(table.getCell(1, 1), "7");
}

TEST(ScriptStop, ARunThatEndsByItselfIsNotStopped) {
  MacroEngine engine;
  CsvTable table(1, 1);
  int passes = 0;
  // The function given to the scope captures nothing, so it reaches the local count through a
  // static pointer, which is set anew on each run of the test.
  static int* counter = nullptr;
  counter = &passes;
  ScriptStopScope scope([] { ++*counter; });
  // Long enough for several event passes; none asks for the stop.
  const ScriptRun run = runScript(engine, table,
                                  "var t = Date.now(), n = 0; while (Date.now() - t < 300) { ++n; }\n"
                                  "setCell(0, 0, n > 0 ? 'done' : 'none'); throw 'own error';");
  EXPECT_EQ(run.result.status, -1);
  EXPECT_FALSE(run.result.stopped) << "a script's own error is no stop";
  EXPECT_EQ(run.result.message, "own error");
  // The write came before the throw and stays, although the run ends with status -1.
  EXPECT_EQ(table.getCell(0, 0), "done");
  EXPECT_GT(passes, 0) << "events run while a long script runs";
}

TEST(ScriptStop, ACatastrophicExpressionEndsWhenAStopIsRequested) {
  const struct {
    const char* name;
    // Each entry reduces its operation to the error text, so one loop can check them all alike.
    std::string (*search)(CsvTable& table);
  } cases[] = {
      {"find",
       [](CsvTable& table) { return table.findNext(kCatastrophicPattern, 0, 0, wholeTable(table), true, true).error; }},
      {"match",
       [](CsvTable& table) {
         std::string error;
         EXPECT_FALSE(table.cellMatches(kCatastrophicPattern, 1, 1, true, true, &error));
         return error;
       }},
      {"replace",
       [](CsvTable& table) {
         std::string error;
         EXPECT_EQ(table.replaceInCell(1, 1, kCatastrophicPattern, "x", true, true, &error), 0);
         return error;
       }},
      {"replace all",
       [](CsvTable& table) {
         return table.replaceInArea(wholeTable(table), kCatastrophicPattern, "x", true, true, nullptr, nullptr).error;
       }},
      {"flag",
       [](CsvTable& table) {
         return table.flagMatchingRows(wholeTable(table), kCatastrophicPattern, true, true, true, nullptr, nullptr)
             .error;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CsvTable table = catastrophicCell();
    const std::string before = table.getCell(1, 1);
    std::string error;
    expectFinishesWithin(kHangLimit, c.name, [&] {
      ScriptStopScope scope(stopAtFirstEventPass);
      error = c.search(table);
    });
    EXPECT_EQ(error, "Search stopped.");
    // A stopped search leaves the cell as it was and no row flagged, whichever operation was cut
    // short.
    EXPECT_EQ(table.getCell(1, 1), before);
    EXPECT_TRUE(table.flaggedRows.empty());
  }
}

TEST(ScriptStop, ARequestedStopEndsASearchBetweenCells) {
  // Short cells never reach the engine's check; the search looks itself.
  for (const bool regex : {false, true}) {
    SCOPED_TRACE(regex ? "regular expression" : "plain");
    CsvTable table(3, 3);
    table.setCell("hit", 2, 2);
    ScriptStopScope scope;
    // The request is there before the search starts, and "hit" does exist at (2, 2), so an empty
    // error would mean that the search had ignored it.
    requestScriptStop();
    EXPECT_EQ(table.findNext("hit", 0, 0, wholeTable(table), true, regex).error, "Search stopped.");
    const AreaSearchResult replaced = table.replaceInArea(wholeTable(table), "hit", "x", true, regex, nullptr, nullptr);
    EXPECT_EQ(replaced.error, "Search stopped.");
    // Zero visited cells means that the request is looked at before the first cell, not after it.
    EXPECT_EQ(replaced.visited, 0);
    EXPECT_EQ(table.getCell(2, 2), "hit");
    EXPECT_EQ(table.flagMatchingRows(wholeTable(table), "hit", true, regex, true, nullptr, nullptr).error,
              "Search stopped.");
    EXPECT_TRUE(table.flaggedRows.empty());
  }
}

TEST(ScriptStop, AScopeStartsAndEndsWithoutARequest) {
  {
    ScriptStopScope scope;
    // A new scope starts without a request, so a search can't be stopped by an earlier one.
    EXPECT_FALSE(scriptStopRequested());
    requestScriptStop();
    EXPECT_TRUE(scriptStopRequested());
  }
  EXPECT_FALSE(scriptStopRequested()) << "a stop never outlives its run";
}

}  // namespace
