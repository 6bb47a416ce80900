// gtest first: toolkit headers pull in X11 macros (None, Bool).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "ui/app/startup.h"
#include "ui/help/loopback_version_server.h"
#include "ui/help/product.h"
#include "ui/help/update_check.h"
#include "ui/support/saving_test_support.h"

namespace {

// No test may reach the network: a check that a test did not point at its
// own server fails at once on a closed loopback port.
class LoopbackOnlyUpdateChecks : public ::testing::Environment {
 public:
  // gtest calls this once before the first test. The closed port is therefore the address that an
  // UpdateServerScope finds as before_ and puts back at its end, unless scopes are nested.
  void SetUp() override { setUpdateServer(closedLoopbackPort()); }
};
// The initializer registers the environment during static initialization, ahead of RUN_ALL_TESTS.
// gtest owns and deletes the object, so it must come from new and must not be deleted here. The
// pointer itself is not read again, hence maybe_unused.
[[maybe_unused]] ::testing::Environment* const kLoopbackOnly =
    ::testing::AddGlobalTestEnvironment(new LoopbackOnlyUpdateChecks);

// A fixed "now" handed to runUpdateCheck, so the stored time and the three-day limit can be
// compared to the second, whatever the real clock says.
constexpr int64_t kNow = 1700000000;
const std::vector<std::string> kCheckKeys = {"lastUpdateCheck", "updateCheckAllowed"};

std::string storedLastCheck() { return CsvApplication::getPreference(appPreferences, "lastUpdateCheck", "<none>"); }

// The consent as the test needs it, the program's own back at the end.
class ConsentScope {
 public:
  // before_ is read in the initializer list, before the body changes the setting. Moving that read
  // into the body after the call would save the new value instead.
  explicit ConsentScope(bool allowed) : before_(app.updatesAllowed) { app.setUpdateCheckAllowed(allowed); }
  ~ConsentScope() { app.setUpdateCheckAllowed(before_); }

 private:
  bool before_;
};

// Runs the check with every message answered "Okay"; the texts it showed.
std::vector<std::string> checkAnswering(bool requested, int64_t now = kNow) {
  // Two answers are scripted although no case expects more than one message: an unwanted second
  // message can then be answered too, and shows up as an extra text in the comparison.
  ScriptedDialogs dialogs({press("Okay"), press("Okay")});
  runUpdateCheck(requested, now);
  // EXPECT and not ASSERT, because an ASSERT returns without a value and so compiles only in a
  // function that returns void.
  EXPECT_FALSE(dialogs.timedOut);
  return dialogs.texts();
}

// Callers pass the end of the sentence with its full stop, since the tests compare the whole text
// of a message.
std::string failedBecause(const std::string& reason) { return "The update check failed: the update server " + reason; }

}  // namespace

// Only status 200 counts as a successful check and moves the stored time on, whether or not a
// newer version was found. Any other status gives the failure text and leaves the old time, so the
// next automatic check is not put off by a failure.
TEST(UpdateCheck, TheUsersCheckAnswersWhatTheServerSaid) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    std::string message;
    bool storesTheTime;
  };
  const std::string noNewer = "No newer version available.";
  // These bodies tie the cases to the program's own version: it must be no lower than 1.7.9 and
  // lower than 1.9. Once kProgramVersion reaches 1.9, the first case no longer describes a newer
  // version and needs a higher number.
  const std::vector<Case> cases = {
      {"a newer version", 200, "1.9", updateNoticeHtml(), true},
      {"a newer version with a line end", 200, "2.0\n", updateNoticeHtml(), true},
      {"the program's own version", 200, kProgramVersion, noNewer, true},
      {"an older version", 200, "1.7.9", noNewer, true},
      {"a body that is no version", 200, "<html>hello</html>", noNewer, true},
      // Guards against reading the answer through a buffer that cuts it.
      {"a version after 5000 blanks", 200, std::string(5000, ' ') + "3.1", updateNoticeHtml(), true},
      {"status 404", 404, "Not Found", failedBecause("answered with status 404."), false},
      {"status 500 with a newer version", 500, "9.9", failedBecause("answered with status 500."), false},
  };
  for (const Case& c : cases) {
    PreferenceGuard guard(kCheckKeys);
    // A marker that differs from kNow: if "123" is still there afterwards, the check did not store
    // its time.
    appPreferences.set("lastUpdateCheck", "123");
    LoopbackVersionServer server(c.status, c.body);
    ASSERT_TRUE(server.running()) << c.name;
    // Declared after server, so it is destroyed first: update checks are pointed away before the
    // server stops and its port closes.
    UpdateServerScope pointed(server.address());
    EXPECT_EQ(checkAnswering(true), std::vector<std::string>{c.message}) << c.name;
    // The handler adds one for each request it gets, so this also rules out a silent second
    // attempt after an error status.
    EXPECT_EQ(server.requests(), 1) << c.name;
    EXPECT_EQ(storedLastCheck(), c.storesTheTime ? std::to_string(kNow) : "123") << c.name;
  }
}

TEST(UpdateCheck, TheNoticeLinksToTheSiteWithTheVersion) {
  const std::string html = updateNoticeHtml();
  EXPECT_EQ(html, std::string("A newer version is available. Please visit <a href=\"") + kSiteAddress +
                      "/?utm_source=appUpdateWindow&utm_medium=" + kProgramVersion + "\">" + kSiteHost +
                      "</a> to download it.");
  // "example.com" has 11 characters, so a host that ends in it has it at size minus 11. For
  // instance, "update.example.com" has 18 characters and the match starts at 7.
  EXPECT_EQ(std::string(kUpdateHost).find("example.com"), std::string(kUpdateHost).size() - 11)
      << "the update host is a placeholder under a reserved domain";
  // No UpdateServerScope lives in this test, so this reads the address that the global environment
  // set.
  EXPECT_EQ(updateServer().host, "127.0.0.1") << "the test program never leaves the loopback";
}

TEST(UpdateCheck, TheUsersCheckSaysWhenNoServerAnswers) {
  PreferenceGuard guard(kCheckKeys);
  appPreferences.set("lastUpdateCheck", "123");
  // Nothing listens on this port, so the connection is refused at once. That is a different
  // failure from a server that accepts and stays silent, and it has its own message.
  UpdateServerScope pointed(closedLoopbackPort());
  EXPECT_EQ(checkAnswering(true), std::vector<std::string>{failedBecause("could not be reached.")});
  EXPECT_EQ(storedLastCheck(), "123");
}

TEST(UpdateCheck, AServerThatNeverAnswersEndsAfterTheTimeOut) {
  PreferenceGuard guard(kCheckKeys);
  appPreferences.set("lastUpdateCheck", "123");
  // With holdForever the handler counts the request and then waits until the server's destructor
  // releases it. The body "9.9" would give the notice of a newer version if it ever got through.
  LoopbackVersionServer server(200, "9.9", true);
  ASSERT_TRUE(server.running());
  UpdateServerScope pointed(server.address());
  // The steady clock is used because a change of the system time during the wait would falsify the
  // measured duration.
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(checkAnswering(true), std::vector<std::string>{failedBecause("did not answer.")});
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // Half a second of slack below the time-out. Without this lower bound, a check that gave up at
  // once with the same message would pass.
  EXPECT_GE(seconds, kUpdateTimeoutSeconds - 0.5) << "it waited for the read time-out";
  EXPECT_EQ(server.requests(), 1);
  EXPECT_EQ(storedLastCheck(), "123");
}

// Guards against a check that holds the interface for ever: every read gets
// its byte in time, so only one deadline over the whole request ends it.
TEST(UpdateCheck, AnAnswerThatDripsEndsAtTheDeadline) {
  struct Case {
    const char* name;
    std::string sentAtOnce;
    // Sent at one byte a second. The first case drips 17 + 19 + 2 + 3 = 41 bytes (status line,
    // length header, blank line, body), the second 27 + 3 = 30, which is exactly its
    // Content-Length.
    std::string dripped;
  };
  // Either would end with a newer version, after half a minute or more.
  const std::vector<Case> cases = {
      {"the status line and headers drip", "", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\n9.9"},
      {"the body drips", "HTTP/1.1 200 OK\r\nContent-Length: 30\r\n\r\n", std::string(27, ' ') + "9.9"},
  };
  for (const Case& c : cases) {
    PreferenceGuard guard(kCheckKeys);
    appPreferences.set("lastUpdateCheck", "123");
    // A new server for each case, as DripServer accepts a single connection and then its thread
    // ends.
    DripServer server(c.sentAtOnce, c.dripped);
    ASSERT_TRUE(server.running()) << c.name;
    UpdateServerScope pointed(server.address());
    EXPECT_EQ(checkAnswering(true), std::vector<std::string>{failedBecause("did not answer.")}) << c.name;
    EXPECT_EQ(storedLastCheck(), "123") << c.name;
  }
}

// Guards against a body that grows the process without bound.
TEST(UpdateCheck, AnAnswerLongerThanAVersionIsRefused) {
  // 16 * 1,048,576 = 16,777,216 bytes, which the provider below hands out in 4096 pieces of 4096
  // bytes if the client reads them all.
  constexpr size_t kServed = 16u << 20;
  struct Case {
    const char* name;
    // A handler selects the second constructor of LoopbackVersionServer, which counts the request
    // and leaves the whole answer to this function.
    httplib::Server::Handler answer;
  };
  const std::vector<Case> cases = {
      {"a chunked body of 16 MB",
       [](const httplib::Request&, httplib::Response& response) {
         // A chunked answer carries no Content-Length, so the client cannot refuse it from the
         // headers and has to notice the size while it reads.
         response.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
           if (offset >= kServed) {
             // done() ends the chunked body. Returning true without it would only make httplib
             // call the provider again.
             sink.done();
             return true;
           }
           const std::string chunk(4096, '9');
           return sink.write(chunk.data(), chunk.size());
         });
       }},
      {"a Content-Length of 1 GB, of which 100 KB come",
       [](const httplib::Request&, httplib::Response& response) {
         // Here the headers already announce 1,073,741,824 bytes, so the size is known before any
         // of the body arrives.
         response.set_content_provider(size_t{1} << 30, "text/plain",
                                       [](size_t offset, size_t length, httplib::DataSink& sink) {
                                         // Returning false breaks the answer off. With 4096 bytes
                                         // a call, 24 calls give 98,304 and a 25th gives 102,400,
                                         // after which the limit is passed.
                                         if (offset >= 100000) return false;
                                         const std::string data(std::min<size_t>(length, 4096), '9');
                                         return sink.write(data.data(), data.size());
                                       });
       }},
  };
  for (const Case& c : cases) {
    // The same answer is refused in both modes, but only the check that the user asked for reports
    // it.
    for (const bool requested : {true, false}) {
      PreferenceGuard guard(kCheckKeys);
      // With consent given and "123" lying far more than three days before kNow, the automatic
      // check is due, so its silence is not due to a check that was skipped.
      ConsentScope consent(true);
      appPreferences.set("lastUpdateCheck", "123");
      LoopbackVersionServer server(c.answer);
      ASSERT_TRUE(server.running()) << c.name;
      UpdateServerScope pointed(server.address());
      const std::vector<std::string> expected =
          requested ? std::vector<std::string>{failedBecause("sent more than a version number.")}
                    : std::vector<std::string>{};
      EXPECT_EQ(checkAnswering(requested), expected) << c.name << (requested ? "" : ", automatic check");
      EXPECT_EQ(storedLastCheck(), "123") << c.name;
    }
  }
}

TEST(UpdateCheck, ARedirectIsNotFollowed) {
  PreferenceGuard guard(kCheckKeys);
  appPreferences.set("lastUpdateCheck", "123");
  // This server stands at the redirect's target and offers a newer version, so following the
  // redirect would show both in the message and in its request count.
  LoopbackVersionServer elsewhere(200, "9.9");
  const std::string target = "http://127.0.0.1:" + std::to_string(elsewhere.address().port) + "/version.txt";
  // set_redirect uses status 302 unless told otherwise, which is the number expected in the
  // message below.
  LoopbackVersionServer server(
      [target](const httplib::Request&, httplib::Response& response) { response.set_redirect(target); });
  UpdateServerScope pointed(server.address());
  EXPECT_EQ(checkAnswering(true), std::vector<std::string>{failedBecause("answered with status 302.")});
  EXPECT_EQ(elsewhere.requests(), 0);
  EXPECT_EQ(storedLastCheck(), "123");
}

TEST(UpdateCheck, TheAutomaticCheckWaitsThreeWholeDays) {
  struct Case {
    const char* name;
    std::string stored;  // "<none>": no entry
    bool asks;
  };
  // The limit is 3 * 86400 = 259200 seconds and is inclusive. 2 days 23 hours are 172800 + 82800 =
  // 255600 seconds, still too early. A stored time that counts as 0 lies decades before kNow, so
  // the check asks. The case with blanks and a trailing "s" would ask as well if its number were
  // not read.
  const std::vector<Case> cases = {
      {"2 days 23 hours ago", std::to_string(kNow - 255600), false},
      {"one second before the limit", std::to_string(kNow - 259199), false},
      {"exactly three days ago", std::to_string(kNow - 259200), true},
      {"one second after the limit", std::to_string(kNow - 259201), true},
      {"a time later than now", std::to_string(kNow + 100), false},
      {"blanks before and text after the number", "  " + std::to_string(kNow - 259199) + "s", false},
      {"a text without a number counts as 0", "abc", true},
      {"a number past the 64-bit range counts as 0", "99999999999999999999", true},
      // Guards against the elapsed time overflowing for a value far from now.
      {"the earliest 64-bit time", "-9223372036854775808", true},
      {"the latest 64-bit time", "9223372036854775807", false},
      {"no stored time", "<none>", true},
  };
  ConsentScope consent(true);
  for (const Case& c : cases) {
    PreferenceGuard guard(kCheckKeys);
    if (c.stored == "<none>") {
      PreferenceGuard::clear({"lastUpdateCheck"});
    } else {
      appPreferences.set("lastUpdateCheck", c.stored.c_str());
    }
    // Answering with the program's own version gives nothing to announce, so the request count and
    // the stored time are what tell whether the check asked.
    LoopbackVersionServer server(200, kProgramVersion);
    UpdateServerScope pointed(server.address());
    EXPECT_EQ(checkAnswering(false), std::vector<std::string>{}) << c.name << ": the automatic check says nothing";
    EXPECT_EQ(server.requests(), c.asks ? 1 : 0) << c.name;
    // A check that is not due leaves the stored text exactly as it was, odd blanks and letters
    // included; it is not rewritten as a clean number.
    EXPECT_EQ(storedLastCheck(), c.asks ? std::to_string(kNow) : c.stored) << c.name;
  }
}

TEST(UpdateCheck, TheAutomaticCheckSpeaksOnlyOfANewerVersion) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    std::vector<std::string> messages;
  };
  const std::vector<Case> cases = {
      {"a newer version", 200, "1.9", {updateNoticeHtml()}},
      {"the same version", 200, kProgramVersion, {}},
      {"status 404", 404, "", {}},
  };
  ConsentScope consent(true);
  for (const Case& c : cases) {
    PreferenceGuard guard(kCheckKeys);
    // Time 0 makes the check due in each round, so an empty list of messages comes from the answer
    // and not from waiting.
    appPreferences.set("lastUpdateCheck", "0");
    LoopbackVersionServer server(c.status, c.body);
    UpdateServerScope pointed(server.address());
    EXPECT_EQ(checkAnswering(false), c.messages) << c.name;
  }
  PreferenceGuard guard(kCheckKeys);
  UpdateServerScope pointed(closedLoopbackPort());
  EXPECT_EQ(checkAnswering(false), std::vector<std::string>{}) << "no server";
}

TEST(UpdateCheck, WithoutConsentTheStartAsksNothingWhileTheMenuStillAsks) {
  // More entries than in kCheckKeys are guarded, because this test also runs startUp and not just
  // the check.
  PreferenceGuard guard(
      {"lastUpdateCheck", "updateCheckAllowed", "myWorkDir", "myTheme", "gridTextFont", "showedOnboarding"});
  ConsentScope consent(false);
  LoopbackVersionServer server(200, kProgramVersion);
  UpdateServerScope pointed(server.address());
  TestWindows opened;
  // The check is made due before the first start, so that the missing consent is the only thing
  // left to hold it back.
  appPreferences.set("lastUpdateCheck", "0");

  // startUp goes by the stored answer, so the preference is written directly. The consent scope
  // alone sets the program's state to false, yet the last start below asks once "yes" is stored.
  appPreferences.set("updateCheckAllowed", "no");
  {
    ScriptedDialogs dialogs;
    startUp();
    EXPECT_TRUE(dialogs.seen.empty());
  }
  EXPECT_EQ(server.requests(), 0) << "no consent: no request at start";

  {
    ScriptedDialogs dialogs({press("Okay")});
    checkForUpdatesCB(nullptr, nullptr);
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"No newer version available."});
  }
  EXPECT_EQ(server.requests(), 1) << "the user's own check asks";

  // The menu's check succeeded and stored its time, so without this reset the next start would
  // find the check not yet due.
  appPreferences.set("lastUpdateCheck", "0");
  appPreferences.set("updateCheckAllowed", "yes");
  {
    ScriptedDialogs dialogs;
    startUp();
    EXPECT_TRUE(dialogs.seen.empty());
  }
  // The counter runs on over the whole test: 0 after the first start, 1 after the menu, 2 now.
  EXPECT_EQ(server.requests(), 2) << "consent and three days past: one request at start";
}
